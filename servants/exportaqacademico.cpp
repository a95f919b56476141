/*
 * Writes one servant into the academic system's tables and turns database failures into messages
 * for the user. exporta() drives it: in one transaction it writes the person, then the employee or
 * professor row that points to it, then, on a first export, the login. The grava methods build
 * column lists, insere() and atualiza() turn them into SQL, and roda() sends it with bound values.
 * The expected order is verifica(), then exportacaoAnterior(), whose result goes into exporta() or
 * exportaSemTravar().
 */
#include "servants/exportaqacademico.h"

#include "data/dberro.h"
#include "data/tdm.h"
#include "servants/nomesqacademico.h"

#include <QEventLoop>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>
#include <atomic>
#include <exception>

#ifdef RH_COM_ODBC
#include <sql.h>
#include <sqlext.h>
#endif

namespace rh {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Typed nulls: ODBC drivers send a parameter's type with it, so a null date stays a date.
QVariant nuloTexto() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nuloInteiro() { return QVariant(QMetaType::fromType<int>()); }
QVariant nuloData() { return QVariant(QMetaType::fromType<QDate>()); }
// Written as the literal NULL in the statement (columns always emptied by the export,
// whose types the program does not need to know).
const QVariant kNULL;

// Empty text becomes a typed null. Blanks are not trimmed here, so two spaces are written as two
// spaces.
QVariant texto(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return nuloTexto();
    return v.toString();
}

// What is not a whole number gives null: "12" becomes 12, "A12" becomes null. Without the ok flag
// toInt() would yield 0 and a false code would be written.
QVariant inteiro(const QVariant &v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    return v.isNull() || !ok ? nuloInteiro() : QVariant(i);
}

// Takes a date, a date-time (the time is dropped) or ISO text, of which the first ten characters
// count: "2020-03-15 08:30" gives 15 March 2020. What does not parse becomes a null date, not an
// error.
QVariant data(const QVariant &v)
{
    if (v.isNull())
        return nuloData();
    QDate d;
    if (v.metaType().id() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.metaType().id() == QMetaType::QDate)
        d = v.toDate();
    else
        d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : nuloData();
}

QString textoDe(const QVariantMap &m, const char *campo) { return m.value(QString::fromLatin1(campo)).toString(); }

QVariant valorDe(const QVariantMap &m, const char *campo) { return m.value(QString::fromLatin1(campo)); }

bool nulo(const QVariantMap &m, const char *campo)
{
    const QVariant v = valorDe(m, campo);
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

ExportacaoQAcademico::ExportacaoQAcademico(QSqlDatabase academico) : m_db(academico) {}

// The first check that fails gives the message. exporta() does not repeat these checks, so they
// must come before it: a servant with an empty functional row, for example, would be written as a
// professor, because the category is then not "T".
QString ExportacaoQAcademico::verifica(const ServidorExportacao &sv)
{
    if (nulo(sv.usuario, "NOME") || sv.servidor.isEmpty())
        return s("É NECESSÁRIO PESQUISAR UM SERVIDOR PARA A EXPORTAÇÃO");
    if (nulo(sv.servidor, "CODUNIDADE"))
        return s("UNIDADE DE LOTAÇÃO NÃO CADASTRADA");
    if (nulo(sv.usuario, "LOGIN"))
        return s("USUÁRIO SEM LOGIN E/OU EMAIL INSTITUCIONAL");
    if (sv.codDepartamento.isNull())
        return s("O \"CÓDIGO DO DEPARTAMENTO\" NÃO ESTÁ ATUALIZADA NA TABELA DE UNIDADES.");
    return {};
}

namespace {

// ODBC has no session setting for it: each statement carries its own time-out.
void limitaTempo(QSqlQuery &q, bool ehOdbc)
{
#ifdef RH_COM_ODBC
    const QVariant v = q.result()->handle();
    // The QVariant's bytes are read below as an SQLHANDLE, hence the test of driver and size. The
    // handle belongs to the prepared statement, so this function has to run after prepare() and
    // before exec().
    if (!ehOdbc || !v.isValid() || v.metaType().sizeOf() != sizeof(SQLHANDLE))
        return;
    {
        SQLHANDLE h = *static_cast<const SQLHANDLE *>(v.constData());
        if (h)
            SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(tempoLimiteAcademicoS())),
                           SQL_IS_UINTEGER);
    }
#else
    Q_UNUSED(q);
    Q_UNUSED(ehOdbc);
#endif
}

// The academic server's refusals the user can act on, in Portuguese; others keep the
// server's own text.
DbError erroAcademico(const QSqlError &e, const QString &sql)
{
    const DbError d = DbError::de(e, sql);
    const QString c = d.codigo();
    const QString t = d.texto().toLower();
    // Drivers differ in what they report, so both code and wording are tried: 57014 and 55P03 are
    // PostgreSQL's cancelled statement and unavailable lock, HYT the ODBC time-outs. This test
    // precedes the connection one, so "connection timed out" is reported as a time-out.
    if (c == QLatin1String("57014") || c == QLatin1String("55P03") || c.startsWith(QLatin1String("HYT")) ||
        t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("timed out")))
        return DbError(s("O sistema acadêmico não respondeu a tempo: um dos registros pode estar em uso por outro "
                         "usuário. Tente de novo em instantes."),
                       sql, c);
    // Class 08 is the SQLSTATE group of connection failures. By wording, "connection" alone is not
    // enough; "terminat" matches both "terminated" and "terminating".
    if (c.startsWith(QLatin1String("08")) || c == QLatin1String("57P01") || c == QLatin1String("57P02") ||
        (t.contains(QLatin1String("connection")) &&
         (t.contains(QLatin1String("lost")) || t.contains(QLatin1String("closed")) ||
          t.contains(QLatin1String("terminat")))))
        return DbError(s("A conexão com o sistema acadêmico foi perdida; nada foi gravado. Ela será reaberta na "
                         "próxima exportação."),
                       sql, c);
    return d;
}

} // namespace

