/*
 * Runs against a live PostgreSQL test database and checks what the program relies on there: the
 * columns of the views, the code functions, the stored procedures, generated keys, foreign keys
 * and the one-row-in-force rules. A test usually inserts its own servant through novoServidor,
 * writes further rows with rhtest::exec, then reads the result back with run or rhtest::scalar and
 * compares it. Statements that must be refused go through run, which hands back the failed query
 * so that its error can be examined. A second named connection plays the other user wherever
 * concurrency matters. Rows are not cleaned up in general, so registration numbers and keys have
 * to differ between tests that share the database.
 */
#include "support/testdb.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Values are bound by position, so params must follow the order of the question marks. The two
// failures are treated differently: a statement that cannot be prepared ends the whole test
// program, while one that fails on execution comes back to the caller with its error set. The
// default connection is evaluated anew at each call.
QSqlQuery run(const QString &sql, const QVariantList &params = {}, const QSqlDatabase &db = rhtest::database())
{
    QSqlQuery q(db);
    // A statement that does not prepare is a mistake in the test or a gap in the schema, not a
    // refusal under test, so there is nothing useful for the caller to check.
    if (!q.prepare(sql))
        qFatal("prepare failed: %s -> %s", qPrintable(sql), qPrintable(q.lastError().databaseText()));
    for (const QVariant &p : params)
        q.addBindValue(p);
    // Only a warning, because several tests send statements the database must refuse and then
    // inspect lastError. Such expected refusals therefore show up in the test log too.
    if (!q.exec())
        qWarning("exec failed: %s -> %s", qPrintable(sql), qPrintable(q.lastError().databaseText()));
    return q;
}

// Turns a space-separated column list into a set in upper case. PostgreSQL reports unquoted names
// in lower case, so both sides of a comparison are folded the same way. Order and repeated blanks
// do not matter, and a name written twice in the list counts once.
QSet<QString> words(const QString &list)
{
    QSet<QString> out;
    for (const QString &w : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.insert(w.toUpper());
    return out;
}

// Inserts a servant the way the servant window does: the person row first (key
// from the database), then the functional row with that key. Returns the key.
int novoServidor(int matricula, const QString &nome, const QSqlDatabase &db = rhtest::database())
{
    // VIAATUAL starts at 1, which is why the first new card copy in newCardCopyRaisesViaAtual has
    // to be number 2. The servant is active ('A') and of category 'P' until a test changes it.
    QSqlQuery p = run(QStringLiteral("INSERT INTO ZENT_USUARIOS (CATEGORIA, NUMMATRIC, NOME, VIAATUAL) "
                                     "VALUES ('S', ?, ?, 1) RETURNING CODUSUARIO"),
                      {matricula, nome}, db);
    // A refused insert gives no row, for example when the registration number is already taken,
    // and the caller gets -1. Database keys are positive, so callers test for a key above 0.
    if (!p.next())
        return -1;
    const int key = p.value(0).toInt();
    QSqlQuery s = run(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CATEGSERVIDOR) "
                                     "VALUES (?, 'A', 'P')"),
                      {key}, db);
    // If the second insert fails the result is also -1, but the person row stays unless the caller
    // has a transaction open on db and rolls it back.
    return s.lastError().isValid() ? -1 : key;
}

} // namespace

