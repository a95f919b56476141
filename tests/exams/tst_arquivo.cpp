// The remittance writer, byte for byte against golden files, its refusals and
// failures (nothing written, counter as it was), and the same through rhdesk-batch.
#include "ambiente.h"
#include "data/dberro.h"
#include "exams/arquivoremessa.h"

#include <QProcess>
#include <QTextStream>
#include <unistd.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <QTemporaryDir>

using namespace rh;
using namespace examtest;

namespace {

// Made of the sigla VLM, the year and month 200805 and the file number 01. The day of DATA_10 does
// not appear in it.
const QString NOME_10 = QStringLiteral("GEAPEP_VLM_20080501.TXT");
const QDate DATA_10(2008, 5, 20);

// Splits at LF alone, so a record followed by CR LF keeps its CR at the end, while the trailer,
// which has no line end, comes out as it is.
QList<QByteArray> registros(const QByteArray &conteudo) { return conteudo.split('\n'); }

// Golden files are written from the writer only when asked to, and then read
// field by field before they are committed.
QByteArray esperado(const QString &nome, const QByteArray &obtido)
{
    // With the variable set, the caller compares the output with itself. Tests that read the
    // golden file directly, such as divisao, then use the new content too.
    if (qEnvironmentVariableIsSet("RHDESK_ATUALIZA_GOLDEN")) {
        QFile f(rhtest::sourcePath(QStringLiteral("tests/exams/golden/") + nome));
        if (f.open(QIODevice::WriteOnly))
            f.write(obtido);
    }
    return golden(nome);
}

// The pieces are joined in the order given, which must be the order in which the files were
// written.
QByteArray concatena(const QStringList &caminhos)
{
    QByteArray r;
    for (const QString &c : caminhos)
        r += le(c);
    return r;
}

} // namespace

class TestArquivoRemessa : public QObject
{
    Q_OBJECT
    Ambiente env;
    // Held by pointer so init() can replace it; destroying the old QTemporaryDir removes the old
    // folder with its files.
    std::unique_ptr<QTemporaryDir> pasta;
    // The ini files for the command-line program live apart from pasta, because many tests check
    // exactly which files pasta contains.
    QTemporaryDir configuracoes;

    // Takes the settings at the moment of the call, so a test that needs a wrong setting must
    // store it before asking for the writer.
    ArquivoRemessa escritor() { return ArquivoRemessa(env.dm->conexao(), ConfiguracaoGeap::daConfiguracao()); }

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    // Counter 99 for batch 11 makes 100 its next file number, the first with three digits.
    void init()
    {
        env.inicia();
        pasta = std::make_unique<QTemporaryDir>();
        defineContador(10, 0);
        defineContador(11, 99);
        defineContador(12, 0);
    }
    void cleanupTestCase() { env.termina(); }

