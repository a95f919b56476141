#pragma once
// The login's work without its window: password digest, the executable name an
// authorisation is looked up under, the user and authorisation checks, the
// access filter of each profile, and the usage-audit row. The login dialog and
// the main window's close call these; tests call them directly.
#include "data/conexao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace rh {

// Version of this build; the row of the program in ZENT_APLICACOES must say the same.
inline QString VERSAO_PROGRAMA() { return QStringLiteral("2"); }
// First argument given by the module launcher when it starts a module copy.
inline QString ARGUMENTO_LAUNCHER() { return QStringLiteral("//OJGDAP"); }

// A connection of its own with the main connection's settings, removed on destruction.
// The login and campus dialogs do not share the data module's connection.
class ConexaoPropria
{
public:
    ConexaoPropria();
    ~ConexaoPropria();
    ConexaoPropria(const ConexaoPropria &) = delete;
    ConexaoPropria &operator=(const ConexaoPropria &) = delete;

    // Opens the connection when it is closed, or again when the settings now name another
    // role (DB_USER as a pattern of the typed registration). Throws DbError.
    Conexao &conexao();
    bool aberta() const;

private:
    std::unique_ptr<Conexao> m_con;
    QByteArray m_conninfo;
};

struct UsuarioLogin
{
    int codUsuario = 0;
    QString nome;
    int numMatric = 0;
    QString senha;       // digest of the password just checked (the server compared it)
    QVariant codUnidade; // the user's own campus (NULL when the servant row has none)
};

struct Autorizacao
{
    int codAplicacao = 0;
    QString perfil;
    QVariant parametro;
    QString versao; // empty when the row holds NULL
};

class Login
{
public:
    explicit Login(Conexao &con) : m_con(con) {}

    // MD5 of the password's UTF-8 bytes as 32 lower-case hexadecimal digits.
    static QString digest(const QString &senha);
    // Executable name an authorisation is looked up under. `argumentos` are the
    // program's command line, program path first. Where program files carry no
    // ".exe" ending, ".exe" is appended, so one row serves every platform.
    static QString nomeExecutavel(const QStringList &argumentos);
    // Workstation name as stored in ZENT_AUDITUSOS.MAQUINA (15 characters).
    static QString maquinaGravada(const QString &maquina);
    // "CODCURSO IN (0,...)" for the listed courses.
    static QString filtroCursos(const QList<int> &cursos);

    enum class Verificacao { Valido, Invalido, NaoVinculado };
    // The user check: a user whose registration and password digest match. The server
    // compares the digest (no program role reads it) and refuses a registration that is
    // not the one bound to the connecting role (NaoVinculado).
    std::optional<UsuarioLogin> verificaUsuario(const QString &matricula, const QString &senha,
                                                Verificacao *resultado = nullptr);
    // What verificaUsuario reads (none for a number that matches nobody), to go with other reads.
    static std::optional<Pedido> pedidoDoUsuario(const QString &matricula, const QString &senha);
    // The authorisation of a user for the program with this executable name.
    std::optional<Autorizacao> verificaAutorizacao(int codUsuario, const QString &executavel);
    // Courses of the departments the user heads or coordinates, ascending.
    QList<int> cursosDoUsuario(int codUsuario);
    // Access filter of profile "D".
    QString filtroDepartamento(int codUsuario) { return filtroCursos(cursosDoUsuario(codUsuario)); }

    // Stores a new password digest, provided the stored one is still `digestAtual` (on the
    // server, through the connecting role's binding). Throws DbError otherwise.
    void gravaSenha(int codUsuario, const QString &digestAtual, const QString &novaSenha);

    // Start of use: reuses an audit row left by a run that did not finish (and
    // tells the user so) or inserts one. Returns true.
    bool IniciaUsoAplicacao(int usuario, int aplicacao, const QString &maquina, const QString &nomeUsuario);
    void FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina);

private:
    Conexao &m_con;
};

// Deletes the usage-audit row through a connection of its own (the main window's close).
void FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina);

// Start-up before any window: reads the settings named by the command line and,
// when a secrets file is configured, checks it now (only its owner may read it).
// Throws SettingsError with the message to show.
void carregaConfiguracao(const QStringList &argumentos);

// Shown when the typed registration is not the one bound to the database role.
QString mensagemMatriculaNaoVinculada();

// The four-line message shown when the database holds another version for the program.
QString mensagemVersaoIncorreta(const QString &versao, const QString &download);

} // namespace rh