// Every view answers SELECT * with exactly the columns the windows and reports read.
class TstViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One data row per view, with the full column list as one string. A column added to or dropped
    // from a view has to be changed here as well, since columns() accepts neither missing nor
    // extra names.
    void columns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("expected");
        // Shared by the two servant views, so they are held to the same columns and a query
        // written for one finds the same names in the other.
        const QString servidores = QStringLiteral(
            "CODUSUARIO CATEGORIA NUMMATRIC NOME BAIRRO CIDADE ESTADO CEP FONERES CELULAR SEXO DTNASC CIDADENASC "
            "NACIONALIDADE IDENTIDADE DTEMISSAO CPF CARTTRAB SERIETRAB VIAATUAL PASSWORD SENHA DTSENHA MAE PAI EMAIL "
            "EMAIL_ALTERNATIVO ENDERECO ESTADONASC ORGAOEMISSOR ESTADOCIVIL MESNASC NACIONALIDADE_DESC NOMEPAIS "
            "CODPAIS_MEC CODMUNIC_MEC DTADMISSAO DTADM_SERVPUBL_FED BANCO AGENCIA CONTA PISPASEP DTPIS BANCOPIS "
            "CIDADEPIS ESTADOPIS CERTMILITAR SERIEMILITAR REGMILITAR CATEGMILITAR TITELEITOR ZONAELEITORAL "
            "SECAOELEITORAL CIDADEELEITORAL ESTADOELEITORAL DTEMISTITELEITORAL CATEGSERVIDOR NUMREGFISCAL ORGAOFISCAL "
            "DATAFISCAL LOCALFISCAL ESTADOFISCAL DEDICEXCLUSIVA SENHALANCNOTAS DTSENHALANCNOTAS SENHALANCCONTEUDOS "
            "DTSENHALANCCONTEUDOS SITUACAO CONJUGE DATACASAMENTO ESTADOCASAMENTO TIPOSANGUINEO CODESCOLARIDADE "
            "CODUNIDADE CODCARGO CLASSE PADRAO NIVEL DTULTIMOCARGO DTPRORROGACONTRATO DTLIMITEVIGENCIA DTSAIDA "
            "CODPLANOSAUDE QTD_DEPENDENTES DTPOSSE CARGAHORARIA CATEGORIASERVIDOR CATEG SITUACAOSERVIDOR ESCOLARIDADE "
            "UNIDADE CIDADE_UNIDADE DESCRCARGO CODSETOR NOMESETOR IDENTSETOR IDADE NOME_LOGRADOURO NOMEPLANO");
        QTest::newRow("ZENT_VW_SERVIDORES") << QStringLiteral("ZENT_VW_SERVIDORES") << servidores;
        QTest::newRow("ZENT_VW_SERVIDORES_COM_PENS") << QStringLiteral("ZENT_VW_SERVIDORES_COM_PENS") << servidores;
        QTest::newRow("RECH_VW_SERVIDORES") << QStringLiteral("RECH_VW_SERVIDORES")
                                            << QStringLiteral("CODUSUARIO NUMMATRIC NOME");
        QTest::newRow("ZENT_VW_DEPENDENTES")
            << QStringLiteral("ZENT_VW_DEPENDENTES")
            << QStringLiteral("NUMMATRIC NOME ENDERECO BAIRRO CIDADE ESTADO CEP CATEGSERVIDOR SITUACAO SEXO CODUNIDADE "
                              "NOMEDEPENDENTE DATANASCIMENTO MESNASC IDADE GRAUPARENTESCO GRAU DEPIMPOSTORENDA DTADMISSAO");
        QTest::newRow("RECH_VW_ESCOLARSERVIDORES")
            << QStringLiteral("RECH_VW_ESCOLARSERVIDORES")
            << QStringLiteral("CODESCOLARSERVIDOR CODSERVIDOR CODESCOLARIDADE CODCIDADE CODAREACNPQ CODAREAOCDE CODIES "
                              "CODPAIS ESCOLARIDADE ORDEM DATA NOME_CIDADE NOME_PAIS CIDADE_ESTRANGEIRA UF_ESTRANGEIRA "
                              "AREA_CNPQ CODIGOAREAOCDE NOME_INSTITUICAO SIGLA_INSTITUICAO TIPO_INSTITUICAO "
                              "DT_INICIOTITULACAO DT_TERMINOTITULACAO DT_OBTENCAOTITULACAO RECONHECIDO_CAPES "
                              "VERSAOREGISTRO");
        QTest::newRow("ZENT_VW_SETORES")
            << QStringLiteral("ZENT_VW_SETORES")
            << QStringLiteral("CODSETOR IDENTSETOR DESCRICAO DATAINCLUSAO DATAEXCLUSAO SITUACAO NIVEL SALA RAMAL "
                              "PERTENCE EMAIL DESCRICAO2 CODSETORSUBOR DENOMINACAO CODFUNCAO CODUNIDADE UNIDADE RESP1 "
                              "PORTARIA");
        QTest::newRow("RECH_VW_LOTACOES")
            << QStringLiteral("RECH_VW_LOTACOES")
            << QStringLiteral("CODLOTACAO CODSERVIDOR NOMESERVIDOR MATRICULA ENDERECO BAIRRO CIDADE ESTADO CEP "
                              "ESTADOCIVIL DTNASCIMENTO CPF TELEFONE IDENTIDADE ORGAOEMISSOR NATURALIDADE CODSETOR "
                              "NOMESETOR DATAINICIO DATAFINAL SITUACAO NRPORTARIA DTPORTARIA DTADMISSAO RAMAL SALA "
                              "EMAIL EMAIL_ALTERNATIVO SITUACAO_SERVIDOR");
        QTest::newRow("RECH_VW_RESPONSAVEIS")
            << QStringLiteral("RECH_VW_RESPONSAVEIS")
            << QStringLiteral("CODRESPONSAVEL CODSERVIDOR NOMESERVIDOR MATRICULA ENDERECO BAIRRO CIDADE ESTADO CEP "
                              "ESTADOCIVIL DTNASCIMENTO CPF TELEFONE IDENTIDADE ORGAOEMISSOR NATURALIDADE "
                              "UNIDADEESCOLAR CODSETOR NOMESETOR DENOMINACAO NIVEL DATAINCLUSAO DATAEXCLUSAO SITUACAO "
                              "NUMPORTARIA DATAPORTARIA RAMAL SALA CODFUNCAO CODUNIDADE");
        QTest::newRow("RECH_VW_RESPONSAVEIS_SEMFILTRO")
            << QStringLiteral("RECH_VW_RESPONSAVEIS_SEMFILTRO")
            << QStringLiteral("CODRESPONSAVEL CODSERVIDOR NOMESERVIDOR MATRICULA CODSETOR NOMESETOR UNIDADEESCOLAR "
                              "DENOMINACAO NIVEL DATAINCLUSAO DATAEXCLUSAO SITUACAO NUMPORTARIA DATAPORTARIA");
        QTest::newRow("RECH_VW_HISTORICOCHEFIAS")
            << QStringLiteral("RECH_VW_HISTORICOCHEFIAS")
            << QStringLiteral("CODRESPONSAVEL CODSETOR CODUSUARIO NOMESERVIDOR NUMMATRIC SETOR DENOMINACAO CODFUNCAO "
                              "RAMAL SALA ENDERECO BAIRRO CIDADE ESTADO CEP ESTADOCIVIL DTNASC CPF FONERES IDENTIDADE "
                              "ORGAOEMISSOR CIDADENASC NUMPORTARIA DATAPORTARIA DATAINCLUSAO DATAEXCLUSAO SITUACAO "
                              "NUMPORTARIASAIDA DATAPORTARIASAIDA SIGLA CODUNIDADE");
        QTest::newRow("RECH_VW_REMESSASPROCEDIMENTOS")
            << QStringLiteral("RECH_VW_REMESSASPROCEDIMENTOS")
            << QStringLiteral("CODREMESSA CODUSUARIO CODPROCEDIMENTO NOME DESREMESSA DESPROCEDIMENTO");
        // The one-column table lets "SELECT expression FROM DUAL" work, the form TstFuncoes::words
        // uses for its calls.
        QTest::newRow("DUAL") << QStringLiteral("DUAL") << QStringLiteral("DUMMY");
    }
    // Reads the column names from the result's metadata and not from a row, so the check also
    // works on a view that has no data yet.
    void columns()
    {
        QFETCH(QString, view);
        QFETCH(QString, expected);
        QSqlQuery q = run(QStringLiteral("SELECT * FROM %1").arg(view));
        // isActive is true after any successful execution, even with zero rows, whereas next()
        // would wrongly reject an empty view.
        QVERIFY2(q.isActive(), qPrintable(q.lastError().databaseText()));
        QSet<QString> got;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            got.insert(rec.fieldName(i).toUpper());
        // A repeated name collapses in the set. Three fields with two distinct names would give 3
        // against 2 and fail here, where the set comparison below would not notice.
        QCOMPARE(rec.count(), got.size()); // no column twice
        const QSet<QString> want = words(expected);
        // The two set differences go into the message: want minus got is what the view lacks, got
        // minus want is what it has in excess. Both are empty when the sets are equal.
        QVERIFY2(got == want, qPrintable(QStringLiteral("missing: %1; extra: %2")
                                             .arg(QStringList((want - got).values()).join(QLatin1Char(' ')),
                                                  QStringList((got - want).values()).join(QLatin1Char(' ')))));
    }

    // The servant view names the codes of a servant and shows the current sector only.
    void servantViewJoinsNamesAndCurrentSector()
    {
        // The servant begins with the values novoServidor gives; the updates below then set codes
        // whose readable text is known, so each joined or computed column can be compared with a
        // literal.
        const int cod = novoServidor(1234567, QStringLiteral("JOÃO DA SILVA"));
        QVERIFY(cod > 0);
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, CIDADE) "
                                    "VALUES (1, 'CAMPUS UM', 'UM', 'CURITIBA')"));
        // Two sectors are needed so that the view has a wrong one to pick: 10 belongs to the
        // closed assignment and 11 to the open one.
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, IDENTSETOR, SITUACAO, CODUNIDADE) "
                                    "VALUES (10, 'ANTIGO', 'ANT', 'ATIVO', 1), (11, 'ATUAL', 'ATU', 'ATIVO', 1)"));
        // Each value feeds one derived column: the address and its complement are joined with " -
        // ", code 2 becomes "Casado", the birth date gives month 5, country 56 gives "BRASIL", and
        // 'SSP' with 'PR' becomes "SSP/PR".
        rhtest::exec(QStringLiteral("UPDATE ZENT_USUARIOS SET ENDERECO = 'RUA A, 1', COMPLEMENTO = 'APTO 2', "
                                    "ESTADOCIVIL = 2, DTNASC = DATE '1980-05-17', CODPAIS = 56, ORGAOEMISSOR = 'SSP', "
                                    "CODUF_ORGAOEMISSOR = 'PR' WHERE CODUSUARIO = %1").arg(cod));
        // The stored 99 is not a number to show as it stands: the view must turn it into
        // "DEDICAÇÃO EXCLUSIVA". Category 'T' replaces the 'P' given at insertion, so the text
        // checked below comes from this update.
        rhtest::exec(QStringLiteral("UPDATE ZENT_SERVIDORES SET CODUNIDADE = 1, CARGAHORARIA = 99, CATEGSERVIDOR = 'T' "
                                    "WHERE CODSERVIDOR = %1").arg(cod));
        // The old assignment ends on the day the new one starts, 2015-01-01, so the pair touches
        // without a gap. Only the second has no end date and situation 'A', and that is the row
        // the view must take its sector from.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO) "
                                    "VALUES (%1, 10, DATE '2010-01-01', DATE '2015-01-01', 'I'), "
                                    "       (%1, 11, DATE '2015-01-01', NULL, 'A')").arg(cod));
        QSqlQuery q = run(QStringLiteral("SELECT * FROM ZENT_VW_SERVIDORES WHERE CODUSUARIO = ?"), {cod});
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("ENDERECO")).toString(), QStringLiteral("RUA A, 1 - APTO 2"));
        QCOMPARE(q.value(QStringLiteral("ESTADOCIVIL")).toString(), QStringLiteral("Casado"));
        QCOMPARE(q.value(QStringLiteral("MESNASC")).toInt(), 5);
        QCOMPARE(q.value(QStringLiteral("NOMEPAIS")).toString(), QStringLiteral("BRASIL"));
        QCOMPARE(q.value(QStringLiteral("ORGAOEMISSOR")).toString(), QStringLiteral("SSP/PR"));
        QCOMPARE(q.value(QStringLiteral("CATEGORIASERVIDOR")).toString(), QStringLiteral("TÉCNICO ADMINISTRATIVO"));
        QCOMPARE(q.value(QStringLiteral("SITUACAOSERVIDOR")).toString(), QStringLiteral("ATIVO"));
        QCOMPARE(q.value(QStringLiteral("CARGAHORARIA")).toString(), QStringLiteral("DEDICAÇÃO EXCLUSIVA"));
        QCOMPARE(q.value(QStringLiteral("UNIDADE")).toString(), QStringLiteral("UM"));
        QCOMPARE(q.value(QStringLiteral("CODSETOR")).toInt(), 11);
        QCOMPARE(q.value(QStringLiteral("NOMESETOR")).toString(), QStringLiteral("ATUAL"));
        // The age depends on the day the test runs, so the database works out the expected value
        // too. For this birth date it would be 44 on 16 May 2025 and 45 one day later; a fixed
        // number would stop matching within a year.
        const int idade = rhtest::scalar(QStringLiteral(
            "SELECT date_part('year', age(CURRENT_DATE, DATE '1980-05-17'))::int")).toInt();
        QCOMPARE(q.value(QStringLiteral("IDADE")).toInt(), idade);
        QVERIFY(!q.next()); // the closed assignment adds no second row
    }

    // The report lists' view holds every servant, pension instituters included, and
    // never a pensioner: a pensioner "Inativo" must not count as a retired servant.
    void pensionersAreNeverServants()
    {
        // Situation 'B' is the one the code function words as "INSTITUIDOR PENSÃO". This servant
        // must stay in both views while the pensioners attached to the same key stay out.
        const int instituidor = novoServidor(7654321, QStringLiteral("ANTÔNIO INSTITUIDOR"));
        rhtest::exec(QStringLiteral("UPDATE ZENT_SERVIDORES SET SITUACAO = 'B' WHERE CODSERVIDOR = %1").arg(instituidor));
        const int aposentado = novoServidor(7654322, QStringLiteral("BEATRIZ APOSENTADA"));
        rhtest::exec(QStringLiteral("UPDATE ZENT_SERVIDORES SET SITUACAO = 'I' WHERE CODSERVIDOR = %1").arg(aposentado));
        // Both pensioners carry the servant's own CODUSUARIO, so a view that joined pensioners by
        // that key would bring them in. Their registration numbers and the common surname give the
        // check below two ways to spot them.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, SITUACAO) VALUES "
                                    "(%1, 9100001, 'MARIA PENSIONISTA', 'Ativo'), "
                                    "(%1, 9100002, 'PEDRO PENSIONISTA', 'Inativo')").arg(instituidor));
        for (const char *v : {"ZENT_VW_SERVIDORES", "ZENT_VW_SERVIDORES_COM_PENS"}) {
            const QString view = QString::fromLatin1(v);
            // The percent sign in '%PENSIONISTA' is followed by a letter, so QString::arg leaves
            // it alone and replaces only %1 with the view name.
            QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NUMMATRIC IN (9100001, 9100002) "
                                                   "OR NOME LIKE '%PENSIONISTA'").arg(view)).toInt(), 0);
            QCOMPARE(rhtest::scalar(QStringLiteral("SELECT SITUACAOSERVIDOR FROM %1 WHERE NUMMATRIC = 7654321")
                                        .arg(view)).toString(),
                     QStringLiteral("INSTITUIDOR PENSÃO"));
            // Collects every name with situation 'I', so the text matches only if the retired
            // servant is the sole one. The inactive pensioner would appear as a second name, and
            // so would a servant another test left in situation 'I' in the same database.
            QCOMPARE(rhtest::scalar(QStringLiteral("SELECT string_agg(NOME, ',') FROM %1 WHERE SITUACAO = 'I'")
                                        .arg(view)).toString(),
                     QStringLiteral("BEATRIZ APOSENTADA"));
        }
        // Every servant is there, once.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_VW_SERVIDORES_COM_PENS")).toInt(),
                 rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s "
                                               "ON s.CODSERVIDOR = u.CODUSUARIO")).toInt());
    }
};