    // Follows batch 10 through one file: the result structure, the committed counter, the whole
    // content, then single fields at their offsets. Offsets count from 0 within a record.
    void arquivoDaRemessa()
    {
        ArquivoRemessa a = escritor();
        // gera() is given the counter as the caller read it, here 0, and numbers the first file
        // one higher.
        const auto r = a.gera(10, a.contador(10), DATA_10, pasta->path());
        QCOMPARE(r.arquivos, QStringList{pasta->filePath(NOME_10)});
        QCOMPARE(r.servidores, 2);
        QCOMPARE(r.procedimentos, 5);
        QCOMPARE(r.ultimoNumero, 1);
        // Read over another connection, so this also shows that the new counter was committed.
        QCOMPARE(contador(10), 1);
        const QByteArray conteudo = le(r.arquivos.first());
        QCOMPARE(conteudo, esperado(NOME_10, conteudo));

        // The layout's own examples, independent of the golden file.
        const QList<QByteArray> l = registros(conteudo);
        // One header, servant 1234 with three procedures, servant 1300 with two, and one trailer:
        // 1 + 4 + 3 + 1 = 9.
        QCOMPARE(l.size(), 9);
        for (int i = 0; i < l.size(); ++i) {
            // The CR is cut off before measuring, except on the last record, which must end
            // without one.
            const QByteArray sem = i + 1 < l.size() ? l.at(i).chopped(1) : l.at(i);
            QCOMPARE(sem.size(), 205);
            QCOMPARE(l.at(i).endsWith('\r'), i + 1 < l.size());
        }
        // The first character of a record is its type: 0 header, 1 servant, 3 procedure, 9
        // trailer. Procedures follow directly after their servant.
        QCOMPARE(QByteArray(l.at(0).left(1) + l.at(1).left(1) + l.at(2).left(1) + l.at(3).left(1) +
                            l.at(4).left(1) + l.at(5).left(1) + l.at(6).left(1) + l.at(7).left(1) + l.at(8).left(1)),
                 QByteArray("013331339"));
        // The filled part takes 26 characters: type and blank, 15 for the servant, a blank, 8 for
        // the procedure. With 179 blanks that makes 205.
        QCOMPARE(l.at(3).chopped(1), QByteArray("3 000000000001234 40301010") + QByteArray(179, ' '));
        // The trailer counts two servants and five procedures, so neither 1400 nor 1500 is
        // included.
        QCOMPARE(l.at(8), QByteArray("9 000002 000005") + QByteArray(190, ' '));
        // The name fills 23 of the 70 characters reserved for it in the header.
        QCOMPARE(l.at(0).mid(2, 70), NOME_10.toLatin1() + QByteArray(70 - NOME_10.size(), ' '));
        // Parentheses and hyphen of (11)5555-1 each become a blank, so the field keeps its ten
        // characters.
        QCOMPARE(l.at(0).mid(148, 10), QByteArray(" 11 5555 1"));
        QCOMPARE(l.at(1).mid(84, 60), QByteArray("JOAO D AVILA").leftJustified(60, ' '));
        QCOMPARE(l.at(1).mid(145, 11), QByteArray("00000000000"));     // CPF with a hyphen
        // The civil status is translated, not copied: stored 5 is written as 3 here, and stored 3
        // is written as 5 for servant 1300 below.
        QCOMPARE(l.at(1).mid(184, 1), QByteArray("3"));                // Viúvo
        QCOMPARE(l.at(1).mid(186, 3), QByteArray("001"));              // Brasil
        // The post PROFESSOR is cut to its first three letters.
        QCOMPARE(l.at(1).mid(193, 3), QByteArray("PRO"));
        QCOMPARE(l.at(5).mid(84, 60), QByteArray("JOSE ANDRE").leftJustified(60, ' ')); // decomposed accents
        QCOMPARE(l.at(5).mid(145, 11), QByteArray("01234567890"));    // ten digits
        QCOMPARE(l.at(5).mid(184, 1), QByteArray("5"));                // Separado Judicialmente
        QCOMPARE(l.at(5).mid(186, 3), QByteArray("321"));              // country not in the table
        QCOMPARE(l.at(5).mid(190, 2), QByteArray("  "));               // birth state outside the list
        QCOMPARE(l.at(5).mid(197, 8), QByteArray("18991230"));         // no admission date
        QVERIFY(!conteudo.contains("000000000001500")); // procedures of servants not enrolled stay out
        QVERIFY(!conteudo.contains("000000000001400"));
    }

    // Two digits are the minimum for the file number, not its limit: 99 + 1 gives 100 and a name
    // one character longer. The header must absorb this without changing the length of the record.
    void contadorNoventaENove()
    {
        ArquivoRemessa a = escritor();
        const QDate d(2008, 6, 1);
        QCOMPARE(a.nomeArquivo(d, a.contador(11) + 1), QStringLiteral("GEAPEP_VLM_200806100.TXT"));
        const auto r = a.gera(11, 99, d, pasta->path());
        QCOMPARE(r.arquivos, QStringList{pasta->filePath(QStringLiteral("GEAPEP_VLM_200806100.TXT"))});
        const QByteArray cab = registros(le(r.arquivos.first())).first().chopped(1);
        QCOMPARE(cab.size(), 205);
        // The name now takes 24 characters, and the padding shrinks so the next field still starts
        // at 72.
        QCOMPARE(cab.mid(2, 70), QByteArray("GEAPEP_VLM_200806100.TXT").leftJustified(70, ' '));
        QCOMPARE(cab.mid(72, 5), QByteArray(" 002 ")); // the batch's own version is not written
        QCOMPARE(contador(11), 100);
    }