// Runs one SQL statement, recording its text first so that a failed one is listed too. Values fill
// the ? marks by position. The query comes back before its first row: callers must call next()
// before they read a value.
QSqlQuery ExportacaoQAcademico::roda(const QString &sql, const QVariantList &valores)
{
    m_comandos << sql;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw erroAcademico(q.lastError(), sql);
    limitaTempo(q, m_db.driverName() == QLatin1String("QODBC"));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw erroAcademico(q.lastError(), sql);
    return q;
}

QStringList ExportacaoQAcademico::exportaSemTravar(const ServidorExportacao &sv, int codigoEncontrado)
{
    // A session of its own on a worker thread (a connection belongs to the thread that
    // opened it): while a lock or a slow server holds the statements, the window keeps
    // painting; the user's input waits for the answer.
    static std::atomic_int n{0};
    // Qt registers connections by name, and reusing a name would replace the connection registered
    // under it. The counter gives each call its own name, even from different threads.
    const QString nome = QStringLiteral("rhdesk_qacad_exportacao_%1").arg(++n);
    QStringList mensagens;
    std::exception_ptr erro;
    // The lambda uses this function's locals by reference, which holds because wait() below ends
    // the thread before they go out of scope. An exception leaving the thread function would end
    // the program, so erro carries it out.
    std::unique_ptr<QThread> t(QThread::create([&] {
        try {
            QSqlDatabase db = abreConexaoAcademica(nome);
            ExportacaoQAcademico e(db);
            mensagens = e.exporta(sv, codigoEncontrado);
            db.close();
        } catch (...) {
            erro = std::current_exception();
        }
        // Comes after the try block has destroyed e and db, on failure too, since Qt wants no open
        // copy or query left on a connection that is removed.
        QSqlDatabase::removeDatabase(nome);
    }));
    QEventLoop espera;
    // Connected before start() so that a quick worker is not missed. The signal comes from the
    // other thread, so quit() is queued and still ends a loop entered later.
    QObject::connect(t.get(), &QThread::finished, &espera, &QEventLoop::quit);
    t->start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    t->wait();
    // After wait() the worker no longer touches erro or mensagens. Rethrowing keeps the
    // exception's type, so callers can catch DbError here as well.
    if (erro)
        std::rethrow_exception(erro);
    return mensagens;
}

// NUMMATRIC in the register is ID_FUNCIONARIO in the academic system. The result steers exporta():
// -1 means a first export, with a user to create. A row found with a null COD_PESSOA gives 0 and
// counts as an earlier export.
int ExportacaoQAcademico::exportacaoAnterior(const ServidorExportacao &sv)
{
    const bool tecnico = textoDe(sv.servidor, "CATEGSERVIDOR") == QLatin1String("T");
    QSqlQuery q = roda(tecnico ? s("SELECT COD_PESSOA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = ?")
                               : s("SELECT COD_PESSOA FROM PROFESSORES WHERE ID_FUNCIONARIO = ?"),
                       {textoDe(sv.usuario, "NUMMATRIC")});
    if (!q.next())
        return -1;
    return q.value(0).toInt();
}