// The three code functions turn a code into its words; unknown codes give null.
class TstFuncoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds a call as SQL text and the words it must return. An empty QVariant stands for
    // null and is used both for codes without a meaning, such as 8, 'X' and 'Z', and for a null
    // argument.
    void words_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("estado civil 1") << QStringLiteral("ZENT_FuncEstadoCivil(1)") << QVariant(QStringLiteral("Solteiro"));
        QTest::newRow("estado civil 3") << QStringLiteral("ZENT_FuncEstadoCivil(3)")
                                        << QVariant(QStringLiteral("Separado Judicialmente"));
        QTest::newRow("estado civil 5") << QStringLiteral("ZENT_FuncEstadoCivil(5)") << QVariant(QStringLiteral("Viúvo"));
        QTest::newRow("estado civil 7") << QStringLiteral("ZENT_FuncEstadoCivil(7)")
                                        << QVariant(QStringLiteral("Não Informado"));
        QTest::newRow("estado civil 8") << QStringLiteral("ZENT_FuncEstadoCivil(8)") << QVariant();
        QTest::newRow("estado civil null") << QStringLiteral("ZENT_FuncEstadoCivil(NULL)") << QVariant();
        QTest::newRow("categoria P") << QStringLiteral("ZENT_FuncCategoriaServidor('P')")
                                     << QVariant(QStringLiteral("PROFESSOR"));
        QTest::newRow("categoria T") << QStringLiteral("ZENT_FuncCategoriaServidor('T')")
                                     << QVariant(QStringLiteral("TÉCNICO ADMINISTRATIVO"));
        QTest::newRow("categoria S") << QStringLiteral("ZENT_FuncCategoriaServidor('S')")
                                     << QVariant(QStringLiteral("PROFESSOR SUBSTITUTO"));
        QTest::newRow("categoria R") << QStringLiteral("ZENT_FuncCategoriaServidor('R')")
                                     << QVariant(QStringLiteral("PROFESSOR TEMPORÁRIO"));
        QTest::newRow("categoria X") << QStringLiteral("ZENT_FuncCategoriaServidor('X')") << QVariant();
        QTest::newRow("situação A") << QStringLiteral("ZENT_FuncSituaServidor('A')") << QVariant(QStringLiteral("ATIVO"));
        QTest::newRow("situação B") << QStringLiteral("ZENT_FuncSituaServidor('B')")
                                    << QVariant(QStringLiteral("INSTITUIDOR PENSÃO"));
        QTest::newRow("situação Z") << QStringLiteral("ZENT_FuncSituaServidor('Z')") << QVariant();
    }
    // The call is pasted into the statement and not bound, because it is an expression with a
    // function name and not a value.
    void words()
    {
        QFETCH(QString, call);
        QFETCH(QVariant, expected);
        QSqlQuery q = run(QStringLiteral("SELECT %1 FROM DUAL").arg(call));
        QVERIFY2(q.next(), qPrintable(q.lastError().databaseText()));
        // toString() turns null into an empty string, so comparing text alone would let a function
        // that returns '' pass for one that returns null. The null cases are therefore checked
        // with isNull.
        if (expected.isNull())
            QVERIFY(q.value(0).isNull());
        else
            QCOMPARE(q.value(0).toString(), expected.toString());
    }

    // Descriptions copied into MOTIVOSAIDA must fit it, and every code the
    // program gives a meaning to must be present.
    void situationsFitTheLeavingReason()
    {
        // The code is also the failure message, so a missing row is named directly. The loop
        // includes every code used in the length check below.
        for (const char *c : {"A", "B", "T", "7", "8", "R", "3", "S", "I", "Q", "C", "E", "F", "H"}) {
            QSqlQuery q = run(QStringLiteral("SELECT DESCRICAO FROM RECH_SITUACAOSERVIDORES WHERE CODSITUACAO = ?"),
                              {QString::fromLatin1(c)});
            QVERIFY2(q.next(), c);
        }
        // max() returns one row even when nothing matches, with null that toInt() reads as 0 and
        // that would pass the limit. The loop above rules this out by proving that these eight
        // codes exist.
        QSqlQuery m = run(QStringLiteral("SELECT max(length(DESCRICAO)) FROM RECH_SITUACAOSERVIDORES "
                                         "WHERE CODSITUACAO IN ('I','Q','C','E','S','3','F','H')"));
        QVERIFY(m.next());
        // PostgreSQL's length() counts characters and not bytes, so an accented letter counts
        // once. A description of 19 characters passes and one of 20 fails.
        QVERIFY(m.value(0).toInt() <= 19);
    }

    // Pins rows that are addressed by a literal key. The schooling tests pass country 56 and city
    // 5600 and expect "CURITIBA" back from the view, so a change of these keys breaks them as
    // well.
    void fixedReferenceRows()
    {
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT NOME FROM GER_PAISES WHERE CODPAIS = 56")).toString(),
                 QStringLiteral("BRASIL"));
        // 5638 is the place of every foreigner and every schooling abroad: never a real city.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT CIDADE || '/' || SIGLAESTADO FROM GER_CIDADES "
                                               "WHERE CODCIDADES = 5638")).toString(),
                 QStringLiteral("EXTERIOR/--"));
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT CIDADE || '/' || SIGLAESTADO FROM GER_CIDADES "
                                               "WHERE CODCIDADES = 5600")).toString(),
                 QStringLiteral("CURITIBA/PR"));
        // Comparing one sorted string finds a missing, an added or a doubled state in a single
        // step. The ORDER BY inside string_agg is required, since without it the order of the
        // joined values is not defined. The '--' entry is left out here and counted on its own
        // below.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT string_agg(SIGLAESTADO, ',' ORDER BY SIGLAESTADO) "
                                               "FROM GER_ESTADOS WHERE SIGLAESTADO <> '--'")).toString(),
                 QStringLiteral("AC,AL,AM,AP,BA,CE,DF,ES,FN,GO,MA,MG,MS,MT,PA,PB,PE,PI,PR,RJ,RN,RO,RR,RS,SC,SE,SP,TO"));
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM GER_ESTADOS WHERE SIGLAESTADO = '--'")).toInt(), 1);
        // The count is 7 only when none of the seven listed codes is absent, given one row per
        // code. Codes 5, 8 and 24 among them are used by the schooling tests.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_ESCOLARIDADES "
                                               "WHERE CODESCOLARIDADE IN (5,6,7,8,9,10,24)")).toInt(), 7);
    }
};