    // Splits the nine records of batch 10 at four to a file, which gives 4 + 4 + 1 and the numbers
    // 01, 02 and 03.
    void divisao()
    {
        ArquivoRemessa a = escritor();
        // The limit counts 205 bytes a record, without CR LF: four records fit in 820 even though
        // the file takes 828 bytes on disk.
        a.setLimiteBytes(4 * 205);
        const auto r = a.gera(10, 0, DATA_10, pasta->path());
        QCOMPARE(r.arquivos, (QStringList{pasta->filePath(QStringLiteral("GEAPEP_VLM_20080501.TXT")),
                                          pasta->filePath(QStringLiteral("GEAPEP_VLM_20080502.TXT")),
                                          pasta->filePath(QStringLiteral("GEAPEP_VLM_20080503.TXT"))}));
        QCOMPARE(r.ultimoNumero, 3);
        // The counter moves on by the number of files, not by one for the run.
        QCOMPARE(contador(10), 3);
        // Header only in the first, trailer only in the last, CR LF after every record but the trailer.
        QCOMPARE(concatena(r.arquivos), golden(NOME_10));
        const QByteArray a1 = le(r.arquivos.at(0)), a2 = le(r.arquivos.at(1)), a3 = le(r.arquivos.at(2));
        // Here 207 is the record with its CR LF.
        QCOMPARE(a1.size(), 4 * 207);
        QVERIFY(a1.startsWith("0 GEAPEP_VLM_20080501.TXT "));
        // A file that ends in the middle of the batch keeps the line end of its last record.
        // Without it, joining the files would not give back the single file.
        QVERIFY(a1.endsWith("\r\n") && a2.endsWith("\r\n"));
        QCOMPARE(a2.size(), 4 * 207);
        // The fifth record is the third procedure of servant 1234, so a split may fall between a
        // servant and his procedures.
        QVERIFY(a2.startsWith("3 "));
        QCOMPARE(a3, QByteArray("9 000002 000005") + QByteArray(190, ' '));
        QCOMPARE(arquivosDe(pasta->path()).size(), 3);
    }

