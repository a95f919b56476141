// Export of a servant to the academic system, against a PostgreSQL stand-in of its
// database reached once with the native driver and once through ODBC (psqlODBC).
#include "ambiente.h"
#include "data/dberro.h"
#include "qacademico.h"
#include "servants/cadservidores.h"
#include "servants/exportaqacademico.h"
#include "servants/nomesqacademico.h"

#include <QAction>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTimer>

using namespace rh;

namespace {

// Literals are decoded as UTF-8, so accented names and messages compare equal to what the program
// shows and stores.
QString s(const char *t) { return QString::fromUtf8(t); }

// Seeds the program's own database, not the academic one. Nothing here deletes the rows again, so
// a test that changes one of them must put it back.
void criaServidoresExportacao()
{
    // One flag per process: a second call returns at once, because inserting the same codes twice
    // would duplicate them.
    static bool feito = false;
    if (feito)
        return;
    // Set before the inserts, so a run that stops halfway is not started again over the rows it
    // already wrote.
    feito = true;
    // Unit 3 carries both academic codes, 31 and 32, which the exported rows must show. Unit 4 has
    // an institution code but a NULL department, the case refused for servant 954.
    rhtest::exec(s("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, COD_INSTITUICAO_QACADEMICO, "
                   "COD_DEPARTAMENTO_QACADEMICO) VALUES (3, 'CAMPUS SUL', 'SUL', 31, 32), "
                   "(4, 'CAMPUS OESTE', 'OESTE', 41, NULL)"));
    // The accented description must come back unchanged in FUNCIONARIOS.CARGO, through both
    // drivers.
    rhtest::exec(s("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (2, 'TÉCNICO EM ASSUNTOS EDUCACIONAIS')"));
    // 950 professor; 951 technician with a one-word name and a malformed CPF; 953 without
    // login; 954 on a campus without department code; 955 whose user the academic
    // database refuses; 956 without campus.
    rhtest::exec(s(
        "INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SEXO, DTNASC, IDENTIDADE, DTEMISSAO, "
        "CODUF_ORGAOEMISSOR, CPF, ENDERECO, COMPLEMENTO, CEP, BAIRRO, EMAIL, LOGIN, FONERES, CELULAR, PAI, MAE) VALUES "
        "(950, 'S', 2345678, 'JOÃO D''ÁVILA DOS SANTOS', 'M', '1980-05-01', '7654321', '2018-11-04', 'PR', "
        "'12345678901', 'RUA DAS FLORES 10', 'APTO 2', '80000-100', 'CENTRO', 'joao.santos@sul.edu.br', "
        "' Joao.Santos ', '4133334444', '41999998888', 'PEDRO SANTOS', 'MARIA SANTOS'), "
        "(951, 'S', 7654321, 'PAULO', 'M', '1990-01-15', NULL, NULL, NULL, '123.456', NULL, NULL, NULL, NULL, "
        "NULL, 'paulo', NULL, NULL, NULL, NULL), "
        "(953, 'S', 5300001, 'SEM LOGIN', 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL), "
        "(954, 'S', 5400001, 'SEM DEPARTAMENTO', 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'sem.depto', NULL, NULL, NULL, NULL), "
        "(955, 'S', 5500001, 'USUARIO RECUSADO', 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'recusado.um', NULL, NULL, NULL, NULL), "
        "(956, 'S', 5600001, 'SEM UNIDADE', 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'sem.unidade', NULL, NULL, NULL, NULL)"));
    // The values are chosen for the checks below. 950 has no ESTADOELEITORAL, so the state must
    // come from HOME_UF, and a REGMILITAR of 12 characters, longer than what arrives. 951 has the
    // state SC, which must win over that setting. 956 has a NULL CODUNIDADE. Position 1 is used
    // but not inserted here, so it has to exist already.
    rhtest::exec(s(
        "INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, CODCARGO, CARGAHORARIA, DTADMISSAO, SITUACAO, "
        "CODUNIDADE, CONTA, TITELEITOR, ZONAELEITORAL, SECAOELEITORAL, ESTADOELEITORAL, DTEMISTITELEITORAL, "
        "TIPOSANGUINEO, CERTMILITAR, REGMILITAR, CODESCOLARIDADE, PISPASEP, DTSAIDA) VALUES "
        "(950, 'P', 1, 40, '2010-03-01', 'A', 3, '456-7', '123456789012', '101', '22', NULL, '1999-10-03', 'O+', "
        "'RM-123', '5A REG MILIT', 7, '1234567890', NULL), "
        "(951, 'T', 2, 40, '2015-08-10', 'A', 3, '999', NULL, NULL, NULL, 'SC', NULL, NULL, NULL, NULL, 10, NULL, "
        "NULL), "
        "(953, 'P', 1, 40, '2011-01-01', 'A', 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL), "
        "(954, 'P', 1, 40, '2011-01-01', 'A', 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL), "
        "(955, 'P', 1, 20, '2011-01-01', 'A', 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'2024-12-31'), "
        "(956, 'P', 1, 40, '2011-01-01', 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)"));
}

// Each of the 24 steps draws 0 to 15 and writes it as one capital hexadecimal digit, 11 becoming
// "B". The text has no quote or blank that could upset a setting or a connection string, and it
// differs on each call.
QString senhaAleatoria()
{
    QString t;
    for (int i = 0; i < 24; ++i)
        t += QString::number(QRandomGenerator::global()->bounded(16), 16).toUpper();
    return t;
}

// One row of the academic database as a map (names in capitals).
QVariantMap linha(const QString &sql)
{
    // Read through the observer's own session, which cannot see uncommitted rows of the program's
    // connection: what a test finds here was really committed.
    QSqlQuery q(srvtest::observadorAcademico());
    // A failed query and an empty result both give a warning and an empty map. Every value of an
    // empty map is null, so an isNull() check means something only beside a check that expects a
    // value.
    if (!q.exec(sql) || !q.next()) {
        qWarning("%s -> %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    QVariantMap m;
    // PostgreSQL folds unquoted names to small letters, so cod_pessoa is stored under COD_PESSOA.
    // Only the first row is read; tests that care about the number of rows call contagem() as
    // well.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// The table name goes into the SQL as it stands, so pass fixed names only.
int contagem(const QString &tabela)
{
    return rhtest::scalar(s("SELECT count(*) FROM ") + tabela, srvtest::observadorAcademico()).toInt();
}

// Academic connections the program opened (srvtest::fechaAcademico() removes the earlier ones).
int sessoesNoAcademico()
{
    // Counts registered connection names, open or not. The prefix has to match the one the program
    // gives its academic connections; if that changes, the tests that expect 0 would pass without
    // checking anything. The lock test's "qacad_trava" is not counted.
    int n = 0;
    for (const QString &c : QSqlDatabase::connectionNames())
        n += c.startsWith(s("rhdesk_qacad_")) ? 1 : 0;
    return n;
}

// Drops the time of day, so a column compares the same whether the driver delivers it as a date or
// as a date with time.
QDate dia(const QVariant &v) { return v.toDateTime().date(); }

} // namespace

// Drives the export mostly as a user would: the register window is opened on a seeded servant, its
// export action is triggered, and queued answers stand for the clicks on the dialogs. The result
// is then judged from the recorded dialog texts and from the academic tables, read back over a
// separate session. Each test starts with init() emptying those tables and then picks the driver
// with preparaDriver(), which has to come before anything connects. A few tests call
// ExportacaoQAcademico directly to fix the date or to see the commands.
class TstQAcademico : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;
    // A member because tests compare the exported SENHA with cfg.senhaPadrao after preparaDriver()
    // has applied the settings.
    srvtest::ConfiguracaoAcademica cfg;

    // Rows shared by the tests that must hold for both drivers. Qt Test pairs a slot with the one
    // of the same name ending in _data, so each such test has a one-line forwarder to this method.
    // It stays outside the slots section, or Qt Test would take it for a test itself.
    void driver_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::newRow("nativo") << s("QPSQL");
        QTest::newRow("ODBC") << s("QODBC");
    }

    // Points the program at the academic test database through the given driver.
    void preparaDriver(const QString &driver)
    {
        if (srvtest::bancoAcademico().isEmpty())
            QSKIP("no academic test database (run through scripts/test)");
        // This asks only whether Qt has its ODBC plugin; it says nothing about psqlODBC being set
        // up on the machine.
        if (driver == QLatin1String("QODBC") && !QSqlDatabase::isDriverAvailable(driver))
            QSKIP("the ODBC driver of Qt is not installed");
        // Closed before the new settings are applied, so that no connection made with the previous
        // driver or password is left to be used again.
        srvtest::fechaAcademico();
        cfg.aplica(driver, senhaAleatoria());
    }

    // Exports the servant through the register, answering every question with Yes.
    void exportaPelaJanela(int codigo, int perguntas = 1)
    {
        // A first export asks one question, an update two. Plain notices take no answer: a first
        // export shows three messages with a single Yes queued.
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(codigo));
        // trigger() does nothing on a disabled action, so without this check a disabled export
        // would show up only later, as missing messages.
        QVERIFY(w.actExportar->isEnabled());
        for (int i = 0; i < perguntas; ++i)
            amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        // trigger() runs the connected code before it returns, so the answers must already be
        // queued at this point.
        w.actExportar->trigger();
        w.close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        criaServidoresExportacao();
    }
    // Runs before every test and again before every data row, so the QPSQL and QODBC rows of a
    // test both start from empty academic tables.
    void init()
    {
        amb.inicia();
        if (!srvtest::bancoAcademico().isEmpty()) {
            // TRUNCATE needs an exclusive lock on each table and would wait for a program session
            // still inside a transaction, so those connections go first.
            srvtest::fechaAcademico();
            // Empty tables also restart the codes, which are the highest code plus one: the tests
            // count on the first person and professor being 1. Naming the four tables in one
            // command avoids depending on references between them.
            rhtest::exec(s("TRUNCATE FW_USUARIOS, PROFESSORES, FUNCIONARIOS, PESSOAS"),
                         srvtest::observadorAcademico());
        }
    }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase()
    {
        srvtest::fechaAcademico();
        amb.termina();
    }

