#pragma once
// TDM: the data module. The main connection with its transaction state and level,
// the academic-system connection (opened on first use), and the shared data sets
// that several windows bind to.
#include "data/conexao.h"
#include "data/dataset.h"
#include "data/sessao.h"

#include <QDateTime>
#include <QObject>
#include <memory>

namespace rh {

struct ParametrosConexao
{
    QString driver = QStringLiteral("QPSQL");
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password; // only when given by a secrets file; libpq reads ~/.pgpass otherwise
    QString service;
    // DB_USER names the role after the login's registration, and none was typed (a
    // program without a login, such as rhdesk-batch, needs a fixed role).
    bool faltaMatricula = false;
    QString sslmode;     // empty: libpq's default
    QString sslrootcert;
    int connectTimeout = 10;
    int statementTimeout = 60;
    int lockTimeout = 10;
    QString timezone = QStringLiteral("America/Sao_Paulo");

    // From the settings. DB_USER may be a pattern in which {MATRICULA} stands for the
    // registration typed at the login (sessao().Matricula).
    static ParametrosConexao daConfiguracao();
    // Whether DB_USER waits for the registration typed at the login.
    static bool usuarioPorMatricula();
    // Whether the server is on this workstation (a Unix socket or the loopback address).
    bool servidorLocal() const;
    QString descricao() const; // host:port/database for messages
};

// Opens a main-database connection with the session settings every connection of
// the program carries. Throws DbError naming host and database on failure.
QSqlDatabase abreConexao(const ParametrosConexao &p, const QString &nome);
// The libpq connection string of the settings, with the session settings every
// connection of the program carries.
QByteArray conninfoDe(const ParametrosConexao &p);
// Opens `c`'s own session with libpq (no Qt handle) with those settings. Throws DbError
// naming host and database on failure.
void abreSessao(Conexao &c, const ParametrosConexao &p);
// A connection to the academic system named `nome`, from the settings, opened (with the
// main connection's time-outs and the program's application name); throws DbError.
// Usable from the thread that calls it.
QSqlDatabase abreConexaoAcademica(const QString &nome);
// Time-out of each statement on the academic connection, in seconds.
int tempoLimiteAcademicoS();
// "program version workstation", the application_name of every connection.
QString nomeDaAplicacao();
// Why libpq ignored the password file (group or world may read it), or empty.
QString motivoPgpassIgnorado();

class TDM : public QObject
{
    Q_OBJECT
    Conexao m_con; // first: the shared data sets are built on it

public:
    // Creates the module on an already opened connection (tests) or on the settings.
    explicit TDM(QSqlDatabase db, QObject *parent = nullptr);
    // The main session is opened at once unless DB_USER waits for the login's
    // registration; then abreConexaoPrincipal() opens it after the login.
    static std::unique_ptr<TDM> criaDaConfiguracao();
    void abreConexaoPrincipal();
    ~TDM() override;

    static TDM &instancia();
    static bool existe();

    Conexao &conexao() { return m_con; }
    QSqlDatabase db() const { return m_con.db(); }
    int &NivelTransacao() { return m_con.NivelTransacao; }
    TransacaoGuard IniciaTransacao() { return m_con.IniciaTransacao(); }

    // Academic-system connection, opened on first use.
    QSqlDatabase academico();

    // Server clock: refreshes Data and returns SYSDATE.
    QDateTime agora();

    // Shared data sets.
    DataSet QryServidores;
    DataSet qryDependentes;
    DataSet QryEscolaridadeServidor;
    DataSet Query_UsuarioServidor;
    DataSet Query_Servidores;
    DataSet QryConsServidores;
    DataSet QruConsLotacoes;
    DataSet QSetores;
    DataSet QryUnidades;
    DataSet QryUnidadeSEDE;
    DataSet qryServidoresOrd;
    DataSet QryServidoresDesc;
    DataSet QrySituacaoServidores;
    DataSet Data;
    DataSet QryEmailReitoria;

    // Opens a pick list once; later calls keep what is open.
    void abreLista(DataSet &ds);
    // Reopens the campus heading for the current campus.
    void abreUnidadeSEDE(int codUnidade);

    static QString AdicionaEspacos(const QString &texto, int width);

private:
    void configuraDataSets();
    QString m_nomeAcademico;
};

} // namespace rh
