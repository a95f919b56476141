#pragma once
// Copies a servant into the academic system's database: the person (PESSOAS), the
// professor (PROFESSORES) or, for technical-administrative staff, the employee
// (FUNCIONARIOS), and on the first export the user (FW_USUARIOS).
//
// The academic database is SQL Server in production (through ODBC), so the statements
// sent on its connection are plain SQL both servers accept: no RETURNING, no
// savepoints, no PostgreSQL casts; dates travel as bound dates; new codes are the
// highest code plus one, read inside the export's one transaction.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace rh {

// What the export reads from the servant register.
struct ServidorExportacao
{
    QVariantMap usuario;      // person row (ZENT_USUARIOS), names in capitals
    QVariantMap servidor;     // functional row (ZENT_SERVIDORES); empty when none is loaded
    QVariant codInstituicao;  // COD_INSTITUICAO_QACADEMICO of the campus chosen in the register
    QVariant codDepartamento; // COD_DEPARTAMENTO_QACADEMICO of that campus
    QString cargo;            // DESCRICAO of the post chosen in the register
    QDate dataServidor;       // the server's date when the register was opened
    QDateTime agora;          // the workstation's clock (registration time of the person)
    QString ufPadrao;         // HOME_UF
    QString senhaPadrao;      // QACAD_DEFAULT_PASSWORD, from the secrets file
};

class ExportacaoQAcademico
{
public:
    explicit ExportacaoQAcademico(QSqlDatabase academico);

    // The checks before anything is read: the message that stops the export, or empty.
    static QString verifica(const ServidorExportacao &s);
    // COD_PESSOA of an earlier export of this servant (employee table for category "T",
    // professor table otherwise), or -1.
    int exportacaoAnterior(const ServidorExportacao &s);
    // Writes everything in one transaction of the academic connection and returns the
    // success messages, in order, once committed. On any error rolls back and throws
    // DbError with the database's text.
    QStringList exporta(const ServidorExportacao &s, int codigoEncontrado);
    // The same on a session of its own, opened from the settings and run off the
    // user-interface thread while events keep being processed; throws as above.
    static QStringList exportaSemTravar(const ServidorExportacao &s, int codigoEncontrado);

    // Every statement text sent on the academic connection, in order.
    const QStringList &comandos() const { return m_comandos; }

private:
    using Colunas = QList<QPair<QString, QVariant>>;
    QSqlQuery roda(const QString &sql, const QVariantList &valores = {});
    int proximoCodigo(const QString &tabela, const QString &coluna);
    void insere(const QString &tabela, const Colunas &colunas);
    void atualiza(const QString &tabela, const Colunas &colunas, const QString &chave, const QVariant &valor);
    int gravaPessoa(const ServidorExportacao &s, int codigoEncontrado, bool *nova);
    QString gravaFuncionario(const ServidorExportacao &s, int codigoEncontrado, int pessoa, bool pessoaNova);
    QString gravaProfessor(const ServidorExportacao &s, int codigoEncontrado, int pessoa, bool pessoaNova);
    QString gravaUsuario(const ServidorExportacao &s, int pessoa);

    QSqlDatabase m_db;
    QStringList m_comandos;
};

} // namespace rh
