/*
 * Does the database and settings work behind the login, with no login window involved. A Login
 * borrows a connection, often from a ConexaoPropria, which must outlive it. verificaUsuario comes
 * first and yields the user code that the authorisation, the course filter and the usage row are
 * looked up with. The usage row is written by IniciaUsoAplicacao and deleted by
 * FinalizaUsoAplicacao, which must be given the same user, application and workstation.
 */
#include "app/login.h"

#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rh {

namespace {
QString p(const char *nome) { return QString::fromLatin1(nome); }
} // namespace

ConexaoPropria::ConexaoPropria() = default;

ConexaoPropria::~ConexaoPropria() = default;

bool ConexaoPropria::aberta() const { return m_con && m_con->aberta(); }

// The new connection is stored only after abreSessao succeeds, so a throw leaves nothing half open
// and the next call tries again. Reopening destroys the old object, so a reference obtained
// earlier must not be used after that.
Conexao &ConexaoPropria::conexao()
{
    if (!aberta()) {
        // A session of libpq's own: none of the set-up statements of Qt's driver.
        auto con = std::make_unique<Conexao>();
        abreSessao(*con, ParametrosConexao::daConfiguracao());
        m_con = std::move(con);
    }
    return *m_con;
}

// The lower-case form matters: verificaUsuario compares it byte by byte with the stored text.
QString Login::digest(const QString &senha)
{
    return QString::fromLatin1(QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex());
}