// The schooling procedure and the ID card copy procedure.
class TstProcedimentos : public QObject
{
    Q_OBJECT
    static QString escolar()
    {
        // Nineteen parameters, in the same order as the list built by args(). The casts give each
        // one a type even when the value bound is null, so the server can match the call to the
        // function's parameters.
        return QStringLiteral(
            "SELECT RECH_PROC_ESCOLARSERVIDORES(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), "
            "CAST(? AS varchar), CAST(? AS integer), CAST(? AS varchar), CAST(? AS integer), CAST(? AS integer), "
            "CAST(? AS integer), CAST(? AS timestamp), CAST(? AS timestamp), CAST(? AS timestamp), CAST(? AS varchar), "
            "CAST(? AS varchar), CAST(? AS integer), CAST(? AS integer), CAST(? AS varchar), CAST(? AS varchar), "
            "CAST(? AS varchar))");
    }
    // The same with the version read as a last argument.
    static QString escolarComVersao()
    {
        // Removes the closing parenthesis of the call and adds a twentieth parameter before
        // closing it again. This holds only while the text from escolar() ends in exactly that
        // parenthesis, with nothing after it.
        QString sql = escolar();
        sql.chop(1);
        return sql + QStringLiteral(", CAST(? AS varchar))");
    }
    // Builds the nineteen values for escolar() in its parameter order. The seventh is the action:
    // the tests use 1 to insert, 2 to update and 3 to delete. City, area, dates, acronym, country
    // and institution type are fixed, so the callers vary only what they compare.
    static QVariantList args(const QVariant &key, int servidor, int nivel, const QString &instituicao, int action,
                             const QVariant &cnpq, const QVariant &ocde)
    {
        // A default QVariant is bound as SQL null. It fills the positions these tests do not
        // exercise.
        const QVariant nulo;
        return {key, servidor, nivel, instituicao, 5600, QStringLiteral("ROBÓTICA"), action, nulo, cnpq,
                QDate(2001, 3, 1), QDate(2004, 12, 10), QDate(2005, 2, 1), QStringLiteral("S"), QStringLiteral("FXY"), ocde, 56,
                nulo, nulo, QStringLiteral("Privada")};
    }
private Q_SLOTS:
    // Takes one record through its whole life with the same procedure call, so each step depends
    // on the key and the state left by the one before. The counts at the end of the steps assume
    // no other schooling record is in the table.
    void schoolingInsertUpdateDelete()
    {
        const int srv = novoServidor(1111111, QStringLiteral("ANA ESCOLAR"));
        // The area must exist before the update further down refers to it as 3. The insert itself
        // leaves both area codes null.
        rhtest::exec(QStringLiteral("INSERT INTO GER_AREASOCDE (CODAREAOCDE, DESCRICAO, CODIGOAREAOCDE) "
                                    "VALUES (3, 'ENGENHARIA', '5')"));
        // The key is null on insertion because the procedure supplies it and returns it as its
        // only column.
        QSqlQuery ins = run(escolar(), args(QVariant(), srv, 8, QStringLiteral("FACULDADE X"), 1, QVariant(), QVariant()));
        QVERIFY2(ins.next(), qPrintable(ins.lastError().databaseText()));
        const int key = ins.value(0).toInt();
        QVERIFY(key > 0);
        // Read through the view to prove that the codes sent come back as names: level 8 as
        // "MESTRADO" and city 5600 as "CURITIBA". The free text area "ROBÓTICA" must appear as
        // AREA_CNPQ, since no area code was given.
        QSqlQuery v = run(QStringLiteral("SELECT NOME_INSTITUICAO, SIGLA_INSTITUICAO, ESCOLARIDADE, AREA_CNPQ, "
                                         "DT_OBTENCAOTITULACAO, NOME_CIDADE FROM RECH_VW_ESCOLARSERVIDORES "
                                         "WHERE CODESCOLARSERVIDOR = ? AND CODSERVIDOR = ?"),
                          {key, srv});
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toString(), QStringLiteral("FACULDADE X"));
        QCOMPARE(v.value(1).toString(), QStringLiteral("FXY"));
        QCOMPARE(v.value(2).toString(), QStringLiteral("MESTRADO"));
        QCOMPARE(v.value(3).toString(), QStringLiteral("ROBÓTICA"));
        QCOMPARE(v.value(4).toDate(), QDate(2005, 2, 1));
        QCOMPARE(v.value(5).toString(), QStringLiteral("CURITIBA"));

        // update: every value is replaced, the key stays
        QSqlQuery upd = run(escolar(), args(key, srv, 24, QStringLiteral("OUTRA"), 2, QVariant(), 3));
        QVERIFY2(upd.next(), qPrintable(upd.lastError().databaseText()));
        QCOMPARE(upd.value(0).toInt(), key);
        // Read from the table and not from the view, because this step is about the stored codes
        // themselves: level 24, area 3 and a CNPq area that stays null.
        QSqlQuery v2 = run(QStringLiteral("SELECT CODESCOLARIDADE, INSTITUICAO, CODAREAOCDE, CODAREACNPQ "
                                          "FROM RECH_ESCOLARSERVIDORES WHERE CODESCOLARSERVIDOR = ?"),
                           {key});
        QVERIFY(v2.next());
        QCOMPARE(v2.value(0).toInt(), 24);
        QCOMPARE(v2.value(1).toString(), QStringLiteral("OUTRA"));
        QCOMPARE(v2.value(2).toInt(), 3);
        QVERIFY(v2.value(3).isNull());
        // One record after an update shows that action 2 changed the existing row and did not add
        // another.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_ESCOLARSERVIDORES")).toInt(), 1);

