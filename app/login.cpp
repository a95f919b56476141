/*
 * Checks a typed registration and password against the database, looks up what the user may do in
 * this program, and keeps a row saying the program is in use at a workstation. Login works on a
 * connection passed to it by reference; ConexaoPropria opens one and owns it. The user code from
 * verificaUsuario goes into verificaAutorizacao, with the name built by nomeExecutavel. The
 * application code found there, the user and the workstation then key the row that
 * IniciaUsoAplicacao writes and FinalizaUsoAplicacao deletes. The free functions at the end cover
 * settings, messages and a one-off delete.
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

// The returned reference holds only until a later call reopens the session, because reopening
// destroys the old Conexao. A Login built on it must not be used after that.
Conexao &ConexaoPropria::conexao()
{
    // This local p hides the parameter-name helper p() for the rest of the method.
    const ParametrosConexao p = ParametrosConexao::daConfiguracao();
    const QByteArray conninfo = conninfoDe(p);
    if (!aberta() || conninfo != m_conninfo) {
        // A session of libpq's own: none of the set-up statements of Qt's driver.
        m_con.reset();
        // The new session moves into m_con only once abreSessao has returned. If that throws,
        // m_con stays null, aberta() answers false and the next call tries again.
        auto con = std::make_unique<Conexao>();
        abreSessao(*con, p);
        m_con = std::move(con);
        m_conninfo = conninfo;
    }
    return *m_con;
}

QString Login::digest(const QString &senha)
{
    return QString::fromLatin1(QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString Login::nomeExecutavel(const QStringList &argumentos)
{
    // With no arguments the name starts empty and becomes ".exe"; "/opt/rhdesk" becomes
    // "rhdesk.exe".
    QString nome = argumentos.isEmpty() ? QString() : QFileInfo(argumentos.first()).fileName();
    if (!nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nome += QLatin1String(".exe");
    // Seven is the length of "mdl.exe". "X.mdl.exe" has 9 characters, so left(2) keeps "X.", and
    // adding "exe" and upper-casing gives "X.EXE". The lower bound of 0 matters for names shorter
    // than 7, since left() with a negative count returns the whole string.
    if (argumentos.size() > 1 && argumentos.at(1) == ARGUMENTO_LAUNCHER()) {
        // A module copy X.mdl.exe answers for X.EXE.
        nome = (nome.left(std::max<qsizetype>(0, nome.size() - 7)) + QLatin1String("exe")).toUpper();
    }
    return nome;
}

// The insert, read, update and delete of the audit row must all cut the name this way, or a longer
// workstation name would not find its own row. Shorter names pass unchanged.
QString Login::maquinaGravada(const QString &maquina) { return maquina.left(15); }

// Courses 12 and 30 give "CODCURSO IN (0,12,30)". The codes are integers, so they can go into the
// text without quoting.
QString Login::filtroCursos(const QList<int> &cursos)
{
    QStringList codigos;
    for (int c : cursos)
        codigos << QString::number(c);
    return QStringLiteral("CODCURSO IN (0,") + codigos.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::optional<Pedido> Login::pedidoDoUsuario(const QString &matricula, const QString &senha)
{
    // toInt fails for empty text, for letters and for values above 2147483647, such as
    // "3000000000". No request is built then.
    bool ok = false;
    const int numero = matricula.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // verificaUsuario reads these five columns by position, so their order must change in both
    // places together.
    return Pedido{QStringLiteral("SELECT situacao, codusuario, nome, nummatric, codunidade "
                                 "FROM rh_verifica_usuario(:pNUMMATRICULA, :pSENHA, current_user)"),
                  {{p("pNUMMATRICULA"), numero}, {p("pSENHA"), digest(senha)}}};
}

std::optional<UsuarioLogin> Login::verificaUsuario(const QString &matricula, const QString &senha,
                                                   Verificacao *resultado)
{
    // Set before anything can fail, so an early return already carries the right answer.
    if (resultado)
        *resultado = Verificacao::Invalido;
    // Only digits reach here; a number beyond the column's range matches nobody.
    const std::optional<Pedido> busca = pedidoDoUsuario(matricula, senha);
    if (!busca)
        return std::nullopt;
    // The server compares the digest: no role of the program can read the stored ones.
    // The digest travels only as a bound parameter, never in a statement's text.
    const Pedido &pedido = *busca;
    auto q = m_con.executa(pedido.sql, pedido.params);
    if (!q.next())
        return std::nullopt;
    // 0 is a match and 2 a registration not bound to the connecting role. Other values return
    // nothing and leave the result at Invalido.
    const int situacao = q.value(0).toInt();
    if (situacao == 2 && resultado)
        *resultado = Verificacao::NaoVinculado;
    if (situacao != 0)
        return std::nullopt;
    if (resultado)
        *resultado = Verificacao::Valido;
    UsuarioLogin u;
    u.codUsuario = q.value(1).toInt();
    u.nome = q.value(2).toString();
    u.numMatric = q.value(3).toInt();
    // Taken from the bound parameters, so it is exactly the digest the server compared. It has the
    // form gravaSenha expects as digestAtual.
    u.senha = pedido.params.value(QStringLiteral("pSENHA")).toString();
    // A NULL campus stays an invalid QVariant; toInt alone would turn it into 0, which looks like
    // a real code.
    u.codUnidade = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt());
    return u;
}

std::optional<Autorizacao> Login::verificaAutorizacao(int codUsuario, const QString &executavel)
{
    // Both sides are upper-cased, so the case of the executable name does not matter. Only the
    // first matching row is used.
    auto q = m_con.executa(
        QStringLiteral("SELECT A.*, B.VERSAO FROM ZENT_AUTAPLICACOES A,ZENT_APLICACOES B WHERE A.CODAPLICACAO = "
                       "B.CODAPLICACAO AND A.CODUSUARIO = :pCODUSUARIO AND UPPER(B.EXECUTAVEL) = UPPER(:pEXECUTAVEL)"),
        {{p("pCODUSUARIO"), codUsuario}, {p("pEXECUTAVEL"), executavel}});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    Autorizacao a;
    // Columns are found by name because A.* follows the table's own column order. PostgreSQL folds
    // unquoted names to lower case, hence the spelling here.
    a.codAplicacao = q.value(r.indexOf(QStringLiteral("codaplicacao"))).toInt();
    a.perfil = q.value(r.indexOf(QStringLiteral("perfil"))).toString();
    a.parametro = q.value(r.indexOf(QStringLiteral("parametro")));
    a.versao = q.value(r.indexOf(QStringLiteral("versao"))).toString();
    return a;
}

QList<int> Login::cursosDoUsuario(int codUsuario)
{
    // The same user code is bound under two names, one for each role. One OR tests both, so
    // heading and coordinating the same department does not list its courses twice.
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

void Login::gravaSenha(int codUsuario, const QString &digestAtual, const QString &novaSenha)
{
    // The new password is digested here, while digestAtual must already be a digest. Passing plain
    // text for it would not match the stored value.
    const QVariant gravou = m_con.valor(
        QStringLiteral("SELECT rh_altera_senha(:pCODUSUARIO, :pSENHA, :pNOVA, current_user)"),
        {{p("pNOVA"), digest(novaSenha)}, {p("pCODUSUARIO"), codUsuario}, {p("pSENHA"), digestAtual}});
    // False and NULL both count as not stored, and the caller learns of it only through the
    // exception.
    if (!gravou.toBool())
        throw DbError(textoConflito());
}

bool Login::IniciaUsoAplicacao(int usuario, int aplicacao, const QString &maquina, const QString &nomeUsuario)
{
    // One map serves the read, the insert and the update, so their placeholders must keep the same
    // names.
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
        // 23505 is PostgreSQL's unique violation, here a row already present. Any other error goes
        // on to the caller.
        if (e.codigo() != QLatin1String("23505"))
            throw;
    }
    auto q = m_con.executa(leitura, chave);
    if (q.next()) {
        const QDateTime inicio = q.value(q.record().indexOf(QStringLiteral("dtiniciouso"))).toDateTime();
        // Shown before the update, and with the date already read, so the user sees when the
        // unfinished run began and not the new start.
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

void Login::FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina)
{
    // The key must equal the one given at the start of use. When no row matches, nothing is
    // deleted and no error is raised.
    m_con.executa(QStringLiteral("DELETE FROM ZENT_AUDITUSOS WHERE CODUSUARIO = :pCODUSUARIO AND CODAPLICACAO = "
                                 ":pCODAPLICACAO AND MAQUINA = :pNOMEMAQUIMA"),
                  {{p("pCODUSUARIO"), usuario},
                   {p("pCODAPLICACAO"), aplicacao},
                   {p("pNOMEMAQUIMA"), maquinaGravada(maquina)}});
}

void FinalizaUsoAplicacao(int usuario, int aplicacao, const QString &maquina)
{
    // Declared first so that the connection outlives the temporary Login that refers to it; it is
    // released on return.
    ConexaoPropria propria;
    Login(propria.conexao()).FinalizaUsoAplicacao(usuario, aplicacao, maquina);
}

void carregaConfiguracao(const QStringList &argumentos)
{
    // Must come first: the path of the secrets file is itself a setting. An empty path skips the
    // secrets step.
    Settings::loadFromArguments(argumentos);
    const QString segredos = Settings::value(chave::SECRETS_FILE);
    if (!segredos.isEmpty())
        Settings::readSecretsFile(segredos);
}

namespace {
// Falls back from the configured user to PGUSER and then to the operating system's user, the order
// libpq follows when no user is given. The result is used only in the message below.
QString papelDaConexao()
{
    QString papel = ParametrosConexao::daConfiguracao().user;
    if (papel.isEmpty())
        papel = qEnvironmentVariable("PGUSER");
    if (papel.isEmpty())
        papel = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return papel;
}
} // namespace

QString mensagemMatriculaNaoVinculada()
{
    return QStringLiteral("Esta matrícula não é a do usuário do banco de dados desta conexão (%1).\r"
                          "Entre com a sua própria matrícula ou procure o RH.")
        .arg(papelDaConexao());
}

QString mensagemVersaoIncorreta(const QString &versao, const QString &download)
{
    return QStringLiteral("<<<<<   VERSÃO  INCORRETA   >>>>>>\rÉ necessário atualizar o programa.\rVersão correta: ") +
           versao + QStringLiteral("\rBaixar nova versão em: ") + download;
}

} // namespace rh