// "/opt/rh/rhdesk" gives "rhdesk.exe"; with no arguments the result is just ".exe".
QString Login::nomeExecutavel(const QStringList &argumentos)
{
    QString nome = argumentos.isEmpty() ? QString() : QFileInfo(argumentos.first()).fileName();
    if (!nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nome += QLatin1String(".exe");
    if (argumentos.size() > 1 && argumentos.at(1) == ARGUMENTO_LAUNCHER()) {
        // A module copy X.mdl.exe answers for X.EXE.
        nome = (nome.left(std::max<qsizetype>(0, nome.size() - 7)) + QLatin1String("exe")).toUpper();
    }
    return nome;
}

// Writing, reading and deleting the usage row all shorten the name here; a longer name used in
// just one of them would miss the row. "LABORATORIO-SALA-01" is stored as "LABORATORIO-SAL".
QString Login::maquinaGravada(const QString &maquina) { return maquina.left(15); }

QString Login::filtroCursos(const QList<int> &cursos)
{
    QStringList codigos;
    for (int c : cursos)
        codigos << QString::number(c);
    return QStringLiteral("CODCURSO IN (0,") + codigos.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Fails for an empty text and for anything above 2147483647. The value is bound as a number, so
// "007" and "7" find the same user.
std::optional<Pedido> Login::pedidoDoUsuario(const QString &matricula)
{
    bool ok = false;
    const int numero = matricula.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Pedido{QStringLiteral("SELECT A.CODUSUARIO, A.NOME, A.NUMMATRIC, A.SENHA, B.CODUNIDADE "
                                 "FROM ZENT_USUARIOS A JOIN ZENT_SERVIDORES B ON A.CODUSUARIO = B.CODSERVIDOR "
                                 "WHERE A.NUMMATRIC = :pNUMMATRICULA ORDER BY A.CODUSUARIO"),
                  {{p("pNUMMATRICULA"), numero}}};
}

// Registration numbers may match several rows, so rows are tried in user-code order until a digest
// fits. A user with no row in ZENT_SERVIDORES is not found, because of the inner join. The result
// does not tell an unknown number from a wrong password.
std::optional<UsuarioLogin> Login::verificaUsuario(const QString &matricula, const QString &senha)
{
    // Only digits reach here; a number beyond the column's range matches nobody.
    const std::optional<Pedido> busca = pedidoDoUsuario(matricula);
    if (!busca)
        return std::nullopt;
    // The stored digest is read and compared here: the typed password's digest never
    // travels to the server, where a statement log could keep it.
    const Pedido &pedido = *busca;
    auto q = m_con.executa(pedido.sql, pedido.params);
    const QByteArray digitado = digest(senha).toLatin1();
    bool achou = false;
    // achou is tested before next(), so the query stays on the matching row and the values below
    // are read from it. The other order would step past it.
    while (!achou && q.next()) {
        const QByteArray gravado = q.value(3).toString().toLatin1();
        // Compared in full whatever the first difference, so timing tells nothing.
        unsigned char diferenca = gravado.size() == digitado.size() ? 0 : 1;
        for (qsizetype i = 0; i < std::min(gravado.size(), digitado.size()); ++i)
            diferenca |= static_cast<unsigned char>(gravado[i] ^ digitado[i]);
        achou = diferenca == 0;
    }
    if (!achou)
        return std::nullopt;
    UsuarioLogin u;
    u.codUsuario = q.value(0).toInt();
    u.nome = q.value(1).toString();
    u.numMatric = q.value(2).toInt();
    u.senha = q.value(3).toString();
    // NULL is kept as a null QVariant, because toInt would turn it into 0 and aplicaPerfil could
    // no longer map it to -1.
    u.codUnidade = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt());
    return u;
}

// Both names are put in upper case, so the letter case of the file name does not matter. Only the
// first row is used.
std::optional<Autorizacao> Login::verificaAutorizacao(int codUsuario, const QString &executavel)
{
    auto q = m_con.executa(
        QStringLiteral("SELECT A.*, B.VERSAO FROM ZENT_AUTAPLICACOES A,ZENT_APLICACOES B WHERE A.CODAPLICACAO = "
                       "B.CODAPLICACAO AND A.CODUSUARIO = :pCODUSUARIO AND UPPER(B.EXECUTAVEL) = UPPER(:pEXECUTAVEL)"),
        {{p("pCODUSUARIO"), codUsuario}, {p("pEXECUTAVEL"), executavel}});
    if (!q.next())
        return std::nullopt;
    // Columns are found by name since A.* fixes no positions, and in lower case because PostgreSQL
    // folds unquoted names that way.
    const QSqlRecord r = q.record();
    Autorizacao a;
    a.codAplicacao = q.value(r.indexOf(QStringLiteral("codaplicacao"))).toInt();
    a.perfil = q.value(r.indexOf(QStringLiteral("perfil"))).toString();
    a.parametro = q.value(r.indexOf(QStringLiteral("parametro")));
    a.versao = q.value(r.indexOf(QStringLiteral("versao"))).toString();
    return a;
}

// The same user code is bound under two names, one for each side of the OR.
QList<int> Login::cursosDoUsuario(int codUsuario)
{
    auto q = m_con.executa(
        QStringLiteral("SELECT VORA_CURSOS.CODCURSO FROM VORA_CURSOS, VORA_DEPARTAMENTOS WHERE "
                       "VORA_CURSOS.CODDEPARTAMENTO = VORA_DEPARTAMENTOS.CODDEPARTAMENTO AND "
                       "((VORA_DEPARTAMENTOS.CODCHEFE =:CODUSUARIO) OR (VORA_DEPARTAMENTOS.CODCOORDENADOR=:CODUSUARIO1)) "
                       "ORDER BY VORA_CURSOS.CODCURSO"),
        {{p("CODUSUARIO"), codUsuario}, {p("CODUSUARIO1"), codUsuario}});
    QList<int> cursos;
    while (q.next())
        cursos << q.value(0).toInt();
    return cursos;
}

// The old digest in the WHERE clause acts as a lock without locking: if the password was changed
// since it was read, no row matches, nothing is written and the conflict is thrown as a DbError.
void Login::gravaSenha(int codUsuario, const QString &digestAtual, const QString &novaSenha)
{
    auto q = m_con.executa(
        QStringLiteral("UPDATE ZENT_USUARIOS SET SENHA = :pNOVA WHERE CODUSUARIO = :pCODUSUARIO AND SENHA = :pSENHA"),
        {{p("pNOVA"), digest(novaSenha)}, {p("pCODUSUARIO"), codUsuario}, {p("pSENHA"), digestAtual}});
    if (q.numRowsAffected() == 0)
        throw DbError(textoConflito());
}

// The same three bound values serve the read, the insert and the update, so all of them address
// one row.
bool Login::IniciaUsoAplicacao(int usuario, int aplicacao, const QString &maquina, const QString &nomeUsuario)
{
    const QVariantMap chave = {{p("pCODUSUARIO"), usuario},
                               {p("pCODAPLICACAO"), aplicacao},
                               {p("pNOMEMAQUIMA"), maquinaGravada(maquina)}};
    const QString leitura = QStringLiteral("select * from ZENT_AUDITUSOS where CODUSUARIO = :pCODUSUARIO and "
                                           "CODAPLICACAO = :pCODAPLICACAO and MAQUINA = :pNOMEMAQUIMA");
    const QString insercao = QStringLiteral("INSERT INTO ZENT_AUDITUSOS (CODUSUARIO, CODAPLICACAO, DTINICIOUSO, "
                                            "MAQUINA) VALUES (:pCODUSUARIO, :pCODAPLICACAO, CURRENT_DATE, "
                                            ":pNOMEMAQUIMA)");
    // The usual case, no row left by a run that did not finish, costs one wait: the read
    // and the insert travel together. The table's key refuses the insert when a row is
    // there; then nothing of the two is kept and the row is read again and reported.
    try {
        auto lote = m_con.executaLote({{leitura, chave}, {insercao, chave}});
        if (!lote.front().next())
            return true;
    } catch (const DbError &e) {
        // 23505 is PostgreSQL's unique-violation code, here the sign of a row already present. Any
        // other error goes to the caller.
        if (e.codigo() != QLatin1String("23505"))
            throw;
    }
    auto q = m_con.executa(leitura, chave);
    // The user is told the old date before the update replaces it; the row is then reused for this
    // run.
    if (q.next()) {
        const QDateTime inicio = q.value(q.record().indexOf(QStringLiteral("dtiniciouso"))).toDateTime();
        Dialogos::instancia().mensagem(TipoMensagem::Informacao, QStringLiteral("Atenção"),
                                       QStringLiteral("O usuário ") + nomeUsuario +
                                           QStringLiteral("\rnão finalizou esta aplicação no dia (") +
                                           inicio.date().toString(QStringLiteral("dd/MM/yyyy")) +
                                           QStringLiteral(")."),
                                       QMessageBox::Ok);
        // The database's clock, in the institution's time zone, whatever the workstation's.
        m_con.executa(QStringLiteral("UPDATE ZENT_AUDITUSOS SET DTINICIOUSO = LOCALTIMESTAMP(0) WHERE CODUSUARIO = "
                                     ":pCODUSUARIO and CODAPLICACAO = :pCODAPLICACAO and MAQUINA = :pNOMEMAQUIMA"),
                      chave);
    } else {
        // Ended by its user in between: written now as the usual case would have.
        m_con.executa(insercao, chave);
    }
    return true;
}

// Deleting a row that is no longer there is not an error: the number of affected rows is not
// looked at.
void Login::FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina)
{
    m_con.executa(QStringLiteral("DELETE FROM ZENT_AUDITUSOS WHERE CODUSUARIO = :pCODUSUARIO AND CODAPLICACAO = "
                                 ":pCODAPLICACAO AND MAQUINA = :pNOMEMAQUIMA"),
                  {{p("pCODUSUARIO"), usuario},
                   {p("pCODAPLICACAO"), aplicacao},
                   {p("pNOMEMAQUIMA"), maquinaGravada(maquina)}});
}

// The connection lives only for this call, so it works whatever the state of the main one.
void FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina)
{
    ConexaoPropria propria;
    Login(propria.conexao()).FinalizaUsoAplicacao(usuario, aplicacao, maquina);
}

// The arguments must be loaded first, because the path of the secrets file is itself a setting.
// With no path set, that step is skipped.
void carregaConfiguracao(const QStringList &argumentos)
{
    Settings::loadFromArguments(argumentos);
    const QString segredos = Settings::value(chave::SECRETS_FILE);
    if (!segredos.isEmpty())
        Settings::readSecretsFile(segredos);
}

QString mensagemVersaoIncorreta(const QString &versao, const QString &download)
{
    return QStringLiteral("<<<<<   VERSÃO  INCORRETA   >>>>>>\rÉ necessário atualizar o programa.\rVersão correta: ") +
           versao + QStringLiteral("\rBaixar nova versão em: ") + download;
}

} // namespace rh