        // delete with the data parameters null, as the window sends them
        QSqlQuery del = run(escolar(), {key, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 3, QVariant(),
                                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        QVERIFY2(del.next(), qPrintable(del.lastError().databaseText()));
        // The row must be gone although the call carried only the key and action 3; the procedure
        // cannot depend on any of the other values to delete.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_ESCOLARSERVIDORES")).toInt(), 0);

        // a record already gone is an error, never a silent no-op
        QSqlQuery again = run(escolar(), args(key, srv, 8, QStringLiteral("X"), 2, QVariant(), QVariant()));
        QVERIFY(again.lastError().isValid());
    }

    // An update or delete sent with the version read is refused, with the standard
    // conflict text, once another connection changed or removed the record; the
    // other connection's values stay. A fresh read saves.
    void schoolingRefusesAStaleVersion_data()
    {
        // The other user's statement is stored without a condition; the test appends the WHERE
        // with the key it gets at run time. A new row here must therefore be a statement that can
        // be continued that way.
        QTest::addColumn<QString>("outro");
        QTest::addColumn<int>("acao");
        QTest::newRow("update after a change") << QStringLiteral("UPDATE RECH_ESCOLARSERVIDORES SET AREA = 'OUTRA'")
                                               << 2;
        // The row's values are the same before and after this update, yet the write must still be
        // refused. A version worked out from the column values alone would therefore not satisfy
        // this case.
        QTest::newRow("update after an identical rewrite")
            << QStringLiteral("UPDATE RECH_ESCOLARSERVIDORES SET AREA = AREA") << 2;
        QTest::newRow("update after a delete") << QStringLiteral("DELETE FROM RECH_ESCOLARSERVIDORES") << 2;
        QTest::newRow("delete after a change") << QStringLiteral("UPDATE RECH_ESCOLARSERVIDORES SET AREA = 'OUTRA'")
                                               << 3;
    }
    // Plays two users in turn: this connection reads a version, the second one changes or deletes
    // the record, then this one writes with the old version. After the refusal the same write is
    // repeated with a fresh version.
    void schoolingRefusesAStaleVersion()
    {
        QFETCH(QString, outro);
        QFETCH(int, acao);
        // The checksum queries below read the table without a condition, so it may hold only the
        // record made here. Rows left by earlier data rows or by other tests would blur the
        // comparison.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_ESCOLARSERVIDORES"));
        // Static, so the number goes on rising across the data rows: 1200001, 1200002 and so on.
        // The servants are not deleted, and a repeated registration would be refused.
        static int matricula = 1200000;
        const int srv = novoServidor(++matricula, QStringLiteral("BIA VERSAO"));
        QSqlQuery ins = run(escolar(), args(QVariant(), srv, 8, QStringLiteral("FACULDADE X"), 1, QVariant(), QVariant()));
        QVERIFY2(ins.next(), qPrintable(ins.lastError().databaseText()));
        const int key = ins.value(0).toInt();
        const QString versao = rhtest::scalar(QStringLiteral("SELECT VERSAOREGISTRO FROM RECH_VW_ESCOLARSERVIDORES "
                                                             "WHERE CODESCOLARSERVIDOR = %1").arg(key)).toString();
        QVERIFY(!versao.isEmpty());
        // Runs on the second connection with no transaction opened in this test, so the change is
        // in place before this connection tries its own write.
        rhtest::exec(outro + QStringLiteral(" WHERE CODESCOLARSERVIDOR = %1").arg(key),
                     rhtest::database(QStringLiteral("second")));
        // A checksum of the whole row as text, taken after the other user's change. Any column
        // touched by the refused write would alter it. In the deletion case there is no row, and
        // both readings come out empty.
        const QString depois = rhtest::scalar(QStringLiteral("SELECT md5(e::text) FROM RECH_ESCOLARSERVIDORES e")).toString();
        QVariantList a = args(key, srv, 5, QStringLiteral("MINHA"), acao, QVariant(), QVariant());
        // The version goes last, as the twentieth value, matching the parameter escolarComVersao()
        // adds at the end.
        a << versao;
        QSqlQuery q = run(escolarComVersao(), a);
        QVERIFY(q.lastError().isValid());
        QVERIFY2(q.lastError().databaseText().contains(QStringLiteral("o registro foi alterado ou excluído por outro usuário")),
                 qPrintable(q.lastError().databaseText()));
        // Code and text are both checked, so a conflict stays distinguishable from any other
        // database error. RH409 is the schema's own code and not one of PostgreSQL's standard
        // ones.
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("RH409"));
        // Nothing of this connection's write is there.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT md5(e::text) FROM RECH_ESCOLARSERVIDORES e")).toString(), depois);
        // Read again, the same write goes through (when the record is still there).
        const QVariant nova = rhtest::scalar(QStringLiteral("SELECT VERSAOREGISTRO FROM RECH_VW_ESCOLARSERVIDORES "
                                                            "WHERE CODESCOLARSERVIDOR = %1").arg(key));
        // Only the "update after a delete" case ends here: the record no longer exists, so there
        // is no new version to read and nothing left to save.
        if (nova.isNull())
            return;
        // Replaces the version and leaves the other nineteen values as they were. That the call
        // now succeeds shows the version alone caused the refusal.
        a.last() = nova;
        QSqlQuery ok = run(escolarComVersao(), a);
        QVERIFY2(ok.next(), qPrintable(ok.lastError().databaseText()));
        QCOMPARE(ok.value(0).toInt(), key);
        // After an update one record carries the new institution name. After a deletion none does,
        // so the expected count depends on the action.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_ESCOLARSERVIDORES WHERE INSTITUICAO = 'MINHA'"))
                     .toInt(),
                 acao == 2 ? 1 : 0);
    }

    // The procedure is given the registration number and not the key. The servant starts at copy
    // 1, so the two calls must lead to 2 and then 3.
    void newCardCopyRaisesViaAtual()
    {
        const int srv = novoServidor(2222222, QStringLiteral("CARLOS CARTEIRA"));
        QSqlQuery q = run(QStringLiteral("SELECT ACCS_PROCNOVAVIA(?, ?, ?)"),
                          {QStringLiteral("I"), QStringLiteral("S"), 2222222});
        QVERIFY2(q.next(), qPrintable(q.lastError().databaseText()));
        QCOMPARE(q.value(0).toInt(), 2);
        // The returned number is not looked at this time; the effect of the second call is read
        // from the person row and from the list of copies.
        run(QStringLiteral("SELECT ACCS_PROCNOVAVIA(?, ?, ?)"), {QStringLiteral("I"), QStringLiteral("S"), 2222222});
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT VIAATUAL FROM ZENT_USUARIOS WHERE CODUSUARIO = %1").arg(srv))
                     .toInt(),
                 3);
        // The list holds only the copies the procedure made, 2 and 3. The first card has no entry,
        // since novoServidor sets just the counter.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT string_agg(VIA::text, ',' ORDER BY VIA) FROM ACCS_VIASCARTEIRA "
                                               "WHERE CODUSUARIO = %1").arg(srv)).toString(),
                 QStringLiteral("2,3"));
    }

    void newCardCopyOfUnknownRegistrationFails()
    {
        // Counted beforehand so that copies left by other tests do not matter; the refused call
        // must leave the number exactly as it was.
        const int antes = rhtest::scalar(QStringLiteral("SELECT count(*) FROM ACCS_VIASCARTEIRA")).toInt();
        QSqlQuery q = run(QStringLiteral("SELECT ACCS_PROCNOVAVIA(?, ?, ?)"),
                          {QStringLiteral("I"), QStringLiteral("S"), 3939393});
        QVERIFY(q.lastError().isValid());
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ACCS_VIASCARTEIRA")).toInt(), antes);
    }
};