    // The rows fix three rules: particles go only in capitals and with a blank on both sides, then
    // the blanks go, and only accents known to the table are replaced.
    void retiraAcentos_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("semAcento");
        QTest::addColumn<QString>("semVogal");
        QTest::newRow("partículas e blanks") << s("MARIA DA SILVA E SOUZA") << s("MARIASILVASOUZA") << s("MRSLVSZ");
        // " DOS " stays, unlike " DA ", so the result keeps it joined as in AVILADOSSANTOS. The
        // apostrophe survives both steps.
        QTest::newRow("acentos maiúsculos; DOS não é partícula")
            << s("JOÃO D'ÁVILA DOS SANTOS") << s("JOAOD'AVILADOSSANTOS") << s("JD'VLDSSNTS");
        // DE and DO are removed, but the last O has no blank after it and stays, giving ANADEUSO.
        // Without A, E, U and O that leaves NDS.
        QTest::newRow("partícula só com blanks dos dois lados") << s("ANA DE DEUS DO O") << s("ANADEUSO")
                                                                << s("NDS");
        QTest::newRow("minúsculas não são partículas") << s("ana da silva") << s("anadasilva") << s("ndslv");
        // Ñ and È are not replaced, and RetiraVogal does not take È for a vowel, so MUÑOZÈVE
        // becomes MÑZÈV.
        QTest::newRow("fora da tabela fica") << s("MUÑOZ ÈVE") << s("MUÑOZÈVE") << s("MÑZÈV");
        // Ç becomes C in the first step, yet the last text has no C at all: GONCALVESLINGUICA
        // gives GNLVSLNG. The second step is therefore expected to drop the C together with the
        // vowels.
        QTest::newRow("cedilha e trema") << s("GONÇALVES LINGÜIÇA") << s("GONCALVESLINGUICA") << s("GNLVSLNG");
    }
    void retiraAcentos()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, semAcento);
        QFETCH(QString, semVogal);
        QCOMPARE(RetiraAcentos(entrada), semAcento);
        // The second function is given the output of the first, never the raw name; this order
        // yields the pair found in TEXTO_SEM_ACENTO and TEXTO_ENCODED after an export.
        QCOMPARE(RetiraVogal(RetiraAcentos(entrada)), semVogal);
    }

    // Particles are written small only inside the name, and every other word gets a capital first
    // letter. Here DOS does count as a particle, unlike in RetiraAcentos.
    void formatarNome_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        QTest::newRow("partículas") << s("MARIA DA SILVA E SOUZA") << s("Maria da Silva e Souza");
        // The letter after an apostrophe starts a new capital, and an accented capital is lowered
        // and raised correctly.
        QTest::newRow("apóstrofo") << s("JOÃO D'ÁVILA DOS SANTOS") << s("João D'Ávila dos Santos");
        QTest::newRow("blanks repetidos e nas pontas") << s("  ANA   DE  ASSIS ") << s("Ana de Assis");
        // The final II keeps both capitals, where the general rule would give "Ii".
        QTest::newRow("ii no fim") << s("PEDRO ALVES II") << s("Pedro Alves II");
        // Position wins over the list of particles: the last word always gets its capital.
        QTest::newRow("partícula no fim ganha maiúscula") << s("CASA DA") << s("Casa Da");
        // A lone A between two words is treated as a particle, even where it is an initial.
        QTest::newRow("uma letra no meio") << s("JOSE A SILVA") << s("Jose a Silva");
        QTest::newRow("parênteses") << s("ANA (SUBSTITUTA)") << s("Ana (Substituta)");
        QTest::newRow("uma palavra") << s("PAULO") << s("Paulo");
        // Only blanks give an empty text, not a single blank.
        QTest::newRow("vazio") << s("   ") << QString();
    }
    void formatarNome()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        QCOMPARE(FormatarNome(entrada), saida);
    }

    // The mask is applied to exactly eleven digits, and anything else gives an empty text instead
    // of a partly masked number. The check digits play no part: 12345678901 ends in 01 where the
    // CPF rule gives 09, and it is still masked.
    void cpf_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        QTest::newRow("onze dígitos") << s("12345678901") << s("123.456.789-01");
        QTest::newRow("dez dígitos") << s("1234567890") << QString();
        QTest::newRow("com pontuação") << s("123.456") << QString();
        // Eleven characters long, so a test of the length alone would let it through.
        QTest::newRow("letras") << s("1234567890A") << QString();
        QTest::newRow("vazio") << QString() << QString();
    }
    void cpf()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        QCOMPARE(mascaraCpf(entrada), saida);
    }

    void primeiraExportacaoDeProfessor_data() { driver_data(); }
    // Follows one complete servant into all three tables, column by column; the later tests check
    // only what differs from this case.
    void primeiraExportacaoDeProfessor()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        // Set before the export because servant 950 has no state for the voter's title.
        Settings::setValue(QString::fromLatin1(chave::HOME_UF), s("PR"));
        exportaPelaJanela(950);
        // Compared as a whole list, so a missing, extra or misplaced message fails too.
        QCOMPARE(amb.dialogos->textos(),
                 (QStringList{s("Confirma a exportação dos dados do servidor NR.SIAPE: 2345678 para o Q-Acadêmico?"),
                              s("EXPORTAÇÃO DO PROFESSOR BEM SUCEDIDA!"),
                              s("USUÁRIO CRIADO COM SUCESSO NO QACADEMICO!")}));
        QCOMPARE(amb.dialogos->mensagens.first().titulo, s("Atenção"));

        const QVariantMap p = linha(s("SELECT * FROM PESSOAS"));
        // linha() would hide a second row, so the number is checked separately.
        QCOMPARE(contagem(s("PESSOAS")), 1);
        // Tables were emptied by init(), so the highest code counts as 0 and the new one is 0 + 1.
        QCOMPARE(p.value(s("COD_PESSOA")).toInt(), 1);
        QCOMPARE(p.value(s("NOME_PESSOA")).toString(), s("JOÃO D'ÁVILA DOS SANTOS"));
        QCOMPARE(p.value(s("TEXTO_SEM_ACENTO")).toString(), s("JOAOD'AVILADOSSANTOS"));
        QCOMPARE(p.value(s("TEXTO_ENCODED")).toString(), s("JD'VLDSSNTS"));
        QCOMPARE(p.value(s("CPF")).toString(), s("123.456.789-01"));
        QCOMPARE(p.value(s("SEXO")).toString(), s("M"));
        // Dates as dates, whatever the server's date order; a day without a local midnight
        // (daylight-saving start) keeps its day.
        QCOMPARE(dia(p.value(s("DT_NASCIMENTO"))), QDate(1980, 5, 1));
        // Summer time in much of Brazil began at midnight on 4 November 2018 and on 3 October
        // 1999, so in such a time zone these days have no 00:00. A date sent as local midnight
        // could slip to another day there.
        QCOMPARE(dia(p.value(s("IDENTIDADE_DATA"))), QDate(2018, 11, 4));
        QCOMPARE(dia(p.value(s("DATA_TITULO_ELE"))), QDate(1999, 10, 3));
        // Ten minutes either way leave room for a slow run and for clocks that differ a little,
        // yet still catch an error of whole hours from a time zone mix-up.
        QVERIFY(qAbs(p.value(s("DT_CADASTRO")).toDateTime().secsTo(QDateTime::currentDateTime())) < 600);
        QCOMPARE(p.value(s("ESTADO_TITULO_ELE")).toString(), s("PR")); // HOME_UF: no state of the title
        QCOMPARE(p.value(s("TITULO_ELE")).toString(), s("123456789012"));
        QCOMPARE(p.value(s("ZONA_ELE")).toString(), s("101"));
        QCOMPARE(p.value(s("SECAO_ELE")).toString(), s("22"));
        // "5A REG MILIT" has 12 characters and arrives cut to its first 10.
        QCOMPARE(p.value(s("REGIAO_MILITAR")).toString(), s("5A REG MIL"));
        QCOMPARE(p.value(s("RESERVISTA")).toString(), s("RM-123"));
        QCOMPARE(p.value(s("TIPO_SANGUINEO")).toString(), s("O+"));
        QCOMPARE(p.value(s("IDENTIDADE_NUMERO")).toString(), s("7654321"));
        QCOMPARE(p.value(s("ESTADO_IDENTIDADE")).toString(), s("PR"));
        QCOMPARE(p.value(s("NOME_PAI")).toString(), s("PEDRO SANTOS"));
        QCOMPARE(p.value(s("NOME_MAE")).toString(), s("MARIA SANTOS"));
        QCOMPARE(p.value(s("ENDERECO")).toString(), s("RUA DAS FLORES 10"));
        QCOMPARE(p.value(s("COMPLEMENTO")).toString(), s("APTO 2"));
        QCOMPARE(p.value(s("EMAIL")).toString(), s("joao.santos@sul.edu.br"));
        QCOMPARE(p.value(s("POSSUI_FOTO")).toInt(), 0);
        QVERIFY(p.value(s("COD_CIDADE")).isNull());

        const QVariantMap pr = linha(s("SELECT * FROM PROFESSORES"));
        QCOMPARE(pr.value(s("COD_PROFESSOR")).toInt(), 1);
        QCOMPARE(pr.value(s("COD_PESSOA")).toInt(), 1);
        QCOMPARE(pr.value(s("ID_FUNCIONARIO")).toString(), s("2345678"));
        QCOMPARE(pr.value(s("COD_CRACHA")).toString(), s("2345678"));
        // 31 and 32 are the academic codes of unit 3, not the unit's own code.
        QCOMPARE(pr.value(s("COD_INSTITUICAO")).toInt(), 31);
        QCOMPARE(pr.value(s("COD_DEPARTAMENTO")).toInt(), 32);
        // 40 hours give regime 2, the same code the technician with 40 hours gets.
        QCOMPARE(pr.value(s("TIPO_REGIME_TRABALHO")).toInt(), 2);
        // Category P gives 1; the second export changes it to S and expects 3.
        QCOMPARE(pr.value(s("TIPO_MODALIDADE_CONTRATACAO")).toInt(), 1);
        QCOMPARE(pr.value(s("TITULARIDADE")).toInt(), 5);
        QCOMPARE(pr.value(s("SIT_PROFESSOR")).toInt(), 1);
        // The usual name is the first word of the full name.
        QCOMPARE(pr.value(s("NOME_USUAL")).toString(), s("JOÃO"));
        QCOMPARE(pr.value(s("PIS_PASEP")).toString(), s("1234567890"));
        QCOMPARE(pr.value(s("CONTA_CORRENTE")).toString(), s("456-7"));
        QCOMPARE(dia(pr.value(s("DT_ADMISSAO"))), QDate(2010, 3, 1));
        QVERIFY(pr.value(s("DT_TERMINO_CONTRATO")).isNull());
        QVERIFY(pr.value(s("TIPO_VINCULO")).isNull());

        const QVariantMap u = linha(s("SELECT * FROM FW_USUARIOS"));
        // Stored as ' Joao.Santos ' in the register: the blanks at both ends go and the letters
        // become small. LOGIN_AD is built from this same cleaned text.
        QCOMPARE(u.value(s("LOGIN")).toString(), s("joao.santos"));
        QCOMPARE(u.value(s("SENHA")).toString(), cfg.senhaPadrao);
        // The name as FormatarNome() writes it, followed by the registration number in brackets.
        QCOMPARE(u.value(s("NOME_USUARIO")).toString(), s("João D'Ávila dos Santos (2345678)"));
        QCOMPARE(u.value(s("LOGIN_AD")).toString(), s("uid=joao.santos,ou=People"));
        QCOMPARE(u.value(s("__COD_PESSOA")).toString(), s("1"));
        QCOMPARE(u.value(s("__COD_INSTITUICAO_CORRENTE")).toInt(), 31);
        // Year and term are compared with the program's own clock, not with the clock of the
        // machine running the test.
        const QDate hoje = amb.dm->agora().date();
        QCOMPARE(u.value(s("__ANO_LET_CORRENTE")).toInt(), hoje.year());
        QCOMPARE(u.value(s("__PERIODO_LET_CORRENTE")).toInt(), hoje.month() <= 6 ? 1 : 2);
        QCOMPARE(u.value(s("DESC_MODULO_DEFAULT")).toString(), s("CONFIGURAÇÃO"));
        QCOMPARE(u.value(s("TEMPO_LOGOFF")).toInt(), 20);
    }

    // A second export asks first, updates the rows, keeps what a 25-hour workload does
    // not decide, and creates no user.
    void segundaExportacaoAtualiza_data() { driver_data(); }
    // Between the two exports both sides are changed, so each check shows which side wins for its
    // column.
    void segundaExportacaoAtualiza()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        exportaPelaJanela(950);
        // Forgets the first export's messages, so the list below holds only those of the second.
        amb.dialogos->limpa();
        // Marker values no export would write for this servant: they show whether the update
        // touches a column or leaves it alone.
        rhtest::exec(s("UPDATE PROFESSORES SET TIPO_REGIME_TRABALHO = 7, RAMAL = '123'"), srvtest::observadorAcademico());
        rhtest::exec(s("UPDATE FW_USUARIOS SET SENHA = 'trocada pelo usuario'"), srvtest::observadorAcademico());
        // 25 hours match no regime, so the 7 set above must stay. Category S still exports as a
        // professor, but with modality 3.
        rhtest::exec(s("UPDATE ZENT_SERVIDORES SET CARGAHORARIA = 25, CATEGSERVIDOR = 'S' WHERE CODSERVIDOR = 950"));
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET NOME = 'JOÃO D''ÁVILA DOS SANTOS FILHO' WHERE CODUSUARIO = 950"));
        exportaPelaJanela(950, 2);
        // Restored before the first comparison: a failed QCOMPARE leaves the method at once, the
        // seeds are inserted only once, and later tests expect the original servant 950.
        rhtest::exec(s("UPDATE ZENT_SERVIDORES SET CARGAHORARIA = 40, CATEGSERVIDOR = 'P' WHERE CODSERVIDOR = 950"));
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET NOME = 'JOÃO D''ÁVILA DOS SANTOS' WHERE CODUSUARIO = 950"));
        QCOMPARE(amb.dialogos->textos(),
                 (QStringList{s("Confirma a exportação dos dados do servidor NR.SIAPE: 2345678 para o Q-Acadêmico?"),
                              s("Este servidor já foi exportado. Deseja atualizar os seus dados?"),
                              s("EXPORTAÇÃO DO PROFESSOR BEM SUCEDIDA!")}));
        QCOMPARE(contagem(s("PESSOAS")), 1);
        QCOMPARE(contagem(s("PROFESSORES")), 1);
        QCOMPARE(contagem(s("FW_USUARIOS")), 1);
        QCOMPARE(linha(s("SELECT NOME_PESSOA FROM PESSOAS")).value(s("NOME_PESSOA")).toString(),
                 s("JOÃO D'ÁVILA DOS SANTOS FILHO"));
        const QVariantMap pr = linha(s("SELECT * FROM PROFESSORES"));
        QCOMPARE(pr.value(s("TIPO_REGIME_TRABALHO")).toInt(), 7);
        QCOMPARE(pr.value(s("TIPO_MODALIDADE_CONTRATACAO")).toInt(), 3);
        // Unlike the regime, RAMAL does not survive: the update overwrites the '123' with NULL.
        QVERIFY(pr.value(s("RAMAL")).isNull());
        // The user already exists, so the password the person chose is kept, and no message about
        // a new user is shown.
        QCOMPARE(linha(s("SELECT SENHA FROM FW_USUARIOS")).value(s("SENHA")).toString(), s("trocada pelo usuario"));
    }

    // An existing user whose login differs only in case is the same user: none is added.
    void loginExistenteEmOutraCaixa_data() { driver_data(); }
    void loginExistenteEmOutraCaixa()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        // PostgreSQL compares text by case, so a plain equality with 'joao.santos' would miss this
        // row and a second user would be added.
        rhtest::exec(s("INSERT INTO FW_USUARIOS (LOGIN, SENHA) VALUES ('JOAO.Santos', 'anterior')"),
                     srvtest::observadorAcademico());
        exportaPelaJanela(950);
        QCOMPARE(amb.dialogos->textos(),
                 (QStringList{s("Confirma a exportação dos dados do servidor NR.SIAPE: 2345678 para o Q-Acadêmico?"),
                              s("EXPORTAÇÃO DO PROFESSOR BEM SUCEDIDA!")}));
        QCOMPARE(contagem(s("FW_USUARIOS")), 1);
        // The old password proves that the existing row was not rewritten either.
        QCOMPARE(linha(s("SELECT LOGIN, SENHA FROM FW_USUARIOS")).value(s("SENHA")).toString(), s("anterior"));
    }

    // A person row another session holds: the export ends with a Portuguese message after
    // the time-out, the window keeps handling events meanwhile, and nothing is written.
    void registroBloqueadoDaTempoEsgotado_data() { driver_data(); }
    void registroBloqueadoDaTempoEsgotado()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        // The first export creates the person row that the other session will lock.
        exportaPelaJanela(950);
        amb.dialogos->limpa();
        // Short limits, so that the wait ends well inside the 8 seconds allowed below.
        Settings::setValue(QString::fromLatin1(chave::DB_LOCK_TIMEOUT), s("1"));
        Settings::setValue(QString::fromLatin1(chave::DB_STATEMENT_TIMEOUT), s("2"));
        // A connection of its own, because a row lock holds back only other sessions.
        QSqlDatabase trava = QSqlDatabase::addDatabase(s("QPSQL"), s("qacad_trava"));
        {
            trava.setHostName(rhtest::host());
            trava.setPort(rhtest::port());
            trava.setUserName(rhtest::user());
            trava.setDatabaseName(srvtest::bancoAcademico());
            QVERIFY(trava.open());
            // The lock taken by FOR UPDATE lasts until the transaction ends; without an open
            // transaction it would be gone as soon as the statement finished.
            QVERIFY(trava.transaction());
            rhtest::exec(s("SELECT * FROM PESSOAS FOR UPDATE"), trava);
            int batidas = 0;
            // Counts beats and is also the context object of the single shot below. Being
            // destroyed at the end of this block, it cancels a shot still pending, which would
            // otherwise use a connection already removed.
            QTimer relogio;
            relogio.setInterval(50);
            connect(&relogio, &QTimer::timeout, &relogio, [&] { ++batidas; });
            relogio.start();
            // Should the time-out fail, the lock goes after a while and the test fails instead of hanging.
            QTimer::singleShot(15000, &relogio, [&] { trava.rollback(); });
            QElapsedTimer t;
            t.start();
            exportaPelaJanela(950, 2);
            relogio.stop();
            // 8 seconds is under the 15 of the emergency release, so an export that ended only
            // because the lock was dropped cannot pass.
            QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
            // Timers fire only while events are handled. Ten beats of 50 ms mean about half a
            // second of a live window, against none if the export blocked the thread.
            QVERIFY2(batidas >= 10, qPrintable(QString::number(batidas)));
            trava.rollback();
            trava.close();
        }
        // Qt wants no handle left when a connection is removed; with this one still assigned,
        // removeDatabase() would warn that the connection is in use.
        trava = QSqlDatabase();
        QSqlDatabase::removeDatabase(s("qacad_trava"));
        // Put back before the comparison, which would leave the method on failure and hand the
        // short limits to later code.
        Settings::setValue(QString::fromLatin1(chave::DB_LOCK_TIMEOUT), s("10"));
        Settings::setValue(QString::fromLatin1(chave::DB_STATEMENT_TIMEOUT), s("60"));
        QCOMPARE(amb.dialogos->ultimaMensagem(),
                 s("Não foi possível salvar!\rErro:O sistema acadêmico não respondeu a tempo: um dos registros pode "
                   "estar em uso por outro usuário. Tente de novo em instantes."));
    }

    // The academic sessions carry the program's name, and one the server ended is opened
    // again by the next export instead of failing until the program restarts.
    void sessaoEncerradaEReaberta_data() { driver_data(); }
    void sessaoEncerradaEReaberta()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        // Connects without exporting, just to have a live session for the server to end.
        QSqlDatabase db = amb.dm->academico();
        QVERIFY(db.isOpen());
        // The name is checked on the native driver only.
        if (driver == QLatin1String("QPSQL")) {
            // The observer's own session is left out by its pid, and preparaDriver() removed older
            // ones, so the first row should be the session just opened.
            const QString nome = rhtest::scalar(s("SELECT application_name FROM pg_stat_activity WHERE datname = '%1' "
                                                  "AND pid <> pg_backend_pid()")
                                                    .arg(srvtest::bancoAcademico()),
                                                srvtest::observadorAcademico())
                                     .toString();
            QCOMPARE(nome, nomeDaAplicacao());
        }
        // Ends every other session on this database, not only the program's, so the database must
        // not be shared with anything else during the run.
        rhtest::exec(s("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                       "AND pid <> pg_backend_pid()")
                         .arg(srvtest::bancoAcademico()),
                     srvtest::observadorAcademico());
        // pg_terminate_backend() only sends a signal and may return before the session is gone;
        // the pause lets it end.
        QTest::qWait(200);
        // Gives up the test's own handle, so the program can replace the dead connection without
        // one still referring to it.
        db = QSqlDatabase();
        exportaPelaJanela(950);
        QCOMPARE(amb.dialogos->textos(),
                 (QStringList{s("Confirma a exportação dos dados do servidor NR.SIAPE: 2345678 para o Q-Acadêmico?"),
                              s("EXPORTAÇÃO DO PROFESSOR BEM SUCEDIDA!"),
                              s("USUÁRIO CRIADO COM SUCESSO NO QACADEMICO!")}));
        QCOMPARE(contagem(s("PROFESSORES")), 1);
    }

    void respostaNaoAtualizaNada()
    {
        preparaDriver(s("QPSQL"));
        exportaPelaJanela(950);
        // A marker: any update of the person would put the real name back.
        rhtest::exec(s("UPDATE PESSOAS SET NOME_PESSOA = 'INTOCADO'"), srvtest::observadorAcademico());
        amb.dialogos->limpa();
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(950));
        // The window is driven by hand because exportaPelaJanela() can only answer Yes.
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.actExportar->trigger();
        w.close();
        // Just the two questions: neither success nor error follows a No.
        QCOMPARE(amb.dialogos->mensagens.size(), 2);
        QCOMPARE(linha(s("SELECT NOME_PESSOA FROM PESSOAS")).value(s("NOME_PESSOA")).toString(), s("INTOCADO"));
    }

    void tecnicoComNomeDeUmaPalavra_data() { driver_data(); }
    // Category T goes to FUNCIONARIOS instead of PROFESSORES, while the person and the user are
    // written as for a professor.
    void tecnicoComNomeDeUmaPalavra()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        exportaPelaJanela(951);
        // The first message is the confirmation, already checked elsewhere, so it is skipped.
        QCOMPARE(amb.dialogos->textos().mid(1), (QStringList{s("EXPORTAÇÃO DO FUNCIONÁRIO BEM SUCEDIDA!"),
                                                             s("USUÁRIO CRIADO COM SUCESSO NO QACADEMICO!")}));
        QCOMPARE(contagem(s("PROFESSORES")), 0);
        const QVariantMap f = linha(s("SELECT * FROM FUNCIONARIOS"));
        QCOMPARE(f.value(s("ID_FUNCIONARIO")).toString(), s("7654321"));
        // With no blank to cut at, the whole name is the usual name.
        QCOMPARE(f.value(s("NOME_USUAL")).toString(), s("PAULO"));
        QCOMPARE(f.value(s("CARGO")).toString(), s("TÉCNICO EM ASSUNTOS EDUCACIONAIS"));
        // The situation is the letter A here, whereas a professor's is the number 1.
        QCOMPARE(f.value(s("SIT_FUNCIONARIO")).toString(), s("A"));
        QCOMPARE(f.value(s("TIPO_REGIME_TRABALHO")).toInt(), 2);
        QCOMPARE(f.value(s("COD_INSTITUICAO")).toInt(), 31);
        QCOMPARE(dia(f.value(s("DT_ADMISSAO"))), QDate(2015, 8, 10));
        const QVariantMap p = linha(s("SELECT * FROM PESSOAS"));
        QVERIFY(p.value(s("CPF")).isNull()); // "123.456" is no CPF: no mask of dots
        QCOMPARE(p.value(s("ESTADO_TITULO_ELE")).toString(), s("SC"));
        QVERIFY(p.value(s("DT_NASCIMENTO")).isValid());
        QCOMPARE(linha(s("SELECT NOME_USUARIO FROM FW_USUARIOS")).value(s("NOME_USUARIO")).toString(),
                 s("Paulo (7654321)"));
    }

    // Refused before the academic database is reached.
    void verificacoes_data()
    {
        QTest::addColumn<int>("servidor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem login") << 953 << s("USUÁRIO SEM LOGIN E/OU EMAIL INSTITUCIONAL");
        QTest::newRow("campus sem departamento")
            << 954 << s("O \"CÓDIGO DO DEPARTAMENTO\" NÃO ESTÁ ATUALIZADA NA TABELA DE UNIDADES.");
        QTest::newRow("sem unidade") << 956 << s("UNIDADE DE LOTAÇÃO NÃO CADASTRADA");
        QTest::newRow("nenhum servidor carregado") << 0 << s("É NECESSÁRIO PESQUISAR UM SERVIDOR PARA A EXPORTAÇÃO");
    }
    // Each row expects two messages, the confirmation and then the reason. The confirmation comes
    // first even with no servant loaded, which is why a Yes is queued in all cases.
    void verificacoes()
    {
        QFETCH(int, servidor);
        QFETCH(QString, mensagem);
        preparaDriver(s("QPSQL"));
        TForm_CadServidores w;
        // 0 leaves the window as it opens, with nothing loaded.
        if (servidor)
            QVERIFY(w.carregaServidor(servidor));
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.actExportar->trigger();
        w.close();
        QCOMPARE(amb.dialogos->textos().size(), 2);
        QCOMPARE(amb.dialogos->textos().last(), mensagem);
        // Shows that the checks ran before any academic connection was made.
        QCOMPARE(sessoesNoAcademico(), 0);
    }

    void semConfirmacaoNaoConecta()
    {
        preparaDriver(s("QPSQL"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(950));
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.actExportar->trigger();
        w.close();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        // After a No not even a connection is made, let alone a write.
        QCOMPARE(sessoesNoAcademico(), 0);
    }

    // The user is written last: when the academic database refuses it, nothing of the
    // export stays, and no success message was shown before the failure.
    void falhaNoUsuarioDesfazTudo_data() { driver_data(); }
    void falhaNoUsuarioDesfazTudo()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        // Refuses only logins that begin with 'recusado', so the person and the professor are
        // accepted and the failure comes at the user.
        rhtest::exec(s("ALTER TABLE FW_USUARIOS ADD CONSTRAINT teste_recusa CHECK (LOGIN NOT LIKE 'recusado%')"),
                     srvtest::observadorAcademico());
        exportaPelaJanela(955);
        // Removed before the checks: a failed one would leave the method with the constraint still
        // on the table, and the second export below needs it gone.
        rhtest::exec(s("ALTER TABLE FW_USUARIOS DROP CONSTRAINT teste_recusa"), srvtest::observadorAcademico());
        const QStringList t = amb.dialogos->textos();
        // The question and the error, with no message of success between them.
        QCOMPARE(t.size(), 2);
        QVERIFY2(t.last().startsWith(s("Não foi possível salvar!\rErro:")), qPrintable(t.last()));
        // The name of the constraint shows that the server's own explanation reaches the user.
        QVERIFY2(t.last().contains(s("teste_recusa")), qPrintable(t.last()));
        QCOMPARE(amb.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
        QCOMPARE(contagem(s("PESSOAS")), 0);
        QCOMPARE(contagem(s("PROFESSORES")), 0);
        // The connection is usable afterwards: the same export goes through once allowed.
        amb.dialogos->limpa();
        exportaPelaJanela(955);
        // Three messages for one queued answer: the question about an earlier export did not
        // appear, which confirms that the failed one left nothing behind.
        QCOMPARE(amb.dialogos->textos().size(), 3);
        QCOMPARE(contagem(s("PROFESSORES")), 1);
    }

    // Only what SQL Server accepts is sent on the academic connection.
    void textosDosComandos_data() { driver_data(); }
    // Collects the SQL of one first export and one update and checks its wording, since PostgreSQL
    // would run forms that SQL Server rejects.
    void textosDosComandos()
    {
        QFETCH(QString, driver);
        preparaDriver(driver);
        ServidorExportacao sv;
        {
            TForm_CadServidores w;
            QVERIFY(w.carregaServidor(950));
            // Copies the fields under capital names, the keys the export looks up, so they outlive
            // the window closed at the end of this block.
            for (const Field &f : w.QryUsuario.fields())
                sv.usuario.insert(f.name.toUpper(), w.QryUsuario.value(f.name));
            for (const Field &f : w.QryServidor.fields())
                sv.servidor.insert(f.name.toUpper(), w.QryServidor.value(f.name));
            w.close();
        }
        sv.codInstituicao = 31;
        sv.codDepartamento = 32;
        sv.cargo = s("PROFESSOR");
        // A fixed first day of July, so the term checked at the end is 2 whenever the test runs.
        sv.dataServidor = QDate(2026, 7, 1);
        sv.agora = QDateTime::currentDateTime();
        sv.senhaPadrao = cfg.senhaPadrao;
        QStringList todos;
        // The first round finds no earlier export (-1) and inserts; the second finds code 1 and
        // updates. Both kinds of command end up in the list.
        for (int vez = 0; vez < 2; ++vez) {
            ExportacaoQAcademico e(amb.dm->academico());
            const int codigo = e.exportacaoAnterior(sv);
            QCOMPARE(codigo, vez == 0 ? -1 : 1);
            e.exporta(sv, codigo);
            todos << e.comandos();
        }
        // Keeps the loop below from passing on an empty or nearly empty list.
        QVERIFY(todos.size() > 8);
        for (const QString &c : todos) {
            // Matched anywhere in the text, so a column whose name merely contains LIMIT or TRUE
            // would fail as well. The single quote at the end of the list demands that values
            // travel as parameters, not as literals.
            for (const char *proibido : {"RETURNING", "IS NOT DISTINCT", "IS DISTINCT", "SAVEPOINT", "CURRENT_SCHEMA",
                                         "::", "LIMIT", "ILIKE", "LOCALTIMESTAMP", "NOW(", "CAST(", "ON CONFLICT",
                                         "||", "TRUE", "FALSE", "'"})
                QVERIFY2(!c.toUpper().contains(QLatin1String(proibido)), qPrintable(QString::fromLatin1(proibido) + s(" in ") + c));
            QVERIFY2(c.startsWith(s("SELECT ")) || c.startsWith(s("INSERT INTO ")) || c.startsWith(s("UPDATE ")),
                     qPrintable(c));
        }
        // New codes come from the highest code plus one, read inside the transaction.
        QVERIFY(todos.contains(s("SELECT COALESCE(MAX(COD_PESSOA), 0) + 1 AS NOVO_CODIGO FROM PESSOAS")));
        QCOMPARE(linha(s("SELECT __PERIODO_LET_CORRENTE FROM FW_USUARIOS")).value(s("__PERIODO_LET_CORRENTE")).toInt(),
                 2);
    }

    // June is the first term, July the second.
    void periodoLetivo_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("periodo");
        QTest::newRow("30 de junho") << QDate(2026, 6, 30) << 1;
        QTest::newRow("1º de julho") << QDate(2026, 7, 1) << 2;
        QTest::newRow("janeiro") << QDate(2027, 1, 2) << 1;
    }
    // Calls the export directly with only the fields it cannot do without, because the window
    // offers no way to choose the date.
    void periodoLetivo()
    {
        QFETCH(QDate, data);
        QFETCH(int, periodo);
        preparaDriver(s("QPSQL"));
        ServidorExportacao sv;
        sv.usuario = {{s("NOME"), s("ANA")}, {s("NUMMATRIC"), 42}, {s("LOGIN"), s("ana")}};
        sv.servidor = {{s("CATEGSERVIDOR"), s("P")}, {s("CODUNIDADE"), 3}};
        sv.codInstituicao = 31;
        sv.codDepartamento = 32;
        // The year and the term must both follow this date, not today's: 2 January 2027 has to
        // give 2027 and 1.
        sv.dataServidor = data;
        sv.senhaPadrao = cfg.senhaPadrao;
        ExportacaoQAcademico e(amb.dm->academico());
        // -1 asks for a new person. Two texts come back, as many as the window shows after the
        // question on a first export.
        QCOMPARE(e.exporta(sv, -1).size(), 2);
        const QVariantMap u = linha(s("SELECT * FROM FW_USUARIOS"));
        QCOMPARE(u.value(s("__PERIODO_LET_CORRENTE")).toInt(), periodo);
        QCOMPARE(u.value(s("__ANO_LET_CORRENTE")).toInt(), data.year());
    }

    // senhaPadrao is left unset on purpose, while the login is present and a user would have to be
    // created.
    void semSenhaPadraoNaoCriaUsuario()
    {
        preparaDriver(s("QPSQL"));
        ServidorExportacao sv;
        sv.usuario = {{s("NOME"), s("ANA")}, {s("NUMMATRIC"), 42}, {s("LOGIN"), s("ana")}};
        sv.servidor = {{s("CATEGSERVIDOR"), s("P")}, {s("CODUNIDADE"), 3}};
        sv.codDepartamento = 32;
        ExportacaoQAcademico e(amb.dm->academico());
        QVERIFY_THROWS_EXCEPTION(DbError, e.exporta(sv, -1));
        // The refusal comes before the first command, so there is not even a SELECT on the
        // connection and nothing to roll back.
        QVERIFY(e.comandos().isEmpty());
        QCOMPARE(contagem(s("PESSOAS")), 0);
    }

    // Needs no academic database: only the state of the action is checked, and it is never
    // triggered.
    void exportarSegueOPerfilEAEdicao()
    {
        sessao().Perfil = s("U");
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(950));
        QVERIFY(w.actExportar->isEnabled());
        w.actEditar->trigger();
        // The action is off while the record is being edited and returns when the edit is
        // cancelled.
        QVERIFY(!w.actExportar->isEnabled());
        w.actCancelar->trigger();
        QVERIFY(w.actExportar->isEnabled());
        w.close();
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it;
// without that include its meta-object would be missing at link time.
RH_TEST(TstQAcademico)
#include "tst_qacademico.moc"
