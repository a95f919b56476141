// The time-clock list file: field encoding, the file byte for byte against a
// golden file (writer, window and rhdesk-batch), refusals and failures.
#include "ambiente.h"
#include "framework/grade.h"
#include "platform/report/rowsource.h"
#include "reports/arquivoponto.h"
#include "reports/registro.h"
#include "reports/tlistaponto.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace rh;
using namespace etqtest;

namespace {

QByteArray golden()
{
    // The file is read anew at each call, so the window and command-line tests, which run after
    // arquivoDoCampus(), see a golden file refreshed in the same run.
    const QString caminho = rhtest::sourcePath(S("tests/etiquetas/golden/PONTO31.TXT"));
    return le(caminho);
}

// The golden file is written from the writer only when asked to, and then read
// field by field before it is committed.
QByteArray esperado(const QByteArray &obtido)
{
    // With the variable set, the output becomes its own expectation, so such a run says nothing
    // about whether the bytes are right. The file closes at the end of this block, before golden()
    // reads it back.
    if (qEnvironmentVariableIsSet("RHDESK_ATUALIZA_GOLDEN")) {
        QFile f(rhtest::sourcePath(S("tests/etiquetas/golden/PONTO31.TXT")));
        if (f.open(QIODevice::WriteOnly))
            f.write(obtido);
    }
    return golden();
}

// What the platform's own failure texts say (English).
QRegularExpression inglesDoQt()
{
    // The match is case-sensitive and looks anywhere in the text. The Portuguese "Erro ao gravar"
    // does not match "[Ee]rror", because a space follows "Erro".
    return QRegularExpression(S("[Ee]rror|denied|No such|not writable|too large|No space|Unknown|Cannot|cannot"));
}

// Splits at the line feed and keeps the carriage return, so a full line of 363 bytes comes back as
// 362.
QList<QByteArray> linhasDe(const QByteArray &conteudo)
{
    QList<QByteArray> l = conteudo.split('\n');
    // The final line feed leaves one empty piece behind, which is not a line. Only that one is
    // dropped, so an extra blank line in the file would still be counted.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

// The tests go from a single field to the line, the file, the window and the command-line program.
// The window and the program must both reproduce the golden file that the writer is checked
// against.
class TstArquivoPonto : public QObject
{
    Q_OBJECT
    Ambiente env;
    // A new folder for each test and data row. The checks that list its content depend on it
    // starting empty.
    std::unique_ptr<QTemporaryDir> pasta;
    // Kept apart from pasta so that the configuration file does not appear when a test lists the
    // output folder.
    QTemporaryDir configuracoes;

    // Feeds the writer from a database cursor for one campus. ErroPonto is not caught here, so the
    // tests of refusals and failures can examine it.
    ArquivoPonto::Resultado gera(int campus, const QString &caminho)
    {
        report::SqlCursorSource linhas(rhtest::database(), ArquivoPonto::sql(), {{S("CODUNIDADE"), campus}});
        return ArquivoPonto::gera(linhas, caminho);
    }

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    void init()
    {
        env.inicia();
        pasta = std::make_unique<QTemporaryDir>();
    }
    void cleanupTestCase() { env.termina(); }

    void campos_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("acentos") << S("JOÃO Ç") << 8 << QByteArray("JO\xC3O \xC7  ");
        // The literal is split because a hexadecimal escape takes in every hex digit that follows:
        // "\xD3D" would be read as one escape. Letters with no place in the one-byte code page
        // become "?", while "Ó" keeps its byte.
        QTest::newRow("fora da página") << S("ŁÓDŹ") << 4 << QByteArray("?\xD3" "D?");
        // The emoji takes two UTF-16 units but must count as one character: "A", "?", "B" and one
        // blank fill the width of 4.
        QTest::newRow("emoji é um caractere") << S("A\U0001F600B") << 4 << QByteArray("A?B ");
        // "E" followed by a combining accent must be composed into the single byte for "É" before
        // the width is counted, leaving one blank in a width of 3.
        QTest::newRow("acento decomposto") << S("E\u0301X") << 3 << QByteArray("\xC9X ");
        // No composed form of "q" with an acute accent exists, so the accent is a character of its
        // own and becomes "?".
        QTest::newRow("sem composição") << S("q\u0301") << 3 << QByteArray("q? ");
        // Each control character becomes one blank, so "\r\n" gives two. The six resulting
        // characters then get one blank to reach 7; a raw line break would have split the record.
        QTest::newRow("quebras e tabulação") << S("A\r\nB\tC") << 7 << QByteArray("A  B C ");
        // The bytes are those of Windows-1252, where the euro sign is 0x80. In Latin-1 these four
        // characters do not exist.
        QTest::newRow("euro e aspas") << S("€“”–") << 4 << QByteArray("\x80\x93\x94\x96");
        QTest::newRow("controle C1") << S("A\u0085B") << 3 << QByteArray("A B");
        QTest::newRow("longo é cortado") << S("ABCDEFGHIJ") << 4 << QByteArray("ABCD");
        QTest::newRow("só brancos") << S("   ") << 5 << QByteArray("     ");
        QTest::newRow("vazio") << QString() << 3 << QByteArray("   ");
    }
    void campos()
    {
        QFETCH(QString, valor);
        QFETCH(int, largura);
        QFETCH(QByteArray, bytes);
        // The "vazio" row is passed as an invalid QVariant, standing for a database null, and must
        // give a field full of blanks. The other rows are passed as strings.
        QCOMPARE(ArquivoPonto::texto(valor.isNull() ? QVariant() : QVariant(valor), largura), bytes);
    }

    void cabecalho()
    {
        const QByteArray c = ArquivoPonto::cabecalho();
        // 361 characters of columns plus the carriage return and line feed. The last column starts
        // at 342 and is 20 wide, so it ends at 361.
        QCOMPARE(c.size(), 363);
        QVERIFY(c.endsWith("\r\n"));
        QVERIFY(c.startsWith("CODFUNCDIG   NOME" + QByteArray(36, ' ') + "NOMEREDUZIDO        DATA NASC.RG"));
        // Positions are counted from 1, as in a layout table, so the loop subtracts 1 before
        // calling mid(): column 100 is byte 99.
        const QList<QPair<int, QByteArray>> posicoes = {
            {100, "DT.EMISSAO"}, {110, "ORGAO_EMISSOR  "}, {125, "CTPS NR"}, {132, "SERIE"}, {137, "ORGAO"},
            {142, "PISPASEP    "}, {154, "DEPARTAMENTO"}, {174, "SETOR"}, {214, "SECAO"}, {234, "CRACHA "},
            {241, "DTADMISSAO"}, {251, "ENDERECO"}, {301, "CIDADE"}, {331, "UF"}, {333, "CEP      "},
            {342, "TELEFONE            "}};
        for (const auto &p : posicoes)
            QCOMPARE(c.mid(p.first - 1, p.second.size()), p.second);
    }

    // A name of 45 characters is cut to 40; the line keeps 361 characters.
    void nomeLongo()
    {
        // The row has only three columns, so the length check below also shows that absent fields
        // are filled with blanks and not skipped.
        report::VectorSource uma(QList<QVariantMap>{{{S("NUMMATRIC"), 12345},
                                                     {S("CRACHA"), 12345},
                                                     {S("NOME"), S("X").repeated(45)}}});
        report::Row r;
        // fetch() fills r and must come before linha(), which formats that row.
        QVERIFY(uma.fetch(r));
        const QByteArray l = ArquivoPonto::linha(r);
        QCOMPARE(l.size(), 363);
        QCOMPARE(l.mid(0, 7), QByteArray("0012345"));
        // One byte more than the name column is taken: the 41st must be the blank of the next
        // column, which shows that the five surplus characters did not spill over.
        QCOMPARE(l.mid(13, 41), QByteArray(40, 'X') + ' ');
        // Byte 233 is column 234, the badge, padded with zeros to seven digits like the
        // registration number.
        QCOMPARE(l.mid(233, 7), QByteArray("0012345"));
    }

    void arquivoDoCampus()
    {
        const QString caminho = pasta->filePath(S("ponto.txt"));
        const ArquivoPonto::Resultado r = gera(31, caminho);
        QCOMPARE(r.caminho, caminho);
        QCOMPARE(r.servidores, 4);
        // The servant without a registration number is counted apart and is not among the four
        // written.
        QCOMPARE(r.semMatricula, 1);
        const QByteArray conteudo = le(caminho);
        QCOMPARE(conteudo, esperado(conteudo));

        // The layout's own rules, independent of the golden file.
        const QList<QByteArray> l = linhasDe(conteudo);
        // The header and four servants.
        QCOMPARE(l.size(), 5);
        for (const QByteArray &x : l) {
            // 361 characters and the carriage return, which linhasDe() leaves in place. The
            // accents do not change the length, because each takes one byte.
            QCOMPARE(x.size(), 362);
            QVERIFY(x.endsWith('\r'));
        }
        // Ordered by registration number; I and the servant without a number left out.
        QCOMPARE(l.at(1).left(7), QByteArray("0000007"));
        QCOMPARE(l.at(2).left(7), QByteArray("0000100"));
        QCOMPARE(l.at(3).left(7), QByteArray("0012345"));
        QCOMPARE(l.at(4).left(7), QByteArray("9999999"));
        QCOMPARE(l.at(3).mid(233, 7), QByteArray("0012345"));
        QCOMPARE(l.at(3).mid(13, 40), QByteArray("JO\xC3O D'\xC1VILA").leftJustified(40, ' '));
        QCOMPARE(l.at(3).mid(73, 10), QByteArray("03/02/1970"));
        // Street and district share one 50-byte column, joined by a hyphen.
        QCOMPARE(l.at(3).mid(250, 50), QByteArray("RUA DAS A\xC7UCENAS, 10-S\xC3O FRANCISCO").leftJustified(50, ' '));
        // Null dates: ten blanks, and the following columns keep their positions.
        QCOMPARE(l.at(1).mid(73, 10), QByteArray(10, ' '));
        // The literal is split before "5", which would otherwise be read as part of the
        // hexadecimal escape.
        QCOMPARE(l.at(1).mid(83, 16), QByteArray("RG\x80" "5").leftJustified(16, ' '));
        QCOMPARE(l.at(1).mid(13, 40), QByteArray("?UKASZ JOS\xC9 DA SILVA").leftJustified(40, ' '));
        // The hyphen stays even when the part after it is missing.
        QCOMPARE(l.at(1).mid(250, 50), QByteArray("AV. ? FLORES-").leftJustified(50, ' '));
        QCOMPARE(l.at(1).mid(109, 15), QByteArray("SSP PR").leftJustified(15, ' '));
        // Null address parts, and a line break inside the address.
        QCOMPARE(l.at(4).mid(250, 50), QByteArray("-").leftJustified(50, ' '));
        // The line break in the address becomes two blanks, so the record stays on one line.
        QCOMPARE(l.at(2).mid(250, 50), QByteArray("RUA C  FUNDOS-BOQUEIR\xC3O").leftJustified(50, ' '));
        // This name has exactly 40 characters and fills its column, so there is no padding to
        // expect.
        QCOMPARE(l.at(4).mid(13, 40), QByteArray("MARIA DAS DORES DE OLIVEIRA ALBUQUERQUES"));
        QVERIFY(!conteudo.contains("INATIVO") && !conteudo.contains("SEM MATR"));
        // 0x1A is the end-of-file mark of old DOS text files; the file must end without one.
        QVERIFY(!conteudo.contains('\x1A'));
    }

    // "TODAS AS UNIDADES" (-1) reads no servant: the file holds the header only.
    void semServidores()
    {
        const QString caminho = pasta->filePath(S("vazio.txt"));
        const ArquivoPonto::Resultado r = gera(-1, caminho);
        QCOMPARE(r.servidores, 0);
        QCOMPARE(le(caminho), ArquivoPonto::cabecalho());
        // With nobody left out, the message has no second paragraph about servants without a
        // number.
        QCOMPARE(ArquivoPonto::mensagemSucesso(r), S("ARQUIVO CRIADO COM SUCESSO"));
    }

    void matriculaLongaRecusada()
    {
        const QString caminho = pasta->filePath(S("longo.txt"));
        QFile antigo(caminho);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        // An earlier file is put in place so that the test can show a refusal leaves it as it was.
        antigo.write("anterior");
        antigo.close();
        QString texto;
        try {
            // Campus 32 has a servant with an eight-digit number, one more than the column holds.
            // If nothing were thrown, texto would stay empty and the check after the catch would
            // fail.
            gera(32, caminho);
        } catch (const ErroPonto &e) {
            QCOMPARE(e.tipo(), ErroPonto::Tipo::Recusa);
            texto = e.texto();
        }
        QVERIFY2(texto.contains(S("12345678 - NÚMERO LONGO")), qPrintable(texto));
        QVERIFY(!texto.contains(S("NÚMERO CURTO")));
        QCOMPARE(le(caminho), QByteArray("anterior"));
        // Hidden files are listed as well, so a temporary file left beside the target would be
        // noticed.
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("longo.txt")});
    }

    void falhasNaoDeixamArquivo_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::newRow("vazio") << QString();
        // The markers are replaced inside the test, because the table is filled before init()
        // creates the folder for each row.
        QTest::newRow("pasta") << S("@PASTA@");
        QTest::newRow("pasta inexistente") << S("@PASTA@/nao/existe/ponto.txt");
        QTest::newRow("sem permissão") << S("@RO@/ponto.txt");
    }
    void falhasNaoDeixamArquivo()
    {
        QFETCH(QString, caminho);
        QTemporaryDir ro;
        // As root every folder can be written; /proc cannot.
        const QString pastaRo = getuid() == 0 ? S("/proc") : ro.path();
        // The folder can be read and entered but not written to, so creating a file in it fails
        // for an ordinary user.
        if (getuid() != 0)
            QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner);
        caminho.replace(S("@PASTA@"), pasta->path()).replace(S("@RO@"), pastaRo);
        bool falhou = false;
        QString texto;
        try {
            gera(31, caminho);
        } catch (const ErroPonto &e) {
            falhou = e.tipo() == ErroPonto::Tipo::Falha;
            texto = e.texto();
        }
        // Write permission is given back before the first check: a failing check returns at once,
        // and QTemporaryDir could then not delete its folder normally.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(falhou);
        // The reason in Portuguese, none of the platform's English texts.
        QVERIFY2(texto.startsWith(S("Não foi possível criar o arquivo")), qPrintable(texto));
        QVERIFY2(!texto.contains(inglesDoQt()), qPrintable(texto));
        // Neither the target nor a temporary file may remain, so the list must be completely
        // empty.
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A write that fails part-way (the file grows past what the system allows, as on a full
    // disk): the system's reason in Portuguese, no partial file, the old file untouched.
    void falhaDeGravacaoNoMeio()
    {
        const QString caminho = pasta->filePath(S("ponto.txt"));
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        QList<QVariantMap> linhas;
        // 3000 lines of 363 bytes come to 1,089,000 bytes, more than ten times the limit of
        // 102,400 set below.
        for (int i = 1; i <= 3000; ++i)
            linhas << QVariantMap{{S("NUMMATRIC"), i}, {S("CRACHA"), i}, {S("NOME"), S("SERVIDOR %1").arg(i)}};
        report::VectorSource fonte(linhas);
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error that the code can report, so it must be set before the limit
        // is lowered.
        const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit agora = antes;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
        // without special rights.
        agora.rlim_cur = 100 * 1024; // the first 256 KiB written at once do not fit
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &agora), 0);
        QString texto;
        bool falha = false;
        try {
            ArquivoPonto::gera(fonte, caminho);
        } catch (const ErroPonto &e) {
            falha = e.tipo() == ErroPonto::Tipo::Falha;
            texto = e.texto();
        }
        // Both settings belong to the whole process. They are restored before the checks, since a
        // failing check returns and would leave the limit in force for the following tests.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, sinal);
        QVERIFY(falha);
        QVERIFY2(texto.startsWith(S("Erro ao gravar o arquivo ") + caminho), qPrintable(texto));
        QVERIFY2(texto.contains(S("o arquivo ficou maior do que o sistema permite")), qPrintable(texto));
        QVERIFY2(!texto.contains(inglesDoQt()), qPrintable(texto));
        // Together with the list of files below, this shows that the failed write touched neither
        // the old content nor the folder.
        QCOMPARE(le(caminho), QByteArray("anterior"));
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("ponto.txt")});
    }

    // A device or pipe is not a file to replace: refused, and left as it was.
    void caminhoQueNaoEArquivo()
    {
        if (!QFileInfo(S("/dev/null")).exists())
            QSKIP("no /dev/null here");
        report::VectorSource uma(QList<QVariantMap>{{{S("NUMMATRIC"), 1}, {S("CRACHA"), 1}, {S("NOME"), S("A")}}});
        QString texto;
        try {
            ArquivoPonto::gera(uma, S("/dev/null"));
        } catch (const ErroPonto &e) {
            QCOMPARE(e.tipo(), ErroPonto::Tipo::Falha);
            texto = e.texto();
        }
        QVERIFY2(texto.contains(S("não é um arquivo comum")), qPrintable(texto));
        // Had the writer put a regular file in place of the device, isFile() would now be true.
        QVERIFY(!QFileInfo(S("/dev/null")).isFile());
    }

    // ---- the window ----------------------------------------------------------------------------
    void janela()
    {
        registraJanelasRelatorios();
        QVERIFY(Janelas::instancia().registrada(S("TFormListaPonto")));
        TFormListaPonto w;
        w.show();
        QCOMPARE(w.windowTitle(), S("GERA LISTA PARA PONTO"));
        QCOMPARE(w.lblContador->text(), S("0"));
        // Exporting before reading a campus stops with a message.
        w.btnExportar->click();
        QCOMPARE(env.dialogos->mensagens.size(), 1);
        QCOMPARE(env.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
        // The recorded messages are cleared between the steps, so each later count of 1 refers to
        // a single export.
        env.dialogos->limpa();

        QVERIFY(env.dm->QryUnidades.locate(S("CODUNIDADE"), 31));
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("PONTO")));
        w.Button1->click();
        QCOMPARE(w.Query.recordCount(), 5); // the grid lists the servant without a number too
        const QString caminho = pasta->filePath(S("janela.txt"));
        // The path is queued before the click, because the file dialog takes its answer from this
        // queue while the button's slot runs.
        env.dialogos->arquivos.enqueue(caminho);
        w.btnArqSaida->click();
        QCOMPARE(w.edArquivo->text(), caminho);
        w.btnExportar->click();
        QCOMPARE(env.dialogos->mensagens.size(), 1);
        QCOMPARE(env.dialogos->ultimaMensagem(),
                 S("ARQUIVO CRIADO COM SUCESSO\n\n1 servidor sem matrícula não foi incluído no arquivo."));
        // The counter shows the servants written, 4, and not the 5 rows listed in the grid.
        QCOMPARE(w.lblContador->text(), S("4"));
        QCOMPARE(le(caminho), golden());
        guardaImagem(w, S("listaponto"));

        // A number that does not fit: refused before writing, listing the servant.
        env.dialogos->limpa();
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("LONGO")));
        w.Button1->click();
        const QString longo = pasta->filePath(S("longo.txt"));
        w.edArquivo->setText(longo);
        w.btnExportar->click();
        QCOMPARE(env.dialogos->mensagens.size(), 1);
        // A refusal caused by the data is shown as a warning, while the missing campus above and
        // the empty path below are errors.
        QCOMPARE(env.dialogos->mensagens.last().tipo, TipoMensagem::Aviso);
        QVERIFY(env.dialogos->ultimaMensagem().contains(S("12345678 - NÚMERO LONGO")));
        QVERIFY(!QFile::exists(longo));

        // An empty path: an error, no success.
        env.dialogos->limpa();
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("PONTO")));
        w.Button1->click();
        w.edArquivo->clear();
        w.btnExportar->click();
        QCOMPARE(env.dialogos->mensagens.size(), 1);
        QCOMPARE(env.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
    }

    void janelaPorPerfil_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<bool>("exporta");
        QTest::addColumn<bool>("outroCampus");
        QTest::newRow("A") << S("A") << true << true;
        QTest::newRow("U") << S("U") << true << false;
        QTest::newRow("C") << S("C") << false << false;
        QTest::newRow("G") << S("G") << true << false;
        QTest::newRow("D") << S("D") << true << false;
    }
    // Consulting profiles write no file; profiles tied to a campus list only theirs.
    void janelaPorPerfil()
    {
        QFETCH(QString, perfil);
        QFETCH(bool, exporta);
        QFETCH(bool, outroCampus);
        // The session is set before the window is built, so that the window opens with the rights
        // of this profile.
        sessao().Perfil = perfil;
        // The user belongs to campus 32 while the test asks for PONTO, campus 31. Only profile A
        // is expected to see those rows.
        sessao().CodUnidade = 32;
        TFormListaPonto w;
        w.show();
        QCOMPARE(w.btnExportar->isEnabled(), exporta);
        QCOMPARE(w.btnArqSaida->isEnabled(), exporta);
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("PONTO")));
        w.Button1->click();
        // One comparison covers both outcomes: true needs an open query with the five rows of
        // campus 31. A closed query or another number of rows counts as not having seen the
        // campus.
        QCOMPARE(w.Query.isOpen() && w.Query.recordCount() == 5, outroCampus);
        if (!outroCampus)
            QCOMPARE(env.dialogos->mensagens.size(), 1);
    }

    // ---- the same through the command-line program -------------------------------------------
    void linhaDeComando()
    {
        const QString caminho = pasta->filePath(S("batch.txt"));
        QProcess p;
        p.start(S(RHDESK_BATCH), {S("--config"), configuracao(), S("ponto"), S("31"), caminho});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        // Standard output carries only the path and the count, one per line. The notice about the
        // servant without a number goes to standard error.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), caminho + S("\n4\n"));
        QVERIFY2(err.contains(S("1 servidor(es) sem matrícula")), qPrintable(err));
        QCOMPARE(le(caminho), golden());
    }

    void linhaDeComandoRecusa_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        // Status 1 stands for a request that was understood but could not be carried out, status 2
        // for wrong arguments, answered with the usage text.
        QTest::newRow("matrícula longa") << QStringList{S("32"), S("@ARQ@")} << 1 << S("12345678 - NÚMERO LONGO");
        QTest::newRow("campus inexistente") << QStringList{S("99"), S("@ARQ@")} << 1 << S("Campus 99 não encontrado.");
        // An empty path is still an argument, so it fails with status 1 when the file is created.
        // Leaving the argument out, as in the last row, gives status 2.
        QTest::newRow("caminho vazio") << QStringList{S("31"), QString()} << 1 << S("Não foi possível criar o arquivo");
        QTest::newRow("pasta inexistente") << QStringList{S("31"), S("/nao/existe/x.txt")} << 1
                                           << S("Não foi possível criar o arquivo");
        QTest::newRow("campus não numérico") << QStringList{S("trinta"), S("@ARQ@")} << 2 << S("uso:");
        QTest::newRow("falta o arquivo") << QStringList{S("31")} << 2 << S("uso:");
    }
    void linhaDeComandoRecusa()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        args.replaceInStrings(S("@ARQ@"), pasta->filePath(S("x.txt")));
        QProcess p;
        p.start(S(RHDESK_BATCH), QStringList{S("--config"), configuracao(), S("ponto")} + args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), status);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(mensagem), qPrintable(err));
        // On failure nothing goes to standard output, so a caller cannot mistake an error text for
        // a path.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

private:
    // Writes the settings that lead the program to the same test database the tests use, and
    // returns the path of the file, or an empty string when it cannot be opened.
    QString configuracao()
    {
        const QString caminho = configuracoes.filePath(S("rhdesk.ini"));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        // The stream is declared after the file and is therefore destroyed first, which flushes
        // its text before the file closes. Both happen before the caller starts the program.
        QTextStream s(&f);
        s << "DB_HOST=" << rhtest::host() << "\nDB_PORT=" << rhtest::port() << "\nDB_NAME=" << rhtest::databaseName()
          << "\nDB_USER=" << rhtest::user() << '\n';
        return caminho;
    }
};

RH_TEST(TstArquivoPonto)
#include "tst_ponto.moc"