// An empty table gives 1; a highest code of 41 gives 42. Names cannot be bound as parameters, so
// they go into the text and must be fixed names from the code.
int ExportacaoQAcademico::proximoCodigo(const QString &tabela, const QString &coluna)
{
    QSqlQuery q = roda(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS NOVO_CODIGO FROM %2").arg(coluna, tabela));
    if (!q.next())
        throw DbError(s("Não foi possível obter o próximo código de %1.").arg(tabela));
    return q.value(0).toInt();
}

// isValid() tells two nulls apart: kNULL is invalid and becomes the word NULL, while a typed null
// is valid and is bound to a ? mark. Columns A = 1, B = kNULL, C = "x" give "(A, B, C) VALUES (?,
// NULL, ?)" with the values 1 and "x".
void ExportacaoQAcademico::insere(const QString &tabela, const Colunas &colunas)
{
    QStringList nomes, marcas;
    QVariantList valores;
    for (const auto &[nome, valor] : colunas) {
        nomes << nome;
        if (!valor.isValid()) {
            marcas << QStringLiteral("NULL");
        } else {
            marcas << QStringLiteral("?");
            valores << valor;
        }
    }
    roda(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
         valores);
}

// Same null rule as insere(). A column left out of the list keeps its stored value, which callers
// use for COD_PESSOA and TIPO_REGIME_TRABALHO.
void ExportacaoQAcademico::atualiza(const QString &tabela, const Colunas &colunas, const QString &chave,
                                    const QVariant &valorChave)
{
    QStringList sets;
    QVariantList valores;
    for (const auto &[nome, valor] : colunas) {
        if (!valor.isValid()) {
            sets << nome + QStringLiteral(" = NULL");
        } else {
            sets << nome + QStringLiteral(" = ?");
            valores << valor;
        }
    }
    // Must be last: the ? of the WHERE clause follows those of SET.
    valores << valorChave;
    roda(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(tabela, sets.join(QStringLiteral(", ")), chave),
         valores);
}

// Returns the person's code, and in nova whether the row was inserted, which decides if an
// existing employee or professor row gets a new COD_PESSOA. One column list serves insert and
// update, so a repeated export also rewrites DT_CADASTRO and the emptied columns.
int ExportacaoQAcademico::gravaPessoa(const ServidorExportacao &sv, int codigoEncontrado, bool *nova)
{
    const QVariantMap &u = sv.usuario;
    const QVariantMap &f = sv.servidor;
    bool existe = false;
    // The person of an earlier export may have been deleted since. A new one is then inserted,
    // where an update would match no row and pass without an error.
    if (codigoEncontrado != -1) {
        QSqlQuery q = roda(s("SELECT COD_PESSOA FROM PESSOAS WHERE COD_PESSOA = ?"), {codigoEncontrado});
        existe = q.next();
    }
    const QString nomeMaiusculo = textoDe(u, "NOME").toUpper();
    const QString semAcento = RetiraAcentos(nomeMaiusculo);
    QString uf = textoDe(f, "ESTADOELEITORAL");
    if (uf.trimmed().isEmpty())
        uf = sv.ufPadrao;
    const QString cpf = mascaraCpf(textoDe(u, "CPF"));
    // The workstation's clock, to the second.
    const QDateTime agora = sv.agora.isValid() ? sv.agora : QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.482 is stored as 10:15:30.
    const QDateTime cadastro(agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    Colunas c = {
        {s("POSSUI_FOTO"), 0},
        {s("DT_CADASTRO"), cadastro},
        {s("COD_ORGAO_EXPEDIDOR"), kNULL},
        {s("COD_NATURALIDADE"), kNULL},
        {s("COD_NACIONALIDADE"), kNULL},
        {s("COD_GRAU_INSTRUCAO"), kNULL},
        {s("COD_ESTADO_CIVIL"), kNULL},
        {s("COD_DISTRITO"), kNULL},
        {s("COD_CIDADE"), kNULL},
        {s("ANO_RESERVISTA"), kNULL},
        {s("SEXO"), texto(valorDe(u, "SEXO"))},
        {s("NOME_PESSOA"), texto(valorDe(u, "NOME"))},
        {s("ZONA_ELE"), texto(valorDe(f, "ZONAELEITORAL"))},
        {s("TITULO_ELE"), texto(valorDe(f, "TITELEITOR"))},
        {s("SECAO_ELE"), texto(valorDe(f, "SECAOELEITORAL"))},
        {s("DATA_TITULO_ELE"), data(valorDe(f, "DTEMISTITELEITORAL"))},
        {s("ESTADO_TITULO_ELE"), texto(uf)},
        {s("TIPO_SANGUINEO"), texto(valorDe(f, "TIPOSANGUINEO"))},
        {s("TEXTO_SEM_ACENTO"), texto(semAcento)},
        {s("TEXTO_ENCODED"), texto(RetiraVogal(semAcento).trimmed())},
        {s("TEL_RESIDENCIAL"), texto(valorDe(u, "FONERES"))},
        {s("CELULAR"), texto(valorDe(u, "CELULAR"))},
        {s("RESERVISTA"), texto(valorDe(f, "CERTMILITAR"))},
        {s("REGIAO_MILITAR"), texto(textoDe(f, "REGMILITAR").left(10))},
        {s("NOME_PAI"), texto(valorDe(u, "PAI"))},
        {s("NOME_MAE"), texto(valorDe(u, "MAE"))},
        {s("IDENTIDADE_NUMERO"), texto(valorDe(u, "IDENTIDADE"))},
        {s("IDENTIDADE_DATA"), data(valorDe(u, "DTEMISSAO"))},
        {s("ESTADO_IDENTIDADE"), texto(valorDe(u, "CODUF_ORGAOEMISSOR"))},
        {s("ENDERECO"), texto(valorDe(u, "ENDERECO"))},
        {s("CEP"), texto(valorDe(u, "CEP"))},
        {s("BAIRRO"), texto(valorDe(u, "BAIRRO"))},
        {s("EMAIL"), texto(valorDe(u, "EMAIL"))},
        {s("COMPLEMENTO"), texto(valorDe(u, "COMPLEMENTO"))},
        {s("DT_NASCIMENTO"), data(valorDe(u, "DTNASC"))},
        // Eleven digits or nothing: a mask of dots over a shorter text is no CPF.
        {s("CPF"), cpf.isEmpty() ? nuloTexto() : QVariant(cpf)},
    };
    if (existe) {
        atualiza(s("PESSOAS"), c, s("COD_PESSOA"), codigoEncontrado);
        *nova = false;
        return codigoEncontrado;
    }
    // The code joins the list just for the insert; an update uses it as the key and does not
    // rewrite it.
    const int codigo = proximoCodigo(s("PESSOAS"), s("COD_PESSOA"));
    c.prepend({s("COD_PESSOA"), codigo});
    insere(s("PESSOAS"), c);
    *nova = true;
    return codigo;
}

// Looks the row up again by registration number, because codigoEncontrado is the code of the
// person and not the COD_FUNCIONARIO the update needs.
QString ExportacaoQAcademico::gravaFuncionario(const ServidorExportacao &sv, int codigoEncontrado, int pessoa,
                                               bool pessoaNova)
{
    const QString matricula = textoDe(sv.usuario, "NUMMATRIC");
    Colunas c = {
        {s("SIT_FUNCIONARIO"), s("A")},
        {s("TIPO_REGIME_TRABALHO"), 2},
        {s("TIPO_MODALIDADE_CONTRATACAO"), 1},
        {s("ID_FUNCIONARIO"), matricula},
        {s("COD_INSTITUICAO"), inteiro(sv.codInstituicao)},
        {s("CARGO"), texto(sv.cargo)},
        {s("DT_ADMISSAO"), data(valorDe(sv.servidor, "DTADMISSAO"))},
        {s("NOME_USUAL"), texto(primeiroNome(textoDe(sv.usuario, "NOME")))},
    };
    // Stays null on a first export or when the row is gone; both lead to the insert.
    QVariant chave;
    if (codigoEncontrado != -1) {
        QSqlQuery q = roda(s("SELECT COD_FUNCIONARIO FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = ?"), {matricula});
        if (q.next())
            chave = q.value(0);
    }
    if (!chave.isNull()) {
        // A person written anew (the old one was gone) is the one the row points to.
        if (pessoaNova)
            c.prepend({s("COD_PESSOA"), pessoa});
        atualiza(s("FUNCIONARIOS"), c, s("COD_FUNCIONARIO"), chave);
    } else {
        const int codigo = proximoCodigo(s("FUNCIONARIOS"), s("COD_FUNCIONARIO"));
        c.prepend({s("COD_PESSOA"), pessoa});
        c.prepend({s("COD_FUNCIONARIO"), codigo});
        insere(s("FUNCIONARIOS"), c);
    }
    return s("EXPORTAÇÃO DO FUNCIONÁRIO BEM SUCEDIDA!");
}

QString ExportacaoQAcademico::gravaProfessor(const ServidorExportacao &sv, int codigoEncontrado, int pessoa,
                                             bool pessoaNova)
{
    const QVariantMap &f = sv.servidor;
    const QString matricula = textoDe(sv.usuario, "NUMMATRIC");
    Colunas c = {
        {s("SIT_PROFESSOR"), 1},
        {s("EAD"), 0},
        {s("TIPO_USUARIO_BIBLIOTECA"), 0},
    };
    // kNULL makes these literal NULLs, so an update clears what the columns held.
    for (const char *vazia : {"TIPO_VINCULO", "SERIE_CTPS", "RAMAL", "OBSERVACOES_SITUACAO", "OBSERVACOES",
                              "NOME_INSTITUICAO_PROF_CONVIDADO", "ESPACO_MATERIAL_AULA", "DT_INICIO_CONTRATO", "CTPS",
                              "COR", "COD_EAD_POLO", "COD_BANCO", "COD_AGENCIA"})
        c.append({QString::fromLatin1(vazia), kNULL});
    c.append({s("COD_CRACHA"), matricula});
    c.append({s("ID_FUNCIONARIO"), matricula});
    c.append({s("COD_INSTITUICAO"), inteiro(sv.codInstituicao)});
    c.append({s("COD_DEPARTAMENTO"), inteiro(sv.codDepartamento)});
    // Workloads without a code of their own (25 hours) leave the column as it is.
    static const QHash<int, int> regimes = {{20, 0}, {30, 3}, {40, 2}, {99, 1}};
    // 40 hours give 2 and 20 give 0. contains() is needed because value() alone would return 0 for
    // an unknown workload, the same code as 20 hours. On an insert, a column left out takes its
    // database default.
    const QVariant carga = valorDe(f, "CARGAHORARIA");
    if (!carga.isNull() && regimes.contains(carga.toInt()))
        c.append({s("TIPO_REGIME_TRABALHO"), regimes.value(carga.toInt())});
    c.append({s("TIPO_MODALIDADE_CONTRATACAO"), textoDe(f, "CATEGSERVIDOR") == QLatin1String("P") ? 1 : 3});
    static const QHash<int, int> titulos = {{5, 1}, {6, 3}, {7, 5}, {8, 7}, {9, 2}, {10, 8}};
    // Unlike the workload, a code outside the table is written as null and replaces the stored
    // value: 9 gives 2, 4 gives null.
    const QVariant escolaridade = valorDe(f, "CODESCOLARIDADE");
    c.append({s("TITULARIDADE"), !escolaridade.isNull() && titulos.contains(escolaridade.toInt())
                                     ? QVariant(titulos.value(escolaridade.toInt()))
                                     : nuloInteiro()});
    c.append({s("PIS_PASEP"), texto(valorDe(f, "PISPASEP"))});
    c.append({s("NOME_USUAL"), texto(primeiroNome(textoDe(sv.usuario, "NOME")))});
    c.append({s("DT_TERMINO_CONTRATO"), data(valorDe(f, "DTSAIDA"))});
    c.append({s("DT_ADMISSAO"), data(valorDe(f, "DTADMISSAO"))});
    c.append({s("CONTA_CORRENTE"), texto(valorDe(f, "CONTA"))});

    QVariant chave;
    if (codigoEncontrado != -1) {
        QSqlQuery q = roda(s("SELECT COD_PROFESSOR FROM PROFESSORES WHERE ID_FUNCIONARIO = ?"), {matricula});
        if (q.next())
            chave = q.value(0);
    }
    if (!chave.isNull()) {
        if (pessoaNova)
            c.prepend({s("COD_PESSOA"), pessoa});
        atualiza(s("PROFESSORES"), c, s("COD_PROFESSOR"), chave);
    } else {
        const int codigo = proximoCodigo(s("PROFESSORES"), s("COD_PROFESSOR"));
        c.prepend({s("COD_PESSOA"), pessoa});
        c.prepend({s("COD_PROFESSOR"), codigo});
        insere(s("PROFESSORES"), c);
    }
    return s("EXPORTAÇÃO DO PROFESSOR BEM SUCEDIDA!");
}

// Returns an empty text when the login already exists; that row is left untouched and exporta()
// adds no message.
QString ExportacaoQAcademico::gravaUsuario(const ServidorExportacao &sv, int pessoa)
{
    // One normalised form serves the search, LOGIN and LOGIN_AD: " Far.9" becomes "far.9" and
    // "uid=far.9,ou=People".
    const QString login = textoDe(sv.usuario, "LOGIN").trimmed().toLower();
    // Logins differ only in case for nobody: an existing "Far.9" is the user "far.9", on a
    // server with a case-sensitive collation too.
    QSqlQuery q = roda(s("SELECT LOGIN FROM FW_USUARIOS WHERE LOWER(LOGIN) = ?"), {login});
    if (q.next())
        return {};
    // The date sets the year and the term written below: 30 June gives term 1, 1 July term 2.
    const QDate hoje = sv.dataServidor.isValid() ? sv.dataServidor : QDate::currentDate();
    insere(s("FW_USUARIOS"),
           {
               {s("LOGIN"), login},
               {s("SENHA"), sv.senhaPadrao},
               {s("NOME_USUARIO"), FormatarNome(textoDe(sv.usuario, "NOME").trimmed()) + s(" (") +
                                       textoDe(sv.usuario, "NUMMATRIC") + s(")")},
               {s("__ANO_LET_CORRENTE"), hoje.year()},
               {s("__PERIODO_LET_CORRENTE"), hoje.month() <= 6 ? 1 : 2},
               {s("__COD_INSTITUICAO_CORRENTE"), inteiro(sv.codInstituicao)},
               {s("__COD_PESSOA"), QString::number(pessoa)},
               {s("TEMPO_LOGOFF"), 20},
               {s("DESC_MODULO_DEFAULT"), s("CONFIGURAÇÃO")},
               {s("DUPLO_CLIQUE_EDITAR"), 0},
               {s("__COD_BIBLIOTECA_CORRENTE"), 1},
               {s("OCULTAR_AO_MINIMIZAR"), 0},
               {s("LOGIN_AD"), s("uid=") + login + s(",ou=People")},
               {s("COD_DOMINIO"), 1},
           });
    return s("USUÁRIO CRIADO COM SUCESSO NO QACADEMICO!");
}

QStringList ExportacaoQAcademico::exporta(const ServidorExportacao &sv, int codigoEncontrado)
{
    // Tested before the transaction opens, so there is nothing to undo. A repeated export creates
    // no user and needs no password.
    if (codigoEncontrado == -1 && sv.senhaPadrao.trimmed().isEmpty())
        throw DbError(s("A senha inicial dos usuários do Q-Acadêmico (QACAD_DEFAULT_PASSWORD) não está definida "
                        "no arquivo de senhas."));
    // The person is written first because the later rows carry its code. Sharing one transaction,
    // a failure in those rows leaves no person behind on its own.
    if (!m_db.transaction())
        throw erroAcademico(m_db.lastError(), QStringLiteral("BEGIN"));
    QStringList mensagens;
    try {
        bool pessoaNova = false;
        const int pessoa = gravaPessoa(sv, codigoEncontrado, &pessoaNova);
        if (textoDe(sv.servidor, "CATEGSERVIDOR") == QLatin1String("T"))
            mensagens << gravaFuncionario(sv, codigoEncontrado, pessoa, pessoaNova);
        else
            mensagens << gravaProfessor(sv, codigoEncontrado, pessoa, pessoaNova);
        if (codigoEncontrado == -1) {
            const QString m = gravaUsuario(sv, pessoa);
            if (!m.isEmpty())
                mensagens << m;
        }
        // Inside the try block, so a failed commit is rolled back too. The success messages reach
        // the caller only once it has gone through.
        if (!m_db.commit())
            throw erroAcademico(m_db.lastError(), QStringLiteral("COMMIT"));
    } catch (...) {
        m_db.rollback();
        throw;
    }
    return mensagens;
}

} // namespace rh
