/*
 * Turns the program's settings into database sessions and wires up the data sets that windows
 * share. Settings become a ParametrosConexao, which is rendered either as a libpq string for the
 * main session or as Qt driver options for a named connection, both with the same server
 * time-outs, time zone and application name. When DB_USER contains {MATRICULA}, the login must
 * fill sessao().Matricula before the main session is opened. TDM registers itself as the current
 * module, and its signal connections make the dependents and schooling sets follow the current
 * servant. The academic connection is separate: it is probed before each reuse and replaced when
 * it no longer answers.
 */
#include "data/tdm.h"

#include "data/dberro.h"
#include "data/util.h"
#include "platform/dialogs/dialogos.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QRegularExpression>

#include <QSqlError>
#include <QSqlQuery>

namespace rh {

namespace {
// Not an owner: the constructor points it at the newest module and the destructor clears it.
TDM *g_tdm = nullptr;
Sessao g_sessao;
// Number of academic connection names handed out; it only grows, so a replaced connection does not
// get its old name back.
int g_conexoes = 0;
} // namespace

// One object for the whole process, returned by reference: what the login writes here is what
// daConfiguracao() later reads. There is no locking around it.
Sessao &sessao() { return g_sessao; }

// Reads the settings afresh on each call and opens nothing. A missing registration is only noted
// in faltaMatricula; exigeMatricula() turns it into an error when a connection is attempted, so
// the parameters can still be built and described before the login.
ParametrosConexao ParametrosConexao::daConfiguracao()
{
    ParametrosConexao p;
    p.host = Settings::value(chave::DB_HOST);
    p.port = Settings::intValue(chave::DB_PORT, 5432);
    p.database = Settings::value(chave::DB_NAME);
    p.user = Settings::value(chave::DB_USER);
    if (usuarioPorMatricula()) {
        // Only digits reach here (the login's field takes nothing else).
        QString matricula = sessao().Matricula;
        // With DB_USER "rh_{MATRICULA}" and registration "12-345", the role becomes "rh_12345".
        // Keeping digits only means the typed text cannot add anything but a number to the role
        // name.
        matricula.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        p.faltaMatricula = matricula.isEmpty();
        p.user.replace(QStringLiteral("{MATRICULA}"), matricula);
    }
    p.service = Settings::value(chave::DB_SERVICE);
    // An explicit mode is kept as written. The default below also stays out of the way of a
    // service, because a libpq service entry can carry its own host and sslmode, and a value set
    // here would override it.
    p.sslmode = Settings::value(chave::DB_SSLMODE).trimmed();
    p.sslrootcert = Settings::value(chave::DB_SSLROOTCERT).trimmed();
    // Personal data crossing the network travels encrypted, to a verified server.
    if (p.sslmode.isEmpty() && p.service.isEmpty() && !p.servidorLocal())
        p.sslmode = QStringLiteral("verify-full");
    p.connectTimeout = Settings::intValue(chave::DB_CONNECT_TIMEOUT, 10);
    p.statementTimeout = Settings::intValue(chave::DB_STATEMENT_TIMEOUT, 60);
    p.lockTimeout = Settings::intValue(chave::DB_LOCK_TIMEOUT, 10);
    // An unset zone arrives here as an empty string and replaces the default of the struct;
    // opcoesDaSessao() puts America/Sao_Paulo back.
    p.timezone = Settings::value(chave::TIMEZONE);
    return p;
}

bool ParametrosConexao::usuarioPorMatricula()
{
    return Settings::value(chave::DB_USER).contains(QLatin1String("{MATRICULA}"));
}

// Decides whether an unset sslmode may stay unset. An empty host counts as local because libpq
// then uses its local default; "/" starts a socket folder and "@" an abstract socket. Any other
// name, even one that resolves to this machine, counts as remote and gets verify-full.
bool ParametrosConexao::servidorLocal() const
{
    const QString h = host.trimmed();
    return h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@')) ||
           h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

QString ParametrosConexao::descricao() const
{
    // With a service, host, port and database come from the service entry, so the fields here
    // would name the wrong server in a message.
    if (!service.isEmpty())
        return QStringLiteral("serviço %1").arg(service);
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

namespace {

// A value of a libpq connection string: quoted, with quotes and backslashes escaped;
// ';' is dropped because the driver splits its options on it.
QString aspasConninfo(QString v)
{
    v.remove(QLatin1Char(';'));
    // Backslashes go first: done after the quotes, this step would double the backslashes that the
    // quote step adds. The value a'b\c becomes 'a\'b\\c'.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// A server option value inside "options": blanks and backslashes escaped.
QString valorDeOpcao(QString v)
{
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char(' '), QStringLiteral("\\ "));
    return v;
}

} // namespace

// Repeats libpq's own checks on the password file to explain a failed login. PGPASSFILE wins over
// the default location, as in libpq. An empty result means there is nothing to report, which
// includes a file that does not exist; it does not mean that the file holds a fitting password.
QString motivoPgpassIgnorado()
{
    // libpq only says this on standard error, which a desktop user never sees.
    QString arquivo = qEnvironmentVariable("PGPASSFILE");
#ifdef Q_OS_WIN
    // On Windows libpq reads %APPDATA%\postgresql\pgpass.conf and never looks at the file's
    // permissions; it ignores only what is not a plain file.
    if (arquivo.isEmpty()) {
        const QString appdata = qEnvironmentVariable("APPDATA");
        if (appdata.isEmpty())
            return {};
        arquivo = QDir(appdata).filePath(QStringLiteral("postgresql/pgpass.conf"));
    }
    const QFileInfo info(arquivo);
    // A missing file is ordinary and gives no message; only something that exists and is not a
    // file, such as a folder, is reported.
    if (!info.exists() || info.isFile())
        return {};
    return QStringLiteral("O arquivo de senhas %1 foi ignorado porque não é um arquivo comum.")
        .arg(QDir::toNativeSeparators(arquivo));
#else
    if (arquivo.isEmpty())
        arquivo = QDir::home().filePath(QStringLiteral(".pgpass"));
    const QFileInfo info(arquivo);
    if (!info.exists() || !info.isFile())
        return {};
    // One bit for group or others is enough for libpq to skip the file: mode 0640 gives the
    // message, 0600 does not.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(info.permissions() & outros))
        return {};
    // A single arg() call fills both places marked %1, so the path also appears in the chmod
    // advice.
    return QStringLiteral("O arquivo de senhas %1 foi ignorado porque outros usuários podem lê-lo; "
                          "deixe-o legível só pelo dono (chmod 600 %1).")
        .arg(QDir::toNativeSeparators(arquivo));
#endif
}

QString nomeDaAplicacao()
{
    QString maquina = NomeMaquina();
    // Drops blanks and unusual characters so that the workstation stays one word at the end of the
    // name: "RH PC#3" becomes "RHPC3".
    maquina.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    // The workstation is the last part, so it is what gets shortened when the text passes 60
    // characters.
    QString programa = QCoreApplication::applicationName();
    if (programa.isEmpty())
        programa = QStringLiteral("rhdesk");
    // The server keeps 63 bytes of it.
    return QStringLiteral("%1 %2 %3").arg(programa, QCoreApplication::applicationVersion(), maquina).left(60);
}

namespace {

// The server settings every session of the program carries, sent with the connection
// request (no extra round trips).
QString opcoesDaSessao(const ParametrosConexao &p)
{
    // The time-outs are settings in seconds and PostgreSQL reads a bare number as milliseconds: 60
    // gives statement_timeout=60000 and 10 gives lock_timeout=10000. A setting of 0 switches that
    // limit off on the server. The result is one plain string; each caller adds the quoting its
    // own connection string needs.
    const QString tz = p.timezone.isEmpty() ? QStringLiteral("America/Sao_Paulo") : p.timezone;
    QStringList sessao = {
        QStringLiteral("-c statement_timeout=%1").arg(p.statementTimeout * 1000),
        QStringLiteral("-c lock_timeout=%1").arg(p.lockTimeout * 1000),
        QStringLiteral("-c TimeZone=%1").arg(valorDeOpcao(tz)),
        // Dates are read in ISO form whatever the server's default.
        QStringLiteral("-c DateStyle=ISO"),
        // Compiling plans of the wide servant views costs more than it ever saves here.
        QStringLiteral("-c jit=off"),
    };
    return sessao.join(QLatin1Char(' '));
}

// Whether libpq refused because the server's identity or the encryption could not be
// established.
bool falhaDeTls(const QString &texto)
{
    // libpq reports these failures only as text, so the words are the one thing to go by. The
    // match merely selects which explanation is shown; the original text is appended in both
    // cases.
    static const QRegularExpression re(QStringLiteral("SSL|certificate|certificado|root cert"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(texto).hasMatch();
}

// Builds the exception but does not throw it. The encryption message is used only when a mode
// other than "disable" was requested and the text speaks of TLS; other failures get the general
// advice, extended by the password-file reason when there is one.
DbError erroDeConexao(const ParametrosConexao &p, const QString &texto)
{
    if (!p.sslmode.isEmpty() && p.sslmode != QLatin1String("disable") && falhaDeTls(texto)) {
        // The multi-argument arg() replaces all markers in one pass, so a "%1" inside the server's
        // text is left as it is.
        return DbError(QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor %1: "
                                      "a identidade do servidor não pôde ser verificada ou ele não oferece "
                                      "criptografia (modo %2). Verifique DB_SSLROOTCERT (o certificado da "
                                      "autoridade certificadora da instituição) e DB_SSLMODE em %3.\n\n%4")
                           .arg(p.service.isEmpty() ? p.host : p.descricao(), p.sslmode, Settings::path(),
                                texto.trimmed()));
    }
    QString mensagem = QStringLiteral("Não foi possível conectar ao banco de dados %1 (usuário %2). "
                                      "Verifique DB_HOST, DB_PORT, DB_NAME e DB_USER em %3 e a senha no "
                                      "arquivo de senhas do PostgreSQL (.pgpass).\n\n%4")
                           .arg(p.descricao(), p.user, Settings::path(), texto.trimmed());
    const QString pgpass = motivoPgpassIgnorado();
    if (!pgpass.isEmpty())
        mensagem += QStringLiteral("\n\n") + pgpass;
    return DbError(mensagem);
}

// A value of a libpq connection string, quoted (quotes and backslashes escaped).
QByteArray aspasLibpq(const QString &v)
{
    // Same escaping order as aspasConninfo(), but ';' is kept: this string goes straight to libpq
    // and no driver splits it. The result is UTF-8 bytes, in line with the client_encoding sent by
    // conninfoDe().
    QString t = v;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return "'" + t.toUtf8() + "'";
}

} // namespace

// Produces keyword='value' pairs separated by blanks, such as host='srv' port='5432'. Empty values
// are left out entirely, so libpq falls back to its environment variables, service entry or
// password file for them.
QByteArray conninfoDe(const ParametrosConexao &p)
{
    QList<QByteArray> partes;
    auto poe = [&](const char *chave, const QString &valor) {
        if (!valor.isEmpty())
            partes << QByteArray(chave) + '=' + aspasLibpq(valor);
    };
    // Either the service or host, port and database, not both: explicit keywords would override
    // what the service entry says.
    if (p.service.isEmpty()) {
        poe("host", p.host);
        poe("port", QString::number(p.port));
        poe("dbname", p.database);
    } else {
        poe("service", p.service);
    }
    poe("user", p.user);
    poe("password", p.password);
    poe("sslmode", p.sslmode);
    poe("sslrootcert", p.sslrootcert);
    // At least one second, because libpq takes zero or a negative value as waiting without limit.
    // abreConexao() applies the same floor.
    poe("connect_timeout", QString::number(std::max(1, p.connectTimeout)));
    poe("client_encoding", QStringLiteral("UTF8"));
    poe("options", opcoesDaSessao(p));
    poe("application_name", nomeDaAplicacao());
    return partes.join(' ');
}

namespace {
// Called before any connection attempt, so a missing registration gives this explanation and not
// the server's complaint about a role with an incomplete name.
void exigeMatricula(const ParametrosConexao &p)
{
    if (p.faltaMatricula)
        throw DbError(QStringLiteral("DB_USER em %1 forma o usuário do banco de dados a partir da matrícula do "
                                     "login ({MATRICULA}), e nenhuma matrícula foi informada. Um programa sem "
                                     "login, como o rhdesk-batch, precisa de um DB_USER fixo: o usuário do banco "
                                     "de dados dado a ele.")
                          .arg(Settings::path()));
}
} // namespace

// Leaves the session inside `c` and returns nothing; when conecta() reports failure, the text it
// filled in becomes the DbError.
void abreSessao(Conexao &c, const ParametrosConexao &p)
{
    exigeMatricula(p);
    QString texto;
    if (!c.conecta(conninfoDe(p), &texto))
        throw erroDeConexao(p, texto);
}

// The Qt counterpart of abreSessao(), for code that needs a QSqlDatabase. It registers the
// connection under `nome` and leaves it registered; Qt ties it to the thread that creates it.
QSqlDatabase abreConexao(const ParametrosConexao &p, const QString &nome)
{
    exigeMatricula(p);
    // A name still registered, by earlier use or by an earlier failed opening, is dropped first.
    // Handles to it held elsewhere stop being usable, so callers must have let go of them.
    if (QSqlDatabase::contains(nome))
        QSqlDatabase::removeDatabase(nome);
    QSqlDatabase db = QSqlDatabase::addDatabase(p.driver, nome);
    if (!db.isValid())
        throw DbError(QStringLiteral("O driver %1 do banco de dados não está instalado.").arg(p.driver));
    // Session settings travel with the connection request (no extra round trips), and
    // the application name lets administrators tell the sessions apart.
    QStringList opcoes;
    opcoes << QStringLiteral("connect_timeout=%1").arg(std::max(1, p.connectTimeout));
    // Quoted twice on purpose: values inside the options were escaped for the server, and the
    // whole is now quoted for libpq because it contains blanks.
    opcoes << QStringLiteral("options=%1").arg(aspasConninfo(opcoesDaSessao(p)));
    opcoes << QStringLiteral("application_name=%1").arg(aspasConninfo(nomeDaAplicacao()));
    if (!p.service.isEmpty())
        opcoes << QStringLiteral("service=%1").arg(aspasConninfo(p.service));
    if (!p.sslmode.isEmpty())
        opcoes << QStringLiteral("sslmode=%1").arg(aspasConninfo(p.sslmode));
    if (!p.sslrootcert.isEmpty())
        opcoes << QStringLiteral("sslrootcert=%1").arg(aspasConninfo(p.sslrootcert));
    db.setConnectOptions(opcoes.join(QLatin1Char(';')));
    if (p.service.isEmpty()) {
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setDatabaseName(p.database);
    }
    if (!p.user.isEmpty())
        db.setUserName(p.user);
    if (!p.password.isEmpty())
        db.setPassword(p.password);
    if (!db.open()) {
        // The server's text is preferred; some failures leave it empty, and then Qt's general text
        // is used so that the message is not blank.
        const QString texto = db.lastError().databaseText().trimmed().isEmpty() ? db.lastError().text()
                                                                                : db.lastError().databaseText();
        throw erroDeConexao(p, texto);
    }
    return db;
}

// m_con is declared before the data sets and so exists when they are built on it. The connection
// may still be closed at this point, since criaDaConfiguracao() creates the module before opening
// the session.
TDM::TDM(QSqlDatabase db, QObject *parent)
    : QObject(parent), m_con(db), QryServidores(m_con), qryDependentes(m_con), QryEscolaridadeServidor(m_con),
      Query_UsuarioServidor(m_con), Query_Servidores(m_con), QryConsServidores(m_con), QruConsLotacoes(m_con),
      QSetores(m_con), QryUnidades(m_con), QryUnidadeSEDE(m_con), qryServidoresOrd(m_con),
      QryServidoresDesc(m_con), QrySituacaoServidores(m_con), Data(m_con), QryEmailReitoria(m_con)
{
    // The latest module becomes the current one, even if another still exists.
    g_tdm = this;
    // The sets are members as well as Qt children. That causes no double deletion: members are
    // destroyed before the QObject base, and each removes itself from its parent as it goes.
    for (DataSet *ds : {&QryServidores, &qryDependentes, &QryEscolaridadeServidor, &Query_UsuarioServidor,
                        &Query_Servidores, &QryConsServidores, &QruConsLotacoes, &QSetores, &QryUnidades,
                        &QryUnidadeSEDE, &qryServidoresOrd, &QryServidoresDesc, &QrySituacaoServidores, &Data,
                        &QryEmailReitoria})
        ds->setParent(this);
    QryServidores.setObjectName(QStringLiteral("QryServidores"));
    qryDependentes.setObjectName(QStringLiteral("qryDependentes"));
    QryEscolaridadeServidor.setObjectName(QStringLiteral("QryEscolaridadeServidor"));
    Query_UsuarioServidor.setObjectName(QStringLiteral("Query_UsuarioServidor"));
    Query_Servidores.setObjectName(QStringLiteral("Query_Servidores"));
    QryConsServidores.setObjectName(QStringLiteral("QryConsServidores"));
    QruConsLotacoes.setObjectName(QStringLiteral("QruConsLotacoes"));
    QSetores.setObjectName(QStringLiteral("QSetores"));
    QryUnidades.setObjectName(QStringLiteral("QryUnidades"));
    QryUnidadeSEDE.setObjectName(QStringLiteral("QryUnidadeSEDE"));
    qryServidoresOrd.setObjectName(QStringLiteral("qryServidoresOrd"));
    QryServidoresDesc.setObjectName(QStringLiteral("QryServidoresDesc"));
    QrySituacaoServidores.setObjectName(QStringLiteral("QrySituacaoServidores"));
    Data.setObjectName(QStringLiteral("Data"));
    QryEmailReitoria.setObjectName(QStringLiteral("QryEmailReitoria"));
    configuraDataSets();
}

std::unique_ptr<TDM> TDM::criaDaConfiguracao()
{
    // The main session is ours alone (libpq): Qt's driver would spend five round trips
    // on statements of its own before the first of ours.
    auto dm = std::make_unique<TDM>(QSqlDatabase());
    // If opening fails, the exception destroys `dm` on the way out, and with it the registration
    // in g_tdm, so no half-ready module remains.
    if (!ParametrosConexao::usuarioPorMatricula())
        dm->abreConexaoPrincipal();
    return dm;
}

// Does nothing when the session is already open. The settings and the registration are read at
// this moment, so sessao().Matricula must be filled before the call.
void TDM::abreConexaoPrincipal()
{
    if (!m_con.aberta())
        abreSessao(m_con, ParametrosConexao::daConfiguracao());
}

TDM::~TDM()
{
    // A newer module may have taken the place since; it must stay registered.
    if (g_tdm == this)
        g_tdm = nullptr;
    if (!m_nomeAcademico.isEmpty())
        QSqlDatabase::database(m_nomeAcademico, false).close();
}

// Throws when there is no module, so callers never receive a null; existe() is the way to ask
// first.
TDM &TDM::instancia()
{
    if (!g_tdm)
        throw DbError(QStringLiteral("O módulo de dados não foi criado."));
    return *g_tdm;
}

bool TDM::existe() { return g_tdm != nullptr; }

// Sets the SQL, the write targets and the links between the sets. It opens none of them, so it can
// run before there is a session.
void TDM::configuraDataSets()
{
    // After a lost session was replaced, the shared lists read again (once the action
    // that noticed the loss is over).
    m_con.aoReconectar([this] {
        // The zero timer waits for the event loop, and passing `this` as its context cancels the
        // reload if the module is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            for (DataSet *ds : {&QSetores, &QryUnidades, &qryServidoresOrd,
                                &QrySituacaoServidores, &QryUnidadeSEDE}) {
                // Sets nobody has opened stay closed, and one being edited is skipped because
                // reading it again would discard the unsaved edit. Each set has its own protege()
                // call.
                if (ds->isOpen() && !ds->editando())
                    protege([ds] { ds->open(); });
            }
        });
    });
    // The condition is never true: until another SQL is set, opening it gives the columns and no
    // rows.
    QryServidores.setSql(QStringLiteral("SELECT * FROM ZENT_VW_SERVIDORES WHERE 0=1"));
    qryDependentes.setSql(
        QStringLiteral("SELECT * FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = :CODUSUARIO ORDER BY DATANASCIMENTO"));
    QryEscolaridadeServidor.setSql(QStringLiteral("SELECT * FROM RECH_VW_ESCOLARSERVIDORES WHERE CODSERVIDOR = "
                                                  ":CODSERVIDOR AND CODESCOLARIDADE = :CODESCOLARIDADE"));
    // Every column of the person row but the password digests, which no program role reads
    // (and the campus copy the server keeps for its access rule).
    Query_UsuarioServidor.setSql(QStringLiteral(
        "SELECT CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ENDERECO, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP, "
        "CODTIPOLOGRADOURO, FONERES, CELULAR, SEXO, ESTADOCIVIL, DTNASC, NACIONALIDADE, ESTADONASC, CODCIDADES, "
        "CIDADENASC, CODPAIS, MAE, PAI, IDENTIDADE, DTEMISSAO, CODORGAOEMISSOR, ORGAOEMISSOR, CODUF_ORGAOEMISSOR, "
        "CPF, CARTTRAB, SERIETRAB, VIAATUAL, LOGIN, EMAIL, EMAIL_ALTERNATIVO, DTSENHA, LOGON, CERTMILITAR, "
        "SERIEMILITAR, TITELEITOR, ZONAELEITORAL, SECAOELEITORAL, DTULTIMAVOTACAO, MATRICANTIGA, RACA, "
        "NOVO_CODUSUARIO, NOVO_NUMMATRIC, TIPO_USUARIO_SADS FROM ZENT_USUARIOS WHERE CODUSUARIO = :CODUSUARIO"));
    Query_Servidores.setSql(QStringLiteral("SELECT * FROM ZENT_SERVIDORES WHERE CODSERVIDOR=:CODUSUARIO"));
    // The rows these shared sets write belong to the module, whichever window edits them.
    Query_UsuarioServidor.setUpdateTarget(QStringLiteral("ZENT_USUARIOS"), {QStringLiteral("CODUSUARIO")});
    Query_Servidores.setUpdateTarget(QStringLiteral("ZENT_SERVIDORES"), {QStringLiteral("CODSERVIDOR")});
    qryDependentes.setUpdateTarget(QStringLiteral("ZENT_DEPENDENTES"), {QStringLiteral("CODDEPENDENTE")});
    QryConsServidores.setSql(QStringLiteral("SELECT NUMMATRIC,NOME, CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE 0=1"));
    QruConsLotacoes.setSql(QStringLiteral("SELECT * FROM RECH_VW_LOTACOES"));
    QSetores.setSql(QStringLiteral("SELECT * FROM ZENT_VW_SETORES WHERE SITUACAO='ATIVO' ORDER BY DESCRICAO2"));
    // ORDER BY 1 sorts by the code, so the -1 of the "all" row comes ahead of codes from zero up.
    QryUnidades.setSql(QStringLiteral("SELECT -1 AS CODUNIDADE, 'TODAS AS UNIDADES' AS NOME, 'TODAS AS UNIDADES' AS "
                                      "SIGLA UNION ALL SELECT CODUNIDADE, NOME, SIGLA FROM ZENT_UNIDADES ORDER BY 1"));
    // concat() treats NULL as empty text; with the || operator, one missing part such as the fax
    // would turn the whole line into NULL.
    QryUnidadeSEDE.setSql(QStringLiteral(
        "SELECT NOMEMINISTERIO, NOMESECRETARIA, NOME, SIGLA, "
        "concat(ENDERECO, ' - ', BAIRRO, ' - CEP ', CEP, ' - ', CIDADE, ' - ', ESTADO, '. Fone: ', TELEFONE, "
        "' Fax: ', FAX) AS ENDERECO, concat('Fax: ', FAX, ' ', URL) AS FAX_URL "
        "FROM ZENT_UNIDADES WHERE CODUNIDADE = :CODUNIDADE"));
    // ORDEM holds the "all" row (0) above the servants (1), whatever their names; sorting by name
    // alone would place it among the T's. QrySituacaoServidores uses the same device.
    qryServidoresOrd.setSql(QStringLiteral(
        "SELECT NUMMATRIC, NOME FROM (SELECT 0 AS ORDEM, -1 AS NUMMATRIC, 'TODOS OS SERVIDORES' AS NOME "
        "UNION ALL SELECT 1, NUMMATRIC, NOME FROM RECH_VW_SERVIDORES) S ORDER BY ORDEM, NOME, NUMMATRIC"));
    QrySituacaoServidores.setSql(QStringLiteral(
        "SELECT CODSITUACAO, DESCRICAO FROM (SELECT 0 AS ORDEM, '0' AS CODSITUACAO, "
        "'<< TODAS AS SITUAÇÕES >>' AS DESCRICAO UNION ALL SELECT 1, CODSITUACAO, DESCRICAO "
        "FROM RECH_SITUACAOSERVIDORES) S ORDER BY ORDEM, DESCRICAO"));
    // The inner SELECT takes the time once, so all parts describe the same moment. At 15:07 in
    // May, MES is "Maio" padded with five blanks to nine characters and HH is 3, since HH12 runs
    // from 1 to 12. LOCALTIMESTAMP is the start of the current transaction in the session's zone:
    // repeated reads inside one open transaction return the same value.
    Data.setSql(QStringLiteral(
        "SELECT S AS SYSDATE, rpad((ARRAY['Janeiro','Fevereiro','Março','Abril','Maio','Junho','Julho','Agosto',"
        "'Setembro','Outubro','Novembro','Dezembro'])[extract(month FROM S)::integer], 9) AS MES, "
        "extract(day FROM S)::integer AS DD, extract(month FROM S)::integer AS MM, "
        "extract(year FROM S)::integer AS YYYY, to_char(S, 'HH12')::integer AS HH, "
        "extract(minute FROM S)::integer AS MI, floor(extract(second FROM S))::integer AS SS "
        "FROM (SELECT LOCALTIMESTAMP(0) AS S) T"));
    QryEmailReitoria.setSql(QStringLiteral("SELECT CODUNIDADE, EMAIL_SERVIDOR_SMTP, EMAIL_PORTA_SMTP, "
                                           "EMAIL_TIPO_AUTENTICACAO FROM ZENT_UNIDADES WHERE CODUNIDADE = 8"));