    // Refusals before writing: the disk and the counter stay as they were.
    void recusas_data()
    {
        QTest::addColumn<int>("remessa");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("remessa inexistente") << 999 << QString() << QStringLiteral("Informe a remessa!");
        QTest::newRow("pasta inexistente") << 10 << QStringLiteral("pasta") << QStringLiteral("A pasta informada não existe");
        // Qt takes an empty path as the current folder, so this has to be refused separately from
        // a folder that is missing.
        QTest::newRow("pasta vazia") << 10 << QStringLiteral("pasta vazia") << QStringLiteral("A pasta informada não existe");
        // Batch 12 has servant 1400 enrolled but no procedure rows, and that already counts as
        // empty.
        QTest::newRow("remessa vazia") << 12 << QString()
                                       << QStringLiteral("Esta remessa não possui servidores cadastrados!");
        QTest::newRow("instituição") << 10 << QStringLiteral("GEAP_CODINSTITUICAO=1234") << QStringLiteral("GEAP_CODINSTITUICAO");
        QTest::newRow("sigla com barra") << 10 << QStringLiteral("GEAP_SIGLA=V/LM") << QStringLiteral("GEAP_SIGLA");
        QTest::newRow("sigla acentuada") << 10 << QStringLiteral("GEAP_SIGLA=VLÁ") << QStringLiteral("GEAP_SIGLA");
        QTest::newRow("uf") << 10 << QStringLiteral("GEAP_UF=Paraná") << QStringLiteral("GEAP_UF");
        QTest::newRow("procedimento longo") << 10 << QStringLiteral("procedimento")
                                            << QStringLiteral("Procedimento 999999999");
        QTest::newRow("conveniada longa") << 10 << QStringLiteral("conveniada")
                                          << QStringLiteral("Cód. conveniada da remessa: 123456");
    }
    // Spoils one thing, runs the sequence of reading, checking and generating, repairs the shared
    // data and only then judges the result.
    void recusas()
    {
        QFETCH(int, remessa);
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QString dir = pasta->path();
        if (caso == QLatin1String("pasta"))
            dir = pasta->filePath(QStringLiteral("nao-existe"));
        else if (caso == QLatin1String("pasta vazia"))
            dir.clear();
        else if (caso.contains(QLatin1Char('=')))
            Settings::setValue(caso.section(QLatin1Char('='), 0, 0), caso.section(QLatin1Char('='), 1));
        else if (caso == QLatin1String("procedimento"))
            rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (10, 1300, 999999999)"));
        else if (caso == QLatin1String("conveniada"))
            rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET CODCONVENIADA = 123456 WHERE CODREMESSA = 10"));

        // Stays empty when nothing is thrown, and then the search for the message below fails the
        // test.
        QString texto;
        try {
            // Created inside the try, so an error raised while the settings are taken is caught
            // like one from the calls after it.
            ArquivoRemessa a = escritor();
            // The counter is read before the check, so the number handed to gera() is the one
            // known when the check ran.
            const int lido = a.contador(remessa);
            a.verifica(remessa, dir);
            a.gera(remessa, lido, DATA_10, dir);
        } catch (const ErroRemessa &e) {
            texto = e.texto();
            // A refusal must be told apart from a failure: type Falha is for errors met while
            // generating.
            QVERIFY(e.tipo() != ErroRemessa::Tipo::Falha);
        }
        // Repaired before the checks that follow, since a failed QVERIFY or QCOMPARE leaves the
        // function at once and the fixture is not created again.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODPROCEDIMENTO = 999999999"));
        rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET CODCONVENIADA = 12345 WHERE CODREMESSA = 10"));
        configuraGeap();
        QVERIFY2(texto.contains(mensagem), qPrintable(texto));
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        QCOMPARE(contador(10), 0);
        QCOMPARE(contador(12), 0);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // Shows that gera() compares the counter it was given with the one in the table. It gets 0 and
    // finds 1, so it must stop rather than use number 01 a second time.
    void contadorMovidoPorOutraConexao()
    {
        ArquivoRemessa a = escritor();
        const int lido = a.contador(10);
        a.verifica(10, pasta->path());
        // Another user writes a file of the batch in the meantime.
        rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET SEQ_ENVIO = 1 WHERE CODREMESSA = 10"),
                     rhtest::database(QStringLiteral("outro")));
        QString texto;
        try {
            a.gera(10, lido, DATA_10, pasta->path());
        } catch (const ErroRemessa &e) {
            QCOMPARE(e.tipo(), ErroRemessa::Tipo::Falha);
            texto = e.texto();
        }
        QVERIFY(texto.contains(QStringLiteral("outro usuário")));
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        // The value of the other user stays; it is neither put back to 0 nor raised to 2.
        QCOMPARE(contador(10), 1);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // Calls gera() without verifica(), so the nine-digit procedure is met during writing instead
    // of being refused beforehand.
    void falhaNoMeioNaoDeixaNada()
    {
        // A record that cannot be written, after two files have been started.
        rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET CODCONVENIADA = 12345 WHERE CODREMESSA = 10"));
        // Gives no column names, so the values follow the order of the table: batch, servant,
        // procedure.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (10, 1300, 999999999)"));
        ArquivoRemessa a = escritor();
        // Two records a file. The header, servant 1234 and his three procedures come to five
        // records, so two files are full and a third is begun before servant 1300 is reached.
        a.setLimiteBytes(2 * 205);
        bool falhou = false;
        try {
            a.gera(10, 0, DATA_10, pasta->path());
        } catch (const ErroRemessa &e) {
            falhou = e.tipo() == ErroRemessa::Tipo::Falha;
        }
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODPROCEDIMENTO = 999999999"));
        QVERIFY(falhou);
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        QCOMPARE(contador(10), 0);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // The writer finds numbers too long for their fields in its own pass over the rows
    // (another user may change them after the window's checks): the run fails listing
    // every one of them, and nothing is written.
    void numerosLongosRecusadosNaPassagem_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("procedimento") << QStringLiteral("procedimento")
                                      << QStringList{QStringLiteral("Procedimento 999999999 (máximo 8 dígitos)")};
        QTest::newRow("conveniada") << QStringLiteral("conveniada")
                                    << QStringList{QStringLiteral("Cód. conveniada da remessa: 123456 (máximo 5 dígitos)")};
        QTest::newRow("os dois") << QStringLiteral("os dois")
                                 << QStringList{QStringLiteral("Cód. conveniada da remessa: 123456 (máximo 5 dígitos)"),
                                                QStringLiteral("Procedimento 999999999 (máximo 8 dígitos)")};
    }
    void numerosLongosRecusadosNaPassagem()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensagens);
        if (caso != QLatin1String("conveniada")) {
            rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (10, 1300, 999999999)"));
            rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (10, 1234, 999999999)"));
        }
        if (caso != QLatin1String("procedimento"))
            rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET CODCONVENIADA = 123456 WHERE CODREMESSA = 10"));
        ArquivoRemessa a = escritor();
        a.setLimiteBytes(2 * 205);
        QString texto;
        try {
            a.gera(10, 0, DATA_10, pasta->path());
        } catch (const ErroRemessa &e) {
            QCOMPARE(e.tipo(), ErroRemessa::Tipo::Falha);
            texto = e.texto();
        }
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODPROCEDIMENTO = 999999999"));
        rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET CODCONVENIADA = 12345 WHERE CODREMESSA = 10"));
        QVERIFY2(texto.startsWith(QStringLiteral("Há números maiores que o seu campo no arquivo.")), qPrintable(texto));
        // Each once, in the order of the window's checks.
        QCOMPARE(texto.section(u'\n', 1), mensagens.join(u'\n'));
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        QCOMPARE(contador(10), 0);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // A file with the same name is in the folder when the counter check fails, 7 in the table
    // against 0 passed in. Its content must be untouched, so the writer may not empty the target
    // before it is sure of success.
    void arquivoExistenteSobreviveAFalha()
    {
        // The inner block closes the file, so its bytes are on disk before the writer runs.
        const QString caminho = pasta->filePath(NOME_10);
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET SEQ_ENVIO = 7 WHERE CODREMESSA = 10"),
                     rhtest::database(QStringLiteral("outro")));
        ArquivoRemessa a = escritor();
        QVERIFY_THROWS_EXCEPTION(ErroRemessa, a.gera(10, 0, DATA_10, pasta->path()));
        QCOMPARE(le(caminho), QByteArray("anterior"));
        // The old file must also be alone: no temporary file may remain beside it.
        QCOMPARE(arquivosDe(pasta->path()), QStringList{NOME_10});
    }

    // The commit itself is refused (a check the server makes only then): the file of the
    // same name that was there before the run is there again, unchanged, and nothing else.
    void arquivoExistenteSobreviveACommitRecusado()
    {
        const QString caminho = pasta->filePath(NOME_10);
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        rhtest::exec(QStringLiteral(
            "CREATE FUNCTION t_recusa_commit() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN RAISE EXCEPTION 'recusado no commit'; END$$; "
            "CREATE CONSTRAINT TRIGGER t_recusa_commit AFTER UPDATE ON RECH_REMESSAS "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION t_recusa_commit()"));
        ArquivoRemessa a = escritor();
        a.setLimiteBytes(4 * 205);
        QString texto;
        try {
            a.gera(10, 0, DATA_10, pasta->path());
        } catch (const ErroRemessa &e) {
            texto = e.texto();
        }
        rhtest::exec(QStringLiteral("DROP TRIGGER t_recusa_commit ON RECH_REMESSAS; DROP FUNCTION t_recusa_commit()"));
        QVERIFY2(texto.contains(QStringLiteral("recusado no commit")), qPrintable(texto));
        QCOMPARE(le(caminho), QByteArray("anterior"));
        QCOMPARE(arquivosDe(pasta->path()), QStringList{NOME_10});
        QCOMPARE(contador(10), 0);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // A full disk: the system's reason, in Portuguese, and nothing left behind.
    void discoCheio()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const QString caminho = pasta->filePath(NOME_10);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), ArquivoRemessa::nomeParcial(caminho)));
        ArquivoRemessa a = escritor();
        QString texto;
        try {
            a.gera(10, 0, DATA_10, pasta->path());
        } catch (const ErroRemessa &e) {
            texto = e.texto();
        }
        QVERIFY2(texto.contains(QStringLiteral("não há espaço livre no disco")), qPrintable(texto));
        QVERIFY2(texto.contains(NOME_10), qPrintable(texto));
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        QCOMPARE(contador(10), 0);
    }

    // Each file of a split run is closed when full: the run needs one open file at a time.
    void divisaoFechaCadaArquivo()
    {
        rlimit antes{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &antes) == 0);
        int abertos = 0;
        for (int fd = 0; fd < 4096; ++fd)
            abertos += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
        int maior = 0;
        for (int fd = 0; fd < 4096; ++fd)
            if (fcntl(fd, F_GETFD) != -1)
                maior = fd;
        rlimit agora = antes;
        agora.rlim_cur = rlim_t(std::max(abertos, maior + 1) + 1);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &agora) == 0);
        ArquivoRemessa a = escritor();
        a.setLimiteBytes(2 * 205);
        QStringList arquivos;
        QString texto;
        try {
            arquivos = a.gera(10, 0, DATA_10, pasta->path()).arquivos;
        } catch (const ErroRemessa &e) {
            texto = e.texto();
        }
        setrlimit(RLIMIT_NOFILE, &antes);
        QVERIFY2(texto.isEmpty(), qPrintable(texto));
        QCOMPARE(arquivos.size(), 5);
        QCOMPARE(concatena(arquivos), golden(NOME_10));
    }

    // The folder exists but nothing can be created in it, so verifica() must accept it and the
    // error has to come from gera().
    void pastaSemPermissaoDeEscrita()
    {
        // As root every folder can be written; /proc cannot.
        QString dir = QStringLiteral("/proc");
        QTemporaryDir ro;
        if (getuid() != 0) {
            dir = ro.path();
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        }
        ArquivoRemessa a = escritor();
        // Outside the try on purpose: an exception here would fail the test.
        a.verifica(10, dir);
        bool falhou = false;
        try {
            a.gera(10, 0, DATA_10, dir);
        } catch (const ErroRemessa &e) {
            // The message has to name the file that could not be created.
            falhou = e.tipo() == ErroRemessa::Tipo::Falha && e.texto().contains(NOME_10);
        }
        // Write permission is given back before the checks, so the temporary folder can be removed
        // even if one of them fails.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(falhou);
        QCOMPARE(contador(10), 0);
        QVERIFY(!QFile::exists(QDir(dir).filePath(NOME_10)));
    }

    // A servant is listed as code and name when enrolled without a procedure. The one servant of
    // batch 11 has a procedure, so that list is empty.
    void servidoresSemProcedimento()
    {
        ArquivoRemessa a = escritor();
        QCOMPARE(a.servidoresSemProcedimento(10), QStringList{QStringLiteral("1400 - MARIA SEM PROCEDIMENTO")});
        QCOMPARE(a.servidoresSemProcedimento(11), QStringList());
    }

    // ---- the same through the command-line program -------------------------------------------
    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("arquivos");
        QTest::newRow("um arquivo") << QStringList() << 1;
        QTest::newRow("dividido") << QStringList{QStringLiteral("--limite-bytes"), QStringLiteral("820")} << 3;
    }
    // Runs the program as a separate process on the same database. The warning goes to standard
    // error and does not stop the run; standard output carries just the paths, one a line, in
    // writing order.
    void linhaDeComando()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, arquivos);
        QProcess p;
        p.start(QStringLiteral(RHDESK_BATCH), QStringList{QStringLiteral("--config"), configuracao(),
                                                          QStringLiteral("remessa"), QStringLiteral("10"),
                                                          pasta->path()} + extra);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(err.contains(QStringLiteral("1400 - MARIA SEM PROCEDIMENTO")), qPrintable(err));
        const QStringList impressos = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(impressos.size(), arquivos);
        // The date comes from the database and not from this machine's clock. Just its year and
        // month enter the name.
        const QDate hoje = rhtest::scalar(QStringLiteral("SELECT CAST(LOCALTIMESTAMP AS date)")).toDate();
        for (int i = 0; i < arquivos; ++i)
            QCOMPARE(impressos.at(i),
                     pasta->filePath(QStringLiteral("GEAPEP_VLM_%1%2.TXT")
                                         .arg(hoje.toString(QStringLiteral("yyyyMM")))
                                         .arg(i + 1, 2, 10, QLatin1Char('0'))));
        // The golden header carries the name for May 2008, so it is exchanged for the name of the
        // first file printed. Both have 23 characters, which leaves the field width as it was.
        // This local variable hides the function of the same name.
        QByteArray esperado = golden(NOME_10);
        esperado.replace(NOME_10.toLatin1(), QFileInfo(impressos.first()).fileName().toLatin1());
        QCOMPARE(concatena(impressos), esperado);
        QCOMPARE(contador(10), arquivos);
    }

    // Status 1 stands for a batch, folder or setting that is refused, status 2 for arguments that
    // cannot be understood, which also print the usage text.
    void linhaDeComandoRecusa_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        // Qt Test calls the data function before init() creates the folder for a row, so the path
        // cannot be written here and a marker takes its place.
        const QString pastaX = QStringLiteral("@PASTA@");
        QTest::newRow("remessa inexistente") << QStringList{QStringLiteral("999"), pastaX} << 1
                                             << QStringLiteral("Informe a remessa!");
        QTest::newRow("pasta inexistente") << QStringList{QStringLiteral("10"), QStringLiteral("/nao/existe")} << 1
                                           << QStringLiteral("A pasta informada não existe");
        QTest::newRow("pasta vazia") << QStringList{QStringLiteral("10"), QString()} << 1
                                     << QStringLiteral("A pasta informada não existe");
        QTest::newRow("remessa vazia") << QStringList{QStringLiteral("12"), pastaX} << 1
                                       << QStringLiteral("Esta remessa não possui servidores cadastrados!");
        // The first argument is a marker for the test itself, asking for a configuration with a
        // wrong GEAP_UF. It is removed before the program starts.
        QTest::newRow("configuração inválida") << QStringList{QStringLiteral("@UF@"), QStringLiteral("10"), pastaX}
                                               << 1 << QStringLiteral("GEAP_UF");
        QTest::newRow("código não numérico") << QStringList{QStringLiteral("dez"), pastaX} << 2 << QStringLiteral("uso:");
        QTest::newRow("limite inválido") << QStringList{QStringLiteral("10"), pastaX, QStringLiteral("--limite-bytes"),
                                                        QStringLiteral("0")}
                                         << 2 << QStringLiteral("uso:");
    }
    void linhaDeComandoRecusa()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        QString config = configuracao();
        if (args.first() == QLatin1String("@UF@")) {
            args.removeFirst();
            config = configuracao(QStringLiteral("Paraná"));
        }
        args.replaceInStrings(QStringLiteral("@PASTA@"), pasta->path());
        QProcess p;
        p.start(QStringLiteral(RHDESK_BATCH),
                QStringList{QStringLiteral("--config"), config, QStringLiteral("remessa")} + args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), status);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(mensagem));
        // Nothing may be printed as a path when no file was written, since a caller could take
        // each output line for a file.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        QCOMPARE(contador(10), 0);
    }

private:
    // Writes the ini file again on each call. PR has one file name and any other state shares the
    // second, so the normal configuration is not overwritten by the wrong one. An empty path comes
    // back if the file cannot be opened.
    QString configuracao(const QString &uf = QStringLiteral("PR"))
    {
        const QString caminho = configuracoes.filePath(QStringLiteral("rhdesk-%1.ini").arg(uf == QLatin1String("PR") ? 1 : 2));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        // Declared after the file and so destroyed before it: the stream writes out its buffer
        // while the file is still open, and the ini is complete when the function returns.
        QTextStream s(&f);
        s << "DB_HOST=" << rhtest::host() << "\nDB_PORT=" << rhtest::port() << "\nDB_NAME=" << rhtest::databaseName()
          << "\nDB_USER=" << rhtest::user() << "\nGEAP_CODINSTITUICAO=54321\nGEAP_SIGLA=VLM\nGEAP_UF=" << uf << '\n';
        return caminho;
    }
};

RH_TEST(TestArquivoRemessa)
#include "tst_arquivo.moc"