// Keys filled by the database, the replaced 0 key, and references that refuse deletion.
class TstChaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Interleaves inserts from two open transactions: a, then b, then a again, with nothing
    // committed in between. Keys worked out as the highest one plus 1 would clash here, because
    // neither connection sees the other's uncommitted rows.
    void identityKeysWithOverlappingTransactions()
    {
        QSqlDatabase a = rhtest::database();
        QSqlDatabase b = rhtest::database(QStringLiteral("second"));
        QVERIFY(a.transaction());
        QVERIFY(b.transaction());
        const int ka = novoServidor(3000001, QStringLiteral("PRIMEIRA CONEXAO"), a);
        const int kb = novoServidor(3000002, QStringLiteral("SEGUNDA CONEXAO"), b);
        const int ka2 = novoServidor(3000003, QStringLiteral("PRIMEIRA DE NOVO"), a);
        QVERIFY(ka > 0 && kb > 0 && ka2 > 0);
        QVERIFY(ka != kb && ka2 != kb && ka != ka2);
        // The transaction opened second commits first, so keys and commit order do not run in
        // parallel. Both commits must still succeed.
        QVERIFY(b.commit());
        QVERIFY(a.commit());
        // each key read back belongs to the row its own connection inserted
        QSqlQuery q = run(QStringLiteral("SELECT CODUSUARIO, NOME FROM ZENT_USUARIOS WHERE CODUSUARIO IN (?, ?, ?) "
                                         "ORDER BY NUMMATRIC"),
                          {ka, kb, ka2});
        // Sorted by registration number, the rows come back as 3000001, 3000002 and 3000003, so
        // the keys are expected in the order ka, kb, ka2.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), ka);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kb);
        QCOMPARE(q.value(1).toString(), QStringLiteral("SEGUNDA CONEXAO"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), ka2);
    }

    void duplicateServantRegistrationRefused()
    {
        QVERIFY(novoServidor(4000001, QStringLiteral("ORIGINAL")) > 0);
        // Repeats both the category and the number of the servant just added. The insert goes
        // through run so that the refusal is returned as an error to check.
        QSqlQuery q = run(QStringLiteral("INSERT INTO ZENT_USUARIOS (CATEGORIA, NUMMATRIC, NOME) VALUES ('S', 4000001, 'X')"));
        QVERIFY(q.lastError().isValid());
    }

    void zeroOrNullKeyIsReplaced_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("keyName");
        QTest::newRow("atividade 0")
            << QStringLiteral("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE) "
                              "VALUES (0, %1, 'CURSO') RETURNING CODATIVIDADE")
            << QStringLiteral("CODATIVIDADE");
        QTest::newRow("atividade null")
            << QStringLiteral("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE) "
                              "VALUES (CAST(NULL AS integer), %1, 'CURSO') RETURNING CODATIVIDADE")
            << QStringLiteral("CODATIVIDADE");
        // This insert needs no percentage row. The %1 sits in an SQL comment so that the
        // insert.arg(1) shared by all data rows finds a placeholder.
        QTest::newRow("tipo de processo 0")
            << QStringLiteral("INSERT INTO ZENT_TIPOPROCESSOS (CODTIPOPROCESSO, DESCRICAO, TIPOPROCESSO_RH) "
                              "VALUES (0, 'FÉRIAS', 'S') RETURNING CODTIPOPROCESSO /* %1 */")
            << QStringLiteral("CODTIPOPROCESSO");
    }
    void zeroOrNullKeyIsReplaced()
    {
        QFETCH(QString, insert);
        QFETCH(QString, keyName);
        // The parent rows are needed before an activity can refer to percentage 1. The function
        // runs once per data row, so ON CONFLICT DO NOTHING lets the second and third runs find
        // them already there.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_ATIVIDADES_MASTER (CODATIVMASTER, DESCRATIVMASTER) "
                                    "VALUES (1, 'M') ON CONFLICT DO NOTHING"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_PERCENTUAIS_ATIVIDADES (CODPERCENTUAL_ATIVIDADE, "
                                    "CODATIVIDADEMASTER, PERCENTUAL) VALUES (1, 1, 2.5) ON CONFLICT DO NOTHING"));
        QSet<int> keys;
        // The same statement with the same 0 or null is sent three times. Each time the database
        // must put a new positive key in its place; if 0 were stored as it is, the check for a
        // positive key would fail on the first pass.
        for (int i = 0; i < 3; ++i) {
            QSqlQuery q = run(insert.arg(1));
            QVERIFY2(q.next(), qPrintable(q.lastError().databaseText()));
            const int k = q.value(0).toInt();
            QVERIFY2(k > 0, qPrintable(keyName));
            keys.insert(k);
        }
        QCOMPARE(keys.size(), 3);
    }

    // Reference rows the program can delete are protected while something uses them.
    void referencedRowCannotBeDeleted_data()
    {
        // The setup may hold several statements separated by semicolons, and the test splits it at
        // each one, so no text value in it may contain a semicolon. %1 is the key of the servant
        // made for the row; setups that do not need it keep it in an SQL comment so that arg() has
        // something to replace.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("remove");
        QTest::newRow("job title held by a servant")
            << QStringLiteral("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (77, 'PROFESSOR');"
                              "UPDATE ZENT_SERVIDORES SET CODCARGO = 77 WHERE CODSERVIDOR = %1")
            << QStringLiteral("DELETE FROM RECH_CARGOS WHERE CODCARGO = 77");
        QTest::newRow("leave type used by a leave")
            << QStringLiteral("INSERT INTO RECH_LICENCAS (CODLICENCA, DESCLICENCA) VALUES (5, 'GESTANTE');"
                              "INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO, CODLICENCA, SITUACAO) "
                              "VALUES (%1, 5, 'EM LICENÇA')")
            << QStringLiteral("DELETE FROM RECH_LICENCAS WHERE CODLICENCA = 5");
        QTest::newRow("country used by an institution")
            << QStringLiteral("INSERT INTO GER_PAISES (CODPAIS, NOME) VALUES (160, 'PORTUGAL');"
                              "INSERT INTO GER_IES (NOME, TIPO, CODPAIS) VALUES ('U. LISBOA', 'Estrangeiro', 160) "
                              "/* %1 */")
            << QStringLiteral("DELETE FROM GER_PAISES WHERE CODPAIS = 160");
        QTest::newRow("decree with ordinances")
            << QStringLiteral("INSERT INTO RECH_DECRETOS (CODDECRETO, NRDECRETO) VALUES (9, 6114);"
                              "INSERT INTO RECH_PORTARIAS (CODDECRETO, NRPORTARIA) VALUES (9, 1084) /* %1 */")
            << QStringLiteral("DELETE FROM RECH_DECRETOS WHERE CODDECRETO = 9");
        QTest::newRow("procedure group with procedures")
            << QStringLiteral("INSERT INTO RECH_PROCEDIMENTOSGRUPOS (CODGRUPO, DESCRICAO) VALUES (4, 'LAB');"
                              "INSERT INTO RECH_PROCEDIMENTOS VALUES (40302040, 'GLICOSE', 4) /* %1 */")
            << QStringLiteral("DELETE FROM RECH_PROCEDIMENTOSGRUPOS WHERE CODGRUPO = 4");
    }
    void referencedRowCannotBeDeleted()
    {
        QFETCH(QString, setup);
        QFETCH(QString, remove);
        // Every data row needs a servant of its own, because those of the earlier rows remain. The
        // counter gives 5000001, 5000002 and so on.
        static int matricula = 5000000;
        const int srv = novoServidor(++matricula, QStringLiteral("REFERENCIA"));
        // The servant's key is filled in before the split, so each statement is complete when it
        // is executed. They run in order, since the second one refers to the row the first
        // creates.
        for (const QString &s : setup.arg(srv).split(QLatin1Char(';')))
            rhtest::exec(s);
        QSqlQuery q = run(remove);
        QVERIFY(q.lastError().isValid());
        // 23503 is PostgreSQL's code for a foreign key violation. Checking it keeps a deletion
        // that failed for some unrelated cause from counting as protection of the row.
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23503"));
    }

    // The enrolment of a servant in a remittance and the procedures recorded for both are separate
    // rows. Removing the first must neither delete the second nor hide it from the view.
    void enrolmentRemovalKeepsProcedures()
    {
        const int srv = novoServidor(6000001, QStringLiteral("EXAME"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSAS (DESCRICAO, ANOREMESSA) VALUES ('R', '2024')"));
        // The key is assigned by the database and rhtest::exec is not asked for it here, so the
        // highest one is taken as that of the row just added. This holds as long as nothing else
        // inserts remittances at the same time.
        const int rem = rhtest::scalar(QStringLiteral("SELECT max(CODREMESSA) FROM RECH_REMESSAS")).toInt();
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT SEQ_ENVIO FROM RECH_REMESSAS WHERE CODREMESSA = %1").arg(rem))
                     .toInt(),
                 0);
        rhtest::exec(QStringLiteral("INSERT INTO RECH_PROCEDIMENTOSGRUPOS (CODGRUPO, DESCRICAO) VALUES (1, 'G')"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_PROCEDIMENTOS VALUES (10101012, 'CONSULTA', 1)"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASSERVIDORES VALUES (%1, %2)").arg(rem).arg(srv));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (%1, %2, 10101012)").arg(rem).arg(srv));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = %1").arg(rem));
        // The view must still find the servant's name and the procedure's description after the
        // enrolment row is gone, so it cannot depend on that row for its join.
        QSqlQuery q = run(QStringLiteral("SELECT NOME, DESREMESSA, DESPROCEDIMENTO FROM RECH_VW_REMESSASPROCEDIMENTOS "
                                         "WHERE CODREMESSA = ?"),
                          {rem});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("EXAME"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("CONSULTA"));
        // a duplicate triple is refused
        QSqlQuery dup = run(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (%1, %2, 10101012)")
                                .arg(rem)
                                .arg(srv));
        QVERIFY(dup.lastError().isValid());
    }
};