    // The dependents and the schooling row follow the current servant.
    auto dependentes = [this] {
        // Closed before anything else, so the previous servant's dependents do not stay visible
        // when the new read is skipped or fails.
        qryDependentes.close();
        if (!QryServidores.isOpen())
            return;
        // When the current SQL has no CODUSUARIO column, the parameter is null; a comparison with
        // NULL matches nothing, and the list opens empty.
        qryDependentes.setParam(QStringLiteral("CODUSUARIO"), QryServidores.hasField(QStringLiteral("CODUSUARIO"))
                                                                  ? QryServidores.value(QStringLiteral("CODUSUARIO"))
                                                                  : QVariant());
        qryDependentes.open();
    };
    connect(&QryServidores, &DataSet::afterOpen, this, dependentes);
    connect(&QryServidores, &DataSet::afterClose, this, [this] { qryDependentes.close(); });
    // Runs on each move to another row. The schooling row is read again every time, the dependents
    // only when they are open and the servant's code differs from the one they were read with,
    // which saves a query when the servant is the same.
    connect(&QryServidores, &DataSet::afterScroll, this, [this, dependentes] {
        if (!QryServidores.isOpen())
            return;
        QryEscolaridadeServidor.close();
        const bool tem = QryServidores.hasField(QStringLiteral("CODUSUARIO")) &&
                         QryServidores.hasField(QStringLiteral("CODESCOLARIDADE"));
        QryEscolaridadeServidor.setParam(QStringLiteral("CODSERVIDOR"),
                                         tem ? QryServidores.value(QStringLiteral("CODUSUARIO")) : QVariant());
        QryEscolaridadeServidor.setParam(QStringLiteral("CODESCOLARIDADE"),
                                         tem ? QryServidores.value(QStringLiteral("CODESCOLARIDADE")) : QVariant());
        QryEscolaridadeServidor.open();
        if (qryDependentes.isOpen() &&
            qryDependentes.param(QStringLiteral("CODUSUARIO")) != QryServidores.value(QStringLiteral("CODUSUARIO")))
            dependentes();
    });
    // The owner of a dependent is written just before the post, whatever the row held. It comes
    // from Query_Servidores, not from QryServidores that filters the list, so Query_Servidores
    // must be open on the same servant when a dependent is saved.
    connect(&qryDependentes, &DataSet::beforePost, this, [this] {
        qryDependentes.setValue(QStringLiteral("CODSERVIDOR"), Query_Servidores.value(QStringLiteral("CODSERVIDOR")));
    });
}

