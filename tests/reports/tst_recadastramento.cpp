// The re-registration letters of retirees and pensioners.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "platform/settings/settings.h"
#include "reports/cartarecadastramento.h"
#include "reports/trelrecadastramento.h"
#include "reports/trelrecadastramentopension.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

using namespace rh;
using namespace rh::report;
using namespace rh::recadastramento;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Names printed in the "Nome:" boxes, page by page.
QStringList pessoas(const RenderedDocument &doc, const QStringList &conhecidos)
{
    // Matches whole text items, so a name inside a longer text is not counted. Page order and
    // repeats are kept, so comparing the result with a list checks who got a letter, in what
    // order, and that nobody was printed twice.
    QStringList r;
    for (const Page &p : doc.pages)
        for (const QString &t : p.texts())
            if (conhecidos.contains(t))
                r << t;
    return r;
}

} // namespace

// One set of database rows serves the whole class, while dialogos and janelas are rebuilt for each
// test function and data row. The print tests set a window's fields, click its button and inspect
// the document that ultimo() takes from the recorded previews. checks and letterBody call verifica
// and corpoCarta directly, without a window.
class TstRecadastramento : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;
    // These must equal the names inserted by initTestCase letter for letter, as pessoas() looks
    // for exact texts. The birthdays fall in March, March and May, so a March run must leave the
    // third out.
    const QStringList aposentados{S("ARI MARÇO"), S("BIA MARÇO"), S("CAIO MAIO")};
    // Birthdays in March, missing, and in July: one inside the March to April range used below,
    // one that depends on ckNascimentoNulo, and one outside.
    const QStringList pensionistas{S("PENS MARÇO"), S("PENS SEM DATA"), S("PENS JULHO")};

    // Falls back to a default document when nothing was previewed, since last() must not be called
    // on an empty list.
    RenderedDocument ultimo() const
    {
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // The signatory and the telephone numbers set here are the ones letterBody expects to read
        // in the text.
        Settings::setValue(QString::fromLatin1(RECAD_SIGNATARIO), S("JOANA SIGNATÁRIA"));
        Settings::setValue(QString::fromLatin1(RECAD_TELEFONES_APOSENTADOS), S("(41) 3333-0000"));
        Settings::setValue(QString::fromLatin1(RECAD_ENDERECO_APOSENTADOS), S("Rua da Reitoria, 100"));
        // Unit 93 is the session's unit in init() and the unit of the three servants inserted
        // below.
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (93, 'CAMPUS LESTE', 'LESTE')"));
        // Ari has both parents, Bia only a mother and Caio neither. retireesLetters relies on the
        // first two: "ANA e JOSÉ" and, with the father missing, "EVA e ". The codes 9701 to 9703
        // come back as CODSERVIDOR in the next insert, which ties the rows together.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC, MAE, PAI, CPF) VALUES "
                       "(9701, 97001, 'ARI MARÇO', 'M', '1950-03-02', 'ANA', 'JOSÉ', '111'), "
                       "(9702, 97002, 'BIA MARÇO', 'F', '1952-03-20', 'EVA', NULL, '222'), "
                       "(9703, 97003, 'CAIO MAIO', 'M', '1949-05-05', NULL, NULL, '333')"));
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, BANCO) VALUES "
                       "(9701, 'P', 'A', 93, '001'), (9702, 'T', 'A', 93, '104'), (9703, 'P', 'A', 93, NULL)"));
        // Both dependents belong to 9701, so Ari's letter numbers two lines while Bia's has to
        // show the empty one.
        rhtest::exec(S("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, GRAUPARENTESCO, DATANASCIMENTO, "
                       "DEPIMPOSTORENDA) VALUES (9701, 'FILHO UM', 'FIL', '1980-01-01', 'S'), "
                       "(9701, 'FILHA DOIS', 'FIL', '1982-01-01', 'N')"));
        // The code 5 on PENS MARÇO is what pensionersWithoutBirthDate expects to see printed as
        // "Viúvo". No row here has a CODUSUARIO, so these pensioners have no link to a unit.
        rhtest::exec(S("INSERT INTO RECH_PENSIONISTAS (NUMMATRIC, NOME, SEXO, DTNASC, ESTADOCIVIL) VALUES "
                       "(98001, 'PENS MARÇO', 'F', '1940-03-10', 5), (98002, 'PENS SEM DATA', 'F', NULL, 2), "
                       "(98003, 'PENS JULHO', 'M', '1941-07-10', 1)"));
    }
    // Qt Test calls this before every test function and again for each data row, so messages and
    // previews counted in a test are its own.
    void init()
    {
        // The old objects go before the new ones are built; assigning straight away would
        // construct each new one while its predecessor was still alive. janelas is released first
        // and created last.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // pensionersOfTheCampus changes the profile, so it is set again here to keep one test's
        // choice from reaching the next.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 93;
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // instancia() returns a reference, so its address is what gets deleted. This comes before
        // dm.reset(), so the data module outlives the export object.
        delete &TfExport::instancia();
        dm.reset();
    }

    void checks_data()
    {
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::addColumn<QString>("dataDe");
        QTest::addColumn<QString>("dataAte");
        QTest::addColumn<QString>("mensagem");
        // The number tells which input is at fault: 0 for the months, 1 for the first date, 2 for
        // the second, and -1, with an empty message, when the input passes.
        QTest::addColumn<int>("controle");
        QTest::newRow("months reversed") << 5 << 3 << S("01/03/2011") << S("31/05/2011")
                                         << S("Período de Aniversário está inválido!") << 0;
        QTest::newRow("same month") << 3 << 3 << S("01/03/2011") << S("31/03/2011") << QString() << -1;
        // An untouched date field still holds the separators of its mask, so "empty" means this
        // string and not a zero-length one.
        QTest::newRow("first date empty") << 1 << 2 << S("  /  /    ") << S("31/05/2011")
                                          << S("Data Inicial do Recadastramento está inválido!") << 1;
        QTest::newRow("first date partial") << 1 << 2 << S("01/03/20  ") << S("31/05/2011")
                                            << S("Data Inicial do Recadastramento está inválido!") << 1;
        // The shape is right but February has no day 31, so the check has to consult the calendar
        // and not just count digits.
        QTest::newRow("second date impossible") << 1 << 2 << S("01/03/2011") << S("31/02/2011")
                                                << S("Data Final do Recadastramento está inválido!") << 2;
        // No check that the second date follows the first.
        QTest::newRow("dates reversed") << 1 << 2 << S("31/05/2011") << S("01/03/2011") << QString() << -1;
    }
    void checks()
    {
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(QString, dataDe);
        QFETCH(QString, dataAte);
        QFETCH(QString, mensagem);
        QFETCH(int, controle);
        const Falha f = verifica({de, ate, dataDe, dataAte});
        QCOMPARE(f.mensagem, mensagem);
        QCOMPARE(f.controle, controle);
    }

    // The body: the year of the first date, the bold period with two blanks before "de".
    void letterBody()
    {
        // Months are counted from 1 here, so 3 and 5 give "Março" and "Maio", whereas the windows'
        // combo boxes count from 0. The dates lie in different years so that "2011" can only come
        // from the first one.
        const auto corpo = corpoCarta(Tipo::Aposentados, {3, 5, S("01/12/2011"), S("31/01/2012")});
        const QString t = corpo->toPlainText();
        QVERIFY(t.startsWith(S("Prezado(a) Aposentado(a),\n     Informamos a Vossa Senhoria que")));
        QVERIFY(t.contains(S("realizará o recadastramento referente ao ano de 2011, para os aniversariantes dos "
                             "meses  de Março até Maio, no período de 01/12/2011 a 31/01/2012. Para tanto, "
                             "solicitamos seu comparecimento, ou de seu representante legal")));
        QVERIFY(t.contains(S("pelos números (41) 3333-0000.")));
        QVERIFY(t.contains(S("Atenciosamente,\nJOANA SIGNATÁRIA\nDiretoria de Desenvolvimento de Recursos Humanos")));
        // find() returns a cursor with the phrase selected, or a null cursor if it is absent.
        // charFormat() reads the character just before the cursor's position, here the end of the
        // phrase, so the weight is checked on its last letter.
        QTextCursor c = corpo->find(S(" de Março até Maio"));
        QVERIFY(!c.isNull());
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c = corpo->find(S("solicitamos seu comparecimento"));
        QVERIFY(c.charFormat().fontUnderline() && c.charFormat().fontWeight() == QFont::Bold);
        // The line under the signature differs by type: "Diretora" for pensioners, "Diretoria" for
        // retirees. Neither string contains the other, so the check can tell them apart.
        QVERIFY(corpoCarta(Tipo::Pensionistas, {3, 5, S("01/12/2011"), S("31/01/2012")})
                    ->toPlainText()
                    .contains(S("Diretora de Desenvolvimento de Recursos Humanos")));
    }

    // March to March: only March birthdays, a page each, dependents numbered; a
    // retiree without dependents gets one numbered empty line.
    void retireesLetters()
    {
        TFormRelRecadastramento w;
        // Called directly, as the window is never shown in this test.
        w.primeiraExibicao();
        // The combo boxes count from 0, so index 2 is March and reaches the statement as month 3,
        // as the check on memoSql shows.
        w.Periodos->cbMesDe->setCurrentIndex(2);
        w.Periodos->cbMesAte->setCurrentIndex(2);
        w.Periodos->edDataDe->setText(S("01/03/2011"));
        w.Periodos->edDataAte->setText(S("31/03/2011"));
        w.btnImprimir->click();
        // A refused print would leave a message; passing its text to QVERIFY2 shows the reason
        // instead of just a wrong page count below.
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(pessoas(doc, aposentados), (QStringList{S("ARI MARÇO"), S("BIA MARÇO")}));
        const QStringList p1 = doc.pages.at(0).texts(), p2 = doc.pages.at(1).texts();
        // The order of the dependents is left open: either name may carry number 1 or 2.
        QVERIFY(p1.contains(S("1- FILHA DOIS")) || p1.contains(S("1- FILHO UM")));
        QVERIFY(p1.contains(S("2- FILHA DOIS")) || p1.contains(S("2- FILHO UM")));
        QVERIFY(p1.contains(S("ANA e JOSÉ")));
        // Bia's line is the number and a space with no name after it. The next check makes sure
        // that Ari's dependents did not carry over to her page.
        QVERIFY(p2.contains(S("1- ")));
        QVERIFY(!p2.join(u' ').contains(S("FILHO")));
        QVERIFY(p2.contains(S("EVA e ")));
        for (const QStringList &p : {p1, p2}) {
            for (const QString &c : {S("Nome:"), S("Filiação:"), S("Matrícula Siape nº:"), S("Tipo Sanguíneo:"),
                                     S("Foto 3x4"), S("Banco nº:"), S("Email no VLM:"), S("ATUALIZAÇÃO DE DEPENDENTES:"),
                                     S("Assinatura do aposentado ou Representante Legal"),
                                     S("* Para a inclusão de novos dependentes, anexar cópia do R.G. ou Certidão de "
                                       "Nascimento.")})
                QVERIFY2(p.contains(c), qPrintable(c));
        }
        // One laid-out body shared by every page.
        QList<const QTextDocument *> corpos;
        for (const Page &p : doc.pages)
            for (const Item &it : p.items)
                if (const auto *r = std::get_if<RichTextItem>(&it))
                    corpos << r->document.get();
        QCOMPARE(corpos.size(), 2);
        // Compares the two pointers, not the texts: a body laid out again for the second page
        // would fail even with the same words.
        QCOMPARE(corpos.at(0), corpos.at(1));
        QVERIFY(w.memoSql->toPlainText().contains(S("EXTRACT(MONTH FROM DTNASC) BETWEEN 3 AND 3")));
        // With the variable unset nothing is written; otherwise the first page is saved as a
        // picture in that folder.
        const QString pasta = qEnvironmentVariable("RHDESK_KEEP_PDF_DIR");
        if (!pasta.isEmpty())
            renderPage(doc, 0, 110).save(pasta + S("/carta_aposentado.png"));
    }

    void retireesChecksStopThePrint()
    {
        TFormRelRecadastramento w;
        w.primeiraExibicao();
        // May to March. Exactly one message is expected, and the closed query shows that the check
        // stops the print before the database is read.
        w.Periodos->cbMesDe->setCurrentIndex(4);
        w.Periodos->cbMesAte->setCurrentIndex(2);
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("Período de Aniversário está inválido!")});
        QVERIFY(dialogos->visualizados.isEmpty());
        QVERIFY(!w.Query.isOpen());
    }

    void blankLetters_data()
    {
        QTest::addColumn<bool>("aposentados");
        QTest::newRow("retirees") << true;
        QTest::newRow("pensioners") << false;
    }
    // "em Branco": one letter with the body filled and every personal box empty.
    void blankLetters()
    {
        // This local hides the member list of the same name, which is why the list is reached
        // through aposentados_() further down.
        QFETCH(bool, aposentados);
        // Owns either window through their common base, while the typed pointer in each branch
        // gives access to Periodos and btnBranco.
        std::unique_ptr<QWidget> janela;
        if (aposentados) {
            auto *w = new TFormRelRecadastramento;
            janela.reset(w);
            // The first date is the one field filled in, because the letter takes its year from
            // it.
            w->Periodos->edDataDe->setText(S("01/03/2011"));
            w->btnBranco->click();
        } else {
            auto *w = new TFormRelRecadastramentoPension;
            janela.reset(w);
            w->Periodos->edDataDe->setText(S("01/03/2011"));
            w->btnBranco->click();
        }
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.pageCount(), 1);
        const QStringList t = doc.pages.first().texts();
        QVERIFY(t.join(u' ').contains(S("referente ao ano de 2011")));
        QVERIFY(pessoas(doc, aposentados ? aposentados_() : pensionistas).isEmpty());
        QVERIFY(!t.contains(S("MASCULINO")) && !t.contains(S("FEMININO")));
        QCOMPARE(t.contains(S("Filiação:")), aposentados);
        // count() on a string list counts equal items, not substrings. Both spellings of the bare
        // number are added up, giving one for the retirees' letter and four for the pensioners'.
        QCOMPARE(t.count(S("1-")) + t.count(S("1- ")), aposentados ? 1 : 4);
    }

    void pensionersWithoutBirthDate_data()
    {
        QTest::addColumn<bool>("nulo");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("ticked") << true << QStringList{S("PENS MARÇO"), S("PENS SEM DATA")};
        QTest::newRow("not ticked") << false << QStringList{S("PENS MARÇO")};
    }
    void pensionersWithoutBirthDate()
    {
        QFETCH(bool, nulo);
        QFETCH(QStringList, esperados);
        TFormRelRecadastramentoPension w;
        // These two checks fix the state in which the window opens: everyone selected and missing
        // birth dates included.
        QCOMPARE(w.cbNomeDe->currentText(), S("<TODOS OS PENSIONISTAS>"));
        QVERIFY(w.ckNascimentoNulo->isChecked());
        w.ckNascimentoNulo->setChecked(nulo);
        w.Periodos->cbMesDe->setCurrentIndex(2);
        // Indexes 2 and 3 are March and April, so PENS JULHO is out in both rows and PENS SEM DATA
        // can come in only through the check box.
        w.Periodos->cbMesAte->setCurrentIndex(3);
        w.Periodos->edDataDe->setText(S("01/03/2011"));
        w.Periodos->edDataAte->setText(S("30/04/2011"));
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(pessoas(ultimo(), pensionistas), esperados);
        QCOMPARE(ultimo().pageCount(), int(esperados.size()));
        const QStringList t = ultimo().pages.first().texts();
        QVERIFY(t.contains(S("Viúvo")));
        QVERIFY(t.contains(S("Assinatura do aposentado/pensionista ou Representante Legal")));
        QVERIFY(!t.contains(S("Filiação:")) && !t.contains(S("Banco nº:")));
    }

    void pensionersByName()
    {
        TFormRelRecadastramentoPension w;
        // The range is stretched to December so that the birthday months do not hide a chosen
        // name.
        w.Periodos->cbMesAte->setCurrentIndex(11);
        w.Periodos->edDataDe->setText(S("01/01/2011"));
        w.Periodos->edDataAte->setText(S("31/12/2011"));
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        w.btnImprimir->click();
        // Printing from the individual tab with no name added is refused. The message is cleared
        // afterwards so that it does not mix with later ones.
        QCOMPARE(dialogos->textos(), QStringList{S("Infome os nomes dos servidores.")});
        dialogos->limpa();
        w.cbNome->setCurrentIndex(w.cbNome->findText(S("PENS JULHO")));
        w.acrescentaNome();
        w.cbNome->setCurrentIndex(w.cbNome->findText(S("PENS MARÇO")));
        w.acrescentaNome();
        w.btnImprimir->click();
        QCOMPARE(pessoas(ultimo(), pensionistas), (QStringList{S("PENS JULHO"), S("PENS MARÇO")}));
        // A quote in a name is a value, not part of the statement.
        w.excluiTodosNomes();
        // Adds an ordinary name just to get a row, then overwrites column 1. Pasted into the
        // statement, the new text would close the list of names and add a condition that is true
        // for everyone, so pessoas() would find pensioners; bound as a value it matches nobody.
        w.cbNome->setCurrentIndex(0);
        w.acrescentaNome();
        w.grNomes->item(0, 1)->setText(S("X') OR ('1'='1"));
        w.btnImprimir->click();
        QCOMPARE(ultimo().pageCount(), 1); // an empty result gives one empty letter
        QVERIFY(pessoas(ultimo(), pensionistas).isEmpty());
    }

    void pensionersOfTheCampus_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QStringList>("esperados");
        const QStringList todos{S("PENS CAMPUS LESTE"), S("PENS CAMPUS OESTE")};
        QTest::newRow("A: every campus") << S("A") << todos;
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(p) << S(p) << QStringList{S("PENS CAMPUS LESTE")};
    }
    // A pensioner belongs to the campus of the pension's instituter: only profile "A" gets
    // the letters (and the names) of another campus.
    void pensionersOfTheCampus()
    {
        QFETCH(QString, perfil);
        QFETCH(QStringList, esperados);
        // The function runs once per profile but the rows stay in the database, so they are
        // inserted only if pensioner 98101 is not there yet.
        if (rhtest::scalar(S("SELECT count(*) FROM RECH_PENSIONISTAS WHERE NUMMATRIC = 98101")).toInt() == 0) {
            rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (94, 'CAMPUS OESTE', 'OESTE')"));
            rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO) VALUES "
                           "(9704, 97004, 'DINO OESTE', 'M')"));
            rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE) VALUES "
                           "(9704, 'P', 'B', 94)"));
            // CODUSUARIO links each pensioner to a servant: 9701 is in unit 93 and 9704 in unit
            // 94. The October birthdays keep them apart from the pensioners of initTestCase.
            rhtest::exec(S("INSERT INTO RECH_PENSIONISTAS (NUMMATRIC, NOME, SEXO, DTNASC, CODUSUARIO) VALUES "
                           "(98101, 'PENS CAMPUS LESTE', 'F', '1945-10-10', 9701), "
                           "(98102, 'PENS CAMPUS OESTE', 'M', '1946-10-11', 9704)"));
        }
        // Set before the window is built, so that whatever it loads while opening already obeys
        // this profile.
        sessao().Perfil = perfil;
        sessao().CodUnidade = 93;
        TFormRelRecadastramentoPension w;
        const QStringList todos{S("PENS CAMPUS LESTE"), S("PENS CAMPUS OESTE")};
        w.ckNascimentoNulo->setChecked(false);
        w.Periodos->cbMesDe->setCurrentIndex(9);
        w.Periodos->cbMesAte->setCurrentIndex(9);
        w.Periodos->edDataDe->setText(S("01/10/2011"));
        w.Periodos->edDataAte->setText(S("31/10/2011"));
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(pessoas(ultimo(), todos), esperados);
        // The name lists hold the same pensioners.
        for (const QString &n : todos)
            QCOMPARE(w.cbNome->findText(n) >= 0, esperados.contains(n));
        QCOMPARE(w.cbNomeAte->findText(S("PENS CAMPUS OESTE")) >= 0, esperados.contains(S("PENS CAMPUS OESTE")));
        // Chosen by name, another campus's pensioner still gives no letter.
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        // The name is put straight into the grid because cbNome does not offer it to profiles
        // other than "A". The print must therefore apply the campus rule itself, not rely on what
        // the lists show. The grid takes ownership of the item.
        w.grNomes->setItem(0, 1, new QTableWidgetItem(S("PENS CAMPUS OESTE")));
        w.btnImprimir->click();
        QCOMPARE(pessoas(ultimo(), todos).size(), perfil == QLatin1String("A") ? 1 : 0);
    }

    void unsetSettings_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("retirees") << int(Tipo::Aposentados);
        QTest::newRow("pensioners") << int(Tipo::Pensionistas);
    }
    // Without the letters' settings: the window says at opening which are unset and what
    // the letter does instead; the letter has no gap where they would go.
    void unsetSettings()
    {
        QFETCH(int, tipo);
        const Tipo t = Tipo(tipo);
        const bool ap = t == Tipo::Aposentados;
        // The order matters: the four keys fill %1 to %4 of the expected message, so it must
        // follow address, fax and site, telephones, signatory.
        const QStringList chaves{S(ap ? RECAD_ENDERECO_APOSENTADOS : RECAD_ENDERECO_PENSIONISTAS),
                                 S(ap ? RECAD_FAX_SITE_APOSENTADOS : RECAD_FAX_SITE_PENSIONISTAS),
                                 S(ap ? RECAD_TELEFONES_APOSENTADOS : RECAD_TELEFONES_PENSIONISTAS), S(RECAD_SIGNATARIO)};
        // Keeps the previous values so that the settings can be put back at the end; other tests
        // depend on some of these keys.
        QHash<QString, QString> antes;
        for (const QString &c : chaves) {
            antes.insert(c, Settings::value(c.toLatin1().constData()));
            Settings::setValue(c, QString());
        }
        std::unique_ptr<QWidget> w;
        if (ap)
            w = std::make_unique<TFormRelRecadastramento>();
        else
            w = std::make_unique<TFormRelRecadastramentoPension>();
        w->show();
        QCOMPARE(dialogos->textos(),
                 QStringList{S("Há configurações da instalação não preenchidas:\n- %1: o cabeçalho sai sem a linha do "
                               "endereço.\n- %2: o cabeçalho sai sem a linha do fax e do sítio.\n- %3: a carta sai "
                               "sem os números de telefone.\n- %4: a carta sai com uma linha em branco para a "
                               "assinatura.")
                                 .arg(chaves[0], chaves[1], chaves[2], chaves[3])});
        // Showing the same window a second time must not repeat the warning, so the count stays at
        // one.
        w->hide();
        w->show();
        QCOMPARE(dialogos->mensagens.size(), 1); // once per opening
        const QString corpo = corpoCarta(t, {3, 3, S("01/03/2011"), S("31/03/2011")})->toPlainText();
        QVERIFY2(corpo.contains(S("contactar a Diretoria de Desenvolvimento de Recursos Humanos.")), qPrintable(corpo));
        QVERIFY(!corpo.contains(S("pelos números")));
        // The missing signatory is replaced by a line of 37 underscores, with the text going on
        // below it.
        QVERIFY(corpo.contains(S("Atenciosamente,\n") + QString(37, u'_') + S("\n")));
        w.reset();
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            Settings::setValue(it.key(), it.value());
    }

private:
    QStringList aposentados_() const { return aposentados; }
};

RH_TEST(TstRecadastramento)
#include "tst_recadastramento.moc"