// The single-row rules the windows check are kept by the database too, so that two
// users cannot break them at once. %1 and %2 are two servants, %3 and %4 two
// sectors, %5 a fresh key for the reference salary; 'VELHO' marks the row in force
// before the change and 'NOVO' the one that replaces it.
class TstRegrasUnicas : public QObject
{
    Q_OBJECT

    struct Chaves
    {
        // The order of the fields matches placeholders %1 to %5. The first four are keys of rows
        // already inserted; salario is only a number not yet in use, and the rule's own statements
        // insert it.
        int s1, s2, setor1, setor2, salario;
    };
    // Every call makes new servants and sectors, so a row in force left by one rule cannot disturb
    // the next. With seq at 1 the registrations are 8000002 and 8000003, with seq at 2 they are
    // 8000004 and 8000005, so no two calls overlap.
    Chaves novasChaves()
    {
        static int seq = 0;
        ++seq;
        Chaves c{};
        c.s1 = novoServidor(8000000 + seq * 2, QStringLiteral("REGRA UM"));
        c.s2 = novoServidor(8000001 + seq * 2, QStringLiteral("REGRA DOIS"));
        c.setor1 = rhtest::scalar(QStringLiteral("INSERT INTO ZENT_SETORES (DESCRICAO, SITUACAO) VALUES ('S1', 'ATIVO') "
                                                 "RETURNING CODSETOR")).toInt();
        c.setor2 = rhtest::scalar(QStringLiteral("INSERT INTO ZENT_SETORES (DESCRICAO, SITUACAO) VALUES ('S2', 'ATIVO') "
                                                 "RETURNING CODSETOR")).toInt();
        // One more than the highest key, or 1 in an empty table. The key after it is free too,
        // which the salary case needs because its second row uses %5 + 1.
        c.salario = rhtest::scalar(QStringLiteral("SELECT COALESCE(max(CODMAIORVENCIMENTO), 0) + 1 "
                                                  "FROM RECH_MAIORVENCIMENTO")).toInt();
        return c;
    }
    static QString preenche(const QString &sql, const Chaves &c)
    {
        // Placeholders by number, each wherever it appears (QString::arg would number the present ones anew).
        QString r = sql;
        // The position in this array decides the placeholder: index 0 fills %1 and index 4 fills
        // %5. With s1 = 12 and setor2 = 9, "VALUES (%1, %4" becomes "VALUES (12, 9".
        const int valores[] = {c.s1, c.s2, c.setor1, c.setor2, c.salario};
        for (int i = 0; i < 5; ++i)
            r.replace(QLatin1Char('%') + QString::number(i + 1), QString::number(valores[i]));
        return r;
    }
    // Runs statements in one transaction on a connection; true when all of them and the commit succeeded.
    static bool transacao(const QStringList &sqls, const QSqlDatabase &db, QString *erro = nullptr)
    {
        // transaction() and rollback() are not const, so a copy is needed. A copied QSqlDatabase
        // refers to the same connection, and what is begun here is begun on db itself.
        QSqlDatabase d = db;
        if (!d.transaction())
            return false;
        for (const QString &sql : sqls) {
            QSqlQuery q(d);
            if (!q.exec(sql)) {
                // The code is read before the rollback. It is stored only if the caller passed a
                // pointer; steps that need just the true or false leave it out.
                if (erro)
                    *erro = q.lastError().nativeErrorCode();
                d.rollback();
                return false;
            }
        }
        // A commit can fail although every statement succeeded, because a rule may be checked only
        // at that point. The error is then on the connection and not on a query.
        if (!d.commit()) {
            if (erro)
                *erro = d.lastError().nativeErrorCode();
            // Leaves the connection without an open transaction, because the next steps of the
            // same test begin new ones on it.
            d.rollback();
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void regra_data()
    {
        QTest::addColumn<QString>("velho");    // the row in force
        QTest::addColumn<QString>("novo");     // a second row in force
        QTest::addColumn<QString>("fecha");    // ends the old row
        QTest::addColumn<QString>("vigentes"); // counts the rows in force, and which
        // Tells when the database checks the rule. True means as each row is written, so the old
        // row has to be ended first; false means at commit, so both may be in force for a while
        // inside the transaction. It also selects the order of writes in steps 3 and 4 of regra().
        QTest::addColumn<bool>("fechaAntes");  // a change must end the old row first
        // The second row writes its situation in lower case on purpose: the rule must treat 'em
        // licença' and 'EM LICENÇA' as the same state, and the counting query folds the case for
        // the same reason.
        QTest::newRow("running leave per servant")
            << QStringLiteral("INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%1, 'VELHO', 'EM LICENÇA')")
            << QStringLiteral("INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%1, 'NOVO', 'em licença')")
            << QStringLiteral("UPDATE RECH_LICENCASSERVIDORES SET SITUACAO = 'FINALIZADA' "
                              "WHERE CODUSUARIO = %1 AND NUMPORTARIA = 'VELHO'")
            << QStringLiteral("SELECT string_agg(NUMPORTARIA, ',') FROM RECH_LICENCASSERVIDORES "
                              "WHERE CODUSUARIO = %1 AND upper(SITUACAO) = 'EM LICENÇA'")
            << true;
        // Same servant, different sectors (%3 and %4): the rule is about the servant and must
        // refuse the second current assignment even though the sector is not repeated.
        QTest::newRow("current assignment per servant")
            << QStringLiteral("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA) "
                              "VALUES (%1, %3, '2010-01-01', 'A', 'VELHO')")
            << QStringLiteral("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA) "
                              "VALUES (%1, %4, '2020-01-01', 'A', 'NOVO')")
            << QStringLiteral("UPDATE RECH_LOTACOES SET DATAFINAL = '2020-01-01', SITUACAO = 'I' "
                              "WHERE CODSERVIDOR = %1 AND NRPORTARIA = 'VELHO'")
            << QStringLiteral("SELECT string_agg(NRPORTARIA, ',') FROM RECH_LOTACOES "
                              "WHERE CODSERVIDOR = %1 AND SITUACAO = 'A'")
            << true;
        // Same sector, different servants (%1 and %2), so what is refused is a second active head
        // of one sector. The next case turns this round, with one servant heading two sectors.
        QTest::newRow("active head per sector")
            << QStringLiteral("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%3, %1, 'VELHO', 'ATIVO')")
            << QStringLiteral("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%3, %2, 'NOVO', 'ATIVO')")
            << QStringLiteral("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2020-01-01' "
                              "WHERE CODSETOR = %3 AND NUMPORTARIA = 'VELHO'")
            << QStringLiteral("SELECT string_agg(NUMPORTARIA, ',') FROM RECH_RESPONSAVEIS "
                              "WHERE CODSETOR = %3 AND SITUACAO = 'ATIVO'")
            << true;
        QTest::newRow("active head term per servant")
            << QStringLiteral("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%3, %1, 'VELHO', 'ATIVO')")
            << QStringLiteral("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, SITUACAO) "
                              "VALUES (%4, %1, 'NOVO', 'ATIVO')")
            << QStringLiteral("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2020-01-01' "
                              "WHERE CODUSUARIO = %1 AND NUMPORTARIA = 'VELHO'")
            << QStringLiteral("SELECT string_agg(NUMPORTARIA, ',') FROM RECH_RESPONSAVEIS "
                              "WHERE CODUSUARIO = %1 AND SITUACAO = 'ATIVO'")
            << true;
        // The rule covers the whole table and not a servant or a sector, so at most one salary may
        // be in force. The table has no ordinance column to carry the marks, so the counting query
        // derives them from the amount: 1000 gives 'VELHO' and anything else 'NOVO'.
        QTest::newRow("reference salary in force")
            << QStringLiteral("INSERT INTO RECH_MAIORVENCIMENTO (CODMAIORVENCIMENTO, VENCIMENTO, SITUACAO) "
                              "VALUES (%5, 1000.00, 'A') /* %1 */")
            << QStringLiteral("INSERT INTO RECH_MAIORVENCIMENTO (CODMAIORVENCIMENTO, VENCIMENTO, SITUACAO) "
                              "VALUES (%5 + 1, 2000.00, 'A') /* %1 */")
            << QStringLiteral("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I' WHERE CODMAIORVENCIMENTO = %5 /* %1 */")
            << QStringLiteral("SELECT string_agg(CASE VENCIMENTO WHEN 1000 THEN 'VELHO' ELSE 'NOVO' END, ',') "
                              "FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A' /* %1 */")
            << false;
    }
    // Runs the same four steps for each rule. They build on one another: step 3 replaces the row
    // step 2 left in force, and step 4 first clears everything the earlier ones wrote.
    void regra()
    {
        QFETCH(QString, velho);
        QFETCH(QString, novo);
        QFETCH(QString, fecha);
        QFETCH(QString, vigentes);
        QFETCH(bool, fechaAntes);
        // Only this row's reference salaries count.
        rhtest::exec(QStringLiteral("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I'"));
        const Chaves c = novasChaves();
        QVERIFY(c.s1 > 0 && c.s2 > 0);
        const QSqlDatabase a = rhtest::database();
        const QSqlDatabase b = rhtest::database(QStringLiteral("second"));
        // Reads the marks of the rows in force afresh at each call. string_agg gives null when
        // there are none, which becomes an empty string; two rows in force would show as both
        // marks joined by a comma.
        auto emVigor = [&] { return rhtest::scalar(preenche(vigentes, c)).toString(); };

        // 1. Two rows in force written together are refused, and nothing stays.
        QString erro;
        QVERIFY(!transacao({preenche(velho, c), preenche(novo, c)}, a, &erro));
        // Codes beginning with 23 are PostgreSQL's integrity constraint violations. The check
        // accepts the whole class because the rules need not all be kept by the same kind of
        // constraint.
        QVERIFY2(erro.startsWith(QStringLiteral("23")), qPrintable(erro));
        QCOMPARE(emVigor(), QString());

        // 2. With one in force, a second one alone is refused.
        QVERIFY(transacao({preenche(velho, c)}, a));
        // The row from the transaction before is already committed, so this refusal comes from
        // stored data and not from two rows in one transaction. 'VELHO' must come through it
        // unchanged.
        QVERIFY(!transacao({preenche(novo, c)}, a));
        QCOMPARE(emVigor(), QStringLiteral("VELHO"));

        // 3. The change inside one transaction is accepted (assignments and head terms are
        //    checked row by row: the old row is ended before the new one is added).
        const QStringList troca = fechaAntes ? QStringList{preenche(fecha, c), preenche(novo, c)}
                                             : QStringList{preenche(novo, c), preenche(fecha, c)};
        QVERIFY2(transacao(troca, a, &erro), qPrintable(erro));
        QCOMPARE(emVigor(), QStringLiteral("NOVO"));

        // 4. Two users at once, none in force before: the second commit is refused.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO IN (%1, %2)").arg(c.s1).arg(c.s2));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_LOTACOES WHERE CODSERVIDOR IN (%1, %2)").arg(c.s1).arg(c.s2));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_RESPONSAVEIS WHERE CODUSUARIO IN (%1, %2)").arg(c.s1).arg(c.s2));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_MAIORVENCIMENTO WHERE CODMAIORVENCIMENTO IN (%1, %1 + 1)")
                         .arg(c.salario));
        QCOMPARE(emVigor(), QString());
        // Copies that allow the non-const calls; they still stand for the same two connections as
        // a and b.
        QSqlDatabase da = a, db = b;
        // Both transactions are open before either user writes, so neither starts from a state in
        // which the other's row is visible.
        QVERIFY(da.transaction());
        QVERIFY(db.transaction());
        QSqlQuery qa(da);
        QVERIFY(qa.exec(preenche(velho, c)));
        // The two kinds of rule need a different order. In PostgreSQL an insert that clashes with
        // another open transaction's row in a unique index waits for that transaction to end. Both
        // connections are driven from this one thread, so with a rule checked at once the first
        // user has to commit before the second writes, or the wait would not end.
        if (!fechaAntes) {
            // Rules checked at commit: both writes pass, the later commit fails.
            QSqlQuery qb(db);
            QVERIFY2(qb.exec(preenche(novo, c)), qPrintable(qb.lastError().databaseText()));
            QVERIFY(da.commit());
            QVERIFY(!db.commit());
            QVERIFY(db.lastError().nativeErrorCode().startsWith(QStringLiteral("23")));
        } else {
            // Checked at once: the second write, made after the first user's commit, is refused.
            QVERIFY(da.commit());
            QSqlQuery qb(db);
            QVERIFY(!qb.exec(preenche(novo, c)));
            QVERIFY(qb.lastError().nativeErrorCode().startsWith(QStringLiteral("23")));
        }
        // Ends the second user's transaction in both branches. The row in force afterwards must be
        // the one whose commit came first.
        db.rollback();
        QCOMPARE(emVigor(), QStringLiteral("VELHO"));
    }

    // Each row pairs a search as the program writes it with the index that must appear in its
    // plan. The three conditions compare NOME in upper case, and PostgreSQL uses an index on an
    // expression only when the query contains the same expression.
    void nameSearchesCanUseTheTrigramIndex_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("indice");
        // The table picker's condition over the servants' view, and the generic search's.
        QTest::newRow("picker over the view")
            << QStringLiteral("SELECT NOME, CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE Upper(NOME) LIKE '%SILVA%'")
            << QStringLiteral("zent_usuarios_nome_trgm");
        QTest::newRow("generic search")
            << QStringLiteral("SELECT * FROM ZENT_USUARIOS WHERE UPPER(NOME) LIKE UPPER('%silva%')")
            << QStringLiteral("zent_usuarios_nome_trgm");
        QTest::newRow("pensioners")
            << QStringLiteral("SELECT * FROM RECH_PENSIONISTAS WHERE UPPER(NOME) LIKE UPPER('%rosa%')")
            << QStringLiteral("rech_pensionistas_nome_trgm");
    }
    // Asks the planner only: EXPLAIN without ANALYZE does not run the search, so the tables may be
    // empty and no rows need to match.
    void nameSearchesCanUseTheTrigramIndex()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, indice);
        QSqlDatabase db = rhtest::database();
        QSqlQuery q(db);
        // SET LOCAL lasts until the end of the current transaction and has no effect outside one,
        // so an explicit block is opened first.
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // On a tiny table a sequential scan is cheaper; what matters is that the index serves the condition.
        QVERIFY(q.exec(QStringLiteral("SET LOCAL enable_seqscan = off")));
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + consulta), qPrintable(q.lastError().databaseText()));
        QString plano;
        // EXPLAIN returns the plan one line per row. They are joined so that the index name can be
        // looked for in the whole plan and the full text shown when it is missing.
        while (q.next())
            plano += q.value(0).toString() + QLatin1Char('\n');
        // The rollback also restores the planner setting. It comes before the check on the plan,
        // so a plan without the index still leaves the connection outside the block for the next
        // test.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("ROLLBACK")));
        QVERIFY2(plano.contains(indice), qPrintable(plano));
    }
};

// The include of tst_schema.moc at the end is needed because the Q_OBJECT classes are declared in
// this source file and not in a header. It has to come after their definitions, since the code moc
// generates refers to the complete classes.
RH_TEST(TstViews)
RH_TEST(TstFuncoes)
RH_TEST(TstProcedimentos)
RH_TEST(TstChaves)
RH_TEST(TstRegrasUnicas)
#include "tst_schema.moc"