void TDM::abreLista(DataSet &ds)
{
    if (ds.isOpen())
        return;
    // This list is filled from qryServidoresOrd and not by a query of its own, so the source must
    // be open first; the recursive call does that and goes one level deep.
    if (&ds == &QryServidoresDesc) {
        abreLista(qryServidoresOrd);
        QryServidoresDesc.abreComoCopia(qryServidoresOrd, true, 1);
        return;
    }
    ds.open();
}

void TDM::abreUnidadeSEDE(int codUnidade)
{
    QryUnidadeSEDE.close();
    QryUnidadeSEDE.setParam(QStringLiteral("CODUNIDADE"), codUnidade);
    QryUnidadeSEDE.open();
}

QDateTime TDM::agora()
{
    // Closed first so that the time is fetched from the server again and not taken from the
    // earlier read.
    Data.close();
    Data.open();
    return Data.value(QStringLiteral("SYSDATE")).toDateTime();
}

namespace {

// The academic connection answers a probe: a session the server ended (or a network that
// failed) leaves the driver believing it is open until a statement fails.
bool academicoResponde(const QSqlDatabase &db)
{
    // The flag only rules out connections known to be closed; the real test is the round trip
    // below, paid on each academico() call that finds an existing connection.
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

} // namespace

// For QPSQL the data source is taken apart here; for other drivers it is handed over whole. On
// success the connection stays registered under `nome`; on failure the name is freed again before
// the exception leaves.
QSqlDatabase abreConexaoAcademica(const QString &nome)
{
    const QString driver = Settings::value(chave::QACAD_DRIVER);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, nome);
    if (!db.isValid())
        throw DbError(QStringLiteral("O driver %1 (QACAD_DRIVER) não está instalado.").arg(driver));
    const QString fonte = Settings::value(chave::QACAD_DATA_SOURCE);
    const int conexaoS = Settings::intValue(chave::DB_CONNECT_TIMEOUT, 10);
    if (driver == QLatin1String("QPSQL")) {
        // host[:port]/database; the host may be a socket folder, so the database follows the last '/'
        const qsizetype barra = fonte.lastIndexOf(QLatin1Char('/'));
        const QString hp = barra >= 0 ? fonte.left(barra) : fonte;
        db.setDatabaseName(barra >= 0 ? fonte.mid(barra + 1) : QStringLiteral("SISTEMA_ACADEMICO"));
        const qsizetype dois = hp.lastIndexOf(QLatin1Char(':'));
        db.setHostName(dois >= 0 ? hp.left(dois) : hp);
        if (dois >= 0)
            db.setPort(hp.mid(dois + 1).toInt());
        // Date-times travel with the workstation's zone: the session reads them in the same one.
        // The same statement and lock time-outs as the main connection: a row another user
        // holds gives a message, never a frozen program.
        const QString tz = Settings::value(chave::TIMEZONE, QStringLiteral("America/Sao_Paulo"));
        // Widened to 64 bits before the change to milliseconds, so a large number of seconds does
        // not overflow an int.
        const QString opcoes = QStringLiteral("-c TimeZone=%1 -c statement_timeout=%2 -c lock_timeout=%3")
                                   .arg(valorDeOpcao(tz))
                                   .arg(qint64(Settings::intValue(chave::DB_STATEMENT_TIMEOUT, 60)) * 1000)
                                   .arg(qint64(Settings::intValue(chave::DB_LOCK_TIMEOUT, 10)) * 1000);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=%2;options=%3")
                                 .arg(conexaoS)
                                 .arg(aspasConninfo(nomeDaAplicacao()), aspasConninfo(opcoes)));
    } else {
        db.setDatabaseName(fonte);
        // A server that does not answer gives a message instead of a frozen window; each
        // statement has its own time-out as well (tempoLimiteAcademicoS).
        if (driver == QLatin1String("QODBC"))
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(conexaoS));
    }
    db.setUserName(Settings::value(chave::QACAD_USER));
    const QString senha = Settings::secret(chave::QACAD_PASSWORD);
    if (!senha.isEmpty())
        db.setPassword(senha);
    if (!db.open()) {
        // The text is copied while the handle still exists. The handle is then emptied because Qt
        // objects to removing a connection that a QSqlDatabase still refers to.
        const QString texto = db.lastError().databaseText();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        throw DbError(QStringLiteral("Não foi possível conectar ao sistema acadêmico (%1, QACAD_DATA_SOURCE):\n%2")
                          .arg(fonte, texto));
    }
    return db;
}

int tempoLimiteAcademicoS()
{
    // A setting of zero or less becomes one second, so the academic statements keep a limit even
    // where the main connection has none.
    return std::max(Settings::intValue(chave::DB_STATEMENT_TIMEOUT, 60), 1);
}

// Returns the current connection if it answers, otherwise opens a new one. Callers should ask
// again at each use and not keep the handle, since a replacement removes the old connection from
// Qt. It belongs to the thread that first called this.
QSqlDatabase TDM::academico()
{
    if (!m_nomeAcademico.isEmpty()) {
        {
            // The inner block ends the life of this handle before removeDatabase() runs on its
            // name.
            QSqlDatabase db = QSqlDatabase::database(m_nomeAcademico, false);
            if (academicoResponde(db))
                return db;
            db.close();
        }
        // Lost: the next use opens a new session.
        QSqlDatabase::removeDatabase(m_nomeAcademico);
        m_nomeAcademico.clear();
    }
    const QString nome = QStringLiteral("rhdesk_qacad_%1").arg(++g_conexoes);
    QSqlDatabase db = abreConexaoAcademica(nome);
    // Remembered only after a successful opening: if that throws, the name stays empty and the
    // next call tries afresh.
    m_nomeAcademico = nome;
    return db;
}

// The rh:: prefix is essential: without it the name would resolve to this very method, which would
// call itself without end.
QString TDM::AdicionaEspacos(const QString &texto, int width) { return rh::AdicionaEspacos(texto, width); }

} // namespace rh
