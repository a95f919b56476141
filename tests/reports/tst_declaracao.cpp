// The declaration window: default text, placeholders filled per servant, a
// page each, and the editor's hand-off.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "platform/settings/settings.h"
#include "reports/registro.h"
#include "reports/teditartexto.h"
#include "reports/treldeclaracao.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace rh;
using namespace rh::report;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Ten servants of campus 91 and one of campus 92, names in order.
QStringList nomes()
{
    // Gives only the ten names of campus 91, SERVIDOR A DECLARADO to SERVIDOR J DECLARADO. The
    // index is the same i that the fixture adds to its codes, and alphabetical order equals index
    // order, so page p can be matched with name p.
    QStringList r;
    for (int i = 0; i < 10; ++i)
        r << S("SERVIDOR %1 DECLARADO").arg(QChar(u'A' + i));
    return r;
}

// Returns the text of all pages, separated by form feeds. When the PDF can't be written the error
// message is returned in its place, so the caller's page checks fail and can show it.
QString pdfText(const RenderedDocument &doc, const QString &pasta)
{
    const QString pdf = pasta + S("/declaracoes.pdf");
    QString erro;
    if (!writePdf(doc, pdf, &erro))
        return erro;
    QProcess p;
    p.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The database rows and dm are set up once and shared by all tests, while the two recorders are
// rebuilt before each one. A test queues its scripted answers first, then clicks, then looks at
// what was recorded, because the windows and boxes are handled during the click itself. Tests that
// change settings, session or campus rows have to leave them as the others expect.
class TstDeclaracao : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Records message boxes and previewed documents, and answers questions from its respostas
    // queue.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Records the modal windows opened, and runs the next function in roteiros on each in place of
    // a user; its return value is the dialog's result.
    std::unique_ptr<JanelasRoteiro> janelas;

    // The document previewed last. Without a preview it is an empty document, so a page count
    // check fails plainly instead of reading from an empty list.
    RenderedDocument ultimo() const
    {
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // These two settings are the city and the signature that defaultText expects;
        // unsetSettings blanks them and puts these same values back.
        Settings::setValue(QString::fromLatin1(chave::DECL_CIDADE), S("Varcena"));
        Settings::setValue(QString::fromLatin1(chave::DECL_SIGNATARIO), S("MARIA DA SILVA"));
        // CIDADE is left out and so stays null; unsetSettings fills it for one of its rows. The
        // SIGLA, not the NOME, is what the window's campus list and the printed sentence use.
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA, FAX) "
                       "VALUES (91, 'CAMPUS NORTE', 'NORTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA', '3333-0001'), "
                       "(92, 'CAMPUS SUL', 'SUL', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA', '3333-0002')"));
        rhtest::exec(S("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (951, 'PROFESSOR'), (952, 'ASSISTENTE')"));
        const QStringList n = nomes();
        // Everything about servant i follows from i, so tests can work out the expected page. For
        // i = 3: code 9503, registration 95003, CPF 10000000003, identity RG9503, admitted
        // 2010-03-13, and as i is odd, post 952, ASSISTENTE.
        for (int i = 0; i < n.size(); ++i) {
            rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, CPF, IDENTIDADE) VALUES "
                           "(%1, %2, '%3', 'F', '%4', 'RG%1')")
                             .arg(9500 + i)
                             .arg(95000 + i)
                             .arg(n.at(i))
                             .arg(10000000000LL + i));
            // Days run from 10 to 19, so they have two digits without padding.
            rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, "
                           "DTADMISSAO, CODCARGO) VALUES (%1, 'P', 'A', 91, '2010-03-%2', %3)")
                             .arg(9500 + i)
                             .arg(10 + i)
                             .arg(i % 2 ? 952 : 951));
        }
        // Hostile characters in a name, no admission date, another campus.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, CPF) VALUES "
                       "(9590, 95090, 'ZÉ <B>&{\\PAR} P&D', 'M', '999')"));
        // DTADMISSAO is not given and stays null, which hostileNameAndMissingDate relies on. This
        // is the only servant of campus 92, so the whole set counts 10 + 1 = 11.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, CODCARGO) "
                       "VALUES (9590, 'T', 'A', 92, 952)"));
    }
    void init()
    {
        // The old recorders are destroyed before new ones are built. Assigning directly would
        // construct the new object first and run the old one's destructor after it.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // Profile "A" at campus 91 is the starting point; tests that need another user set it
        // themselves.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 91;
        // Closed so that a campus heading left open by an earlier test is not carried into this
        // one; the next use opens it for the session's campus.
        dm->QryUnidadeSEDE.close();
    }
    // The recorders go first, then the single export object, and the data module last. Nothing may
    // ask for TfExport::instancia() after the delete.
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        delete &TfExport::instancia();
        dm.reset();
    }

    void menuEntriesAreRegistered()
    {
        registraJanelasRelatorios();
        for (const char *nome : {"TFormRelDeclaracao", "TFormRelRecadastramento", "TFormRelRecadastramentoPension"})
            QVERIFY2(Janelas::instancia().registrada(QString::fromLatin1(nome)), nome);
        // Queued before abre is called, as the window is modal and the script is what closes it.
        janelas->roteiros.enqueue([](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        });
        // True means that the window was found and opened; the Rejected result of the dialog does
        // not make it false.
        QVERIFY(Janelas::instancia().abre(S("TFormRelDeclaracao")));
        QCOMPARE(janelas->abertas, QStringList{S("rh::TFormRelDeclaracao")});
    }

    void dateInWords_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("texto");
        // The day has no leading zero, and the month is written in small letters with its accent.
        QTest::newRow("5 March") << QDate(2011, 3, 5) << S("5 de março de 2011");
        QTest::newRow("31 December") << QDate(2024, 12, 31) << S("31 de dezembro de 2024");
        QTest::newRow("1 January") << QDate(2000, 1, 1) << S("1 de janeiro de 2000");
    }
    void dateInWords()
    {
        QFETCH(QDate, data);
        QFETCH(QString, texto);
        QCOMPARE(declaracao::dataPorExtenso(data), texto);
    }

    void screenshot()
    {
        // Makes a picture only when a folder is named in the environment; an ordinary run skips
        // this.
        const QString pasta = qEnvironmentVariable("RHDESK_SHOTS_DIR");
        if (pasta.isEmpty())
            QSKIP("RHDESK_SHOTS_DIR not set");
        TFormRelDeclaracao w;
        w.primeiraExibicao();
        w.show();
        // Gives the window time to be laid out and painted before it is grabbed.
        QTest::qWait(300);
        w.grab().save(pasta + S("/declaracao.png"));
        w.hide();
    }

    void unsetSettings_data()
    {
        QTest::addColumn<QString>("cidadeDoCampus");
        QTest::addColumn<QString>("linhaDaData");
        QTest::addColumn<QString>("aviso");
        const QString inicio = S("Há configurações da instalação não preenchidas:\n- DECL_CIDADE: ");
        const QString assinatura =
            S("\n- DECL_SIGNATARIO: a declaração sai com uma linha em branco para a assinatura.");
        // With a city the date line reads like "        Natal, 5 de março de 2011"; without one
        // the eight spaces of indent are followed directly by the date. The signature warning is
        // the same in both rows.
        QTest::newRow("campus city") << S("Natal") << S("        Natal, ")
                                     << inicio + S("usada a cidade do campus, Natal.") + assinatura;
        QTest::newRow("no city at all") << QString() << S("        ")
                                        << inicio + S("a linha da data sai sem a cidade.") + assinatura;
    }
    // Without DECL_CIDADE and DECL_SIGNATARIO: the campus's city (or no city, and no comma),
    // a line to sign on, and at opening one box saying which settings are unset.
    void unsetSettings()
    {
        QFETCH(QString, cidadeDoCampus);
        QFETCH(QString, linhaDaData);
        QFETCH(QString, aviso);
        // An empty value counts as unset. Settings and campus row are changed before the window is
        // created, since it builds its text from them.
        Settings::setValue(QString::fromLatin1(chave::DECL_CIDADE), QString());
        Settings::setValue(QString::fromLatin1(chave::DECL_SIGNATARIO), QString());
        rhtest::exec(S("UPDATE ZENT_UNIDADES SET CIDADE = %1 WHERE CODUNIDADE = 91")
                         .arg(cidadeDoCampus.isEmpty() ? S("NULL") : S("'") + cidadeDoCampus + S("'")));
        TFormRelDeclaracao w;
        w.show();
        // Both missing settings are reported in one box, so the list holds a single text.
        QCOMPARE(dialogos->textos(), QStringList{aviso});
        QStringList linhas;
        for (QTextBlock b = w.reDeclaracao->document()->begin(); b.isValid(); b = b.next())
            linhas << b.text();
        // The date is taken from dm->agora(), the clock used for the expected text throughout, and
        // not from the local machine.
        QVERIFY2(linhas.contains(linhaDaData + declaracao::dataPorExtenso(dm->agora().date())), qPrintable(linhas.join(u'|')));
        // A line of 37 underscores takes the place of the name, and the title DIRETOR stays below
        // it.
        QCOMPARE(linhas.mid(linhas.size() - 2), (QStringList{QString(37, u'_'), S("DIRETOR")}));
        w.hide();
        // Showing the same window again must not repeat the warning, so the count remains 1.
        w.show();
        QCOMPARE(dialogos->mensagens.size(), 1);
        w.hide();
        // Put back here because initTestCase runs only once and later tests expect this city and
        // signature.
        Settings::setValue(QString::fromLatin1(chave::DECL_CIDADE), S("Varcena"));
        Settings::setValue(QString::fromLatin1(chave::DECL_SIGNATARIO), S("MARIA DA SILVA"));
        rhtest::exec(S("UPDATE ZENT_UNIDADES SET CIDADE = NULL WHERE CODUNIDADE = 91"));
    }

    void defaultText()
    {
        // The first checks are made without showing the window, so the default text has to be
        // there once it is constructed.
        TFormRelDeclaracao w;
        QCOMPARE(w.windowTitle(), S("Declaração"));
        QCOMPARE(w.gbConteudo->title(), S("Conteúdo da Declaração"));
        QCOMPARE(w.reDeclaracao->lineWrapMode(), QTextEdit::NoWrap);
        const QTextDocument *d = w.reDeclaracao->document();
        const QDate hoje = dm->agora().date();
        QStringList linhas;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            linhas << b.text();
        QCOMPARE(linhas.first(), S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES"));
        // Block 4 is the body paragraph. The two spaces before "admitido(a)" belong to the text,
        // and the tests of the printed pages expect them as well.
        QVERIFY(linhas.at(4).startsWith(S("        A Diretoria de Desenvolvimento de Recursos Humanos/VLMVARCENA "
                                           "declara, para os devidos fins, que <nome do servidor>, matrícula SIAPE "
                                           "n° <nº da matricula>, é ocupante do cargo de <cargo>,  admitido(a) em "
                                           "<dtadmissao>, portador da Carteira de Identidade nº <identidade>, CPF nº "
                                           "<cpf>, é servidor do Instituto Varcena, no <unidade>, lotado no(a) "
                                           "<lotação do servidor>.")));
        QVERIFY(linhas.contains(S("        Por ser verdade, firmo  a presente declaração.")));
        QVERIFY(linhas.contains(S("        Varcena, ") + declaracao::dataPorExtenso(hoje)));
        QCOMPARE(linhas.mid(linhas.size() - 2), (QStringList{S("MARIA DA SILVA"), S("DIRETOR")}));
        // Title and signature bold and centred, body regular and left-aligned, all Tahoma 14.
        const QTextBlock titulo = d->begin();
        // The mask drops the vertical flags, so that just the horizontal alignment is compared.
        QCOMPARE(titulo.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(titulo.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(titulo.begin().fragment().charFormat().fontPointSize(), 14.0);
        QCOMPARE(titulo.begin().fragment().charFormat().fontFamilies().toStringList(), QStringList{S("Tahoma")});
        const QTextBlock corpo = d->findBlockByNumber(4);
        QCOMPARE(corpo.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(corpo.begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
        const QTextBlock diretor = d->lastBlock();
        QCOMPARE(diretor.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(diretor.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        // Edits are replaced by the default text every time the window is shown.
        w.reDeclaracao->setPlainText(S("outro"));
        // show() alone has to bring the default text back over the plain text set above.
        w.show();
        QVERIFY(w.reDeclaracao->toPlainText().startsWith(S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES")));
        w.hide();
    }

    // Ten servants, ten pages: each page holds its own servant's values, read off the PDF too.
    void tenServantsTenPages()
    {
        TFormRelDeclaracao w;
        // The window is not shown in this test, so the step for the first showing is called by
        // hand before the campus list is used.
        w.primeiraExibicao();
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("NORTE")));
        w.btnImprimir->click();
        // A message box here would mean that printing was refused; its text is then shown as the
        // reason.
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.pageCount(), 10);
        const QStringList n = nomes();
        for (int p = 0; p < 10; ++p) {
            const QString texto = doc.pages.at(p).texts().join(u' ');
            // For p = 3 this expects SERVIDOR D DECLARADO, 95003, ASSISTENTE, 13/03/2010, RG9503
            // and 10000000003. The gap in "lotado no(a) ." is right: the fixture gives no
            // placement, and an empty value leaves nothing between the space and the full stop.
            QVERIFY2(texto.contains(S("que %1, matrícula SIAPE n° %2, é ocupante do cargo de %3,  admitido(a) em "
                                      "%4/03/2010, portador da Carteira de Identidade nº RG%5, CPF nº %6, é servidor "
                                      "do Instituto Varcena, no NORTE, lotado no(a) .")
                                        .arg(n.at(p))
                                        .arg(95000 + p)
                                        .arg(p % 2 ? S("ASSISTENTE") : S("PROFESSOR"))
                                        .arg(10 + p)
                                        .arg(9500 + p)
                                        .arg(10000000000LL + p)),
                     qPrintable(texto));
            // Values must not leak from one copy of the text to another, so the nine other names
            // are looked for on each page.
            for (int o = 0; o < 10; ++o)
                if (o != p)
                    QVERIFY(!texto.contains(n.at(o)));
            QVERIFY(texto.contains(S("MINISTÉRIO DA EDUCAÇÃO")));
            // The declaration has the campus heading but no page number in a footer.
            QVERIFY(!texto.contains(S("Pág.:")));
        }
        if (QStandardPaths::findExecutable(S("pdftotext")).isEmpty())
            QSKIP("pdftotext not installed");
        QTemporaryDir dir;
        // The PDF goes to RHDESK_KEEP_PDF_DIR when that is set, to be looked at afterwards;
        // otherwise it goes to the temporary folder and disappears with it.
        const QStringList paginas =
            pdfText(doc, qEnvironmentVariable("RHDESK_KEEP_PDF_DIR", dir.path())).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(paginas.size(), 10);
        for (int p = 0; p < 10; ++p) {
            // Short pieces are enough here, as the long sentence is broken over several lines in
            // the PDF.
            QVERIFY2(paginas.at(p).contains(n.at(p)), qPrintable(paginas.at(p)));
            QVERIFY(paginas.at(p).contains(QString::number(95000 + p)));
            QVERIFY(paginas.at(p).contains(S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES")));
        }
    }

    // A name with markup characters prints as written; no admission date prints nothing.
    void hostileNameAndMissingDate()
    {
        TFormRelDeclaracao w;
        w.primeiraExibicao();
        // Printing follows the tab in front, so the individual tab is selected before the one name
        // is searched for and added to its list.
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        w.pesquisaNomes(w.cbNome, S("ZÉ <B>&{\\PAR} P&D"));
        w.acrescentaNome();
        // The placeholder in bold gets a bold value.
        QTextCursor c = w.reDeclaracao->document()->find(S("<nome do servidor>"));
        QTextCharFormat negrito;
        negrito.setFontWeight(QFont::Bold);
        c.mergeCharFormat(negrito);
        // The bold was merged into the placeholder's selection only, so a bold value in the print
        // can come from nowhere but the placeholder's own format.
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.pageCount(), 1);
        const QString texto = doc.texts().join(u' ');
        // The missing admission date leaves "em , portador": the words around a placeholder stay
        // even when its value is empty.
        QVERIFY2(texto.contains(S("que ZÉ <B>&{\\PAR} P&D, matrícula SIAPE n° 95090, é ocupante do cargo de ASSISTENTE,  "
                                  "admitido(a) em , portador")),
                 qPrintable(texto));
        // The page also holds the items of the heading, so the declaration is found by its type
        // and not by a fixed position.
        const auto &item = std::get<RichTextItem>(doc.pages.first().items.at(
            [&] {
                for (int i = 0; i < doc.pages.first().items.size(); ++i)
                    if (std::holds_alternative<RichTextItem>(doc.pages.first().items.at(i)))
                        return i;
                return -1;
            }()));
        const QTextCursor valor = item.document->find(S("ZÉ <B>&{\\PAR} P&D"));
        // find() gives a null cursor when the text is absent, so this also proves that the name
        // was inserted as plain characters and not read as markup.
        QVERIFY(!valor.isNull());
        QCOMPARE(valor.charFormat().fontWeight(), int(QFont::Bold));
        // The box still holds the placeholders: only the printed copy was filled.
        QVERIFY(w.reDeclaracao->toPlainText().contains(S("<nome do servidor>")));
    }

    // A profile other than "A" prints only its own campus's servants.
    void restrictedProfileSeesItsCampus_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("campus");
        QTest::addColumn<int>("paginas");
        // Campus 91 has ten servants and campus 92 one. Profile "A" at campus 92 still gets 10 + 1
        // = 11 pages, which shows that the session's campus does not limit it.
        QTest::newRow("U at 91") << S("U") << 91 << 10;
        QTest::newRow("U at 92") << S("U") << 92 << 1;
        QTest::newRow("C at 92") << S("C") << 92 << 1;
        QTest::newRow("A sees all") << S("A") << 92 << 11;
    }
    void restrictedProfileSeesItsCampus()
    {
        QFETCH(QString, perfil);
        QFETCH(int, campus);
        QFETCH(int, paginas);
        sessao().Perfil = perfil;
        sessao().CodUnidade = campus;
        // Closed after the profile is set and before the window is created, so that the campus
        // list is read again for this user.
        dm->QryUnidades.close();
        TFormRelDeclaracao w;
        w.primeiraExibicao();
        // No campus or name is chosen, so the window's initial selection has to cover everyone the
        // profile may see.
        w.btnImprimir->click();
        QCOMPARE(ultimo().pageCount(), paginas);
        // Closed once more so that the next test does not get a list read for this profile.
        dm->QryUnidades.close();
    }

    // "Editar Texto...": the editor gets the box's text; "Retornar Texto" after an
    // edit asks to save "Untitled"; No closes and the box holds the edited text,
    // formatting included. The system clipboard is left alone.
    void editorHandsTheTextBack()
    {
        QApplication::clipboard()->setText(S("o texto do usuário"));
        TFormRelDeclaracao w;
        // Runs inside the click on btnEditarTexto below. It can't use the test macros because it
        // must return a result, so a wrong window or text returns Rejected early, nothing is
        // handed back, and the checks after the click fail.
        janelas->roteiros.enqueue([](QDialog *d) {
            auto *e = qobject_cast<TFormEditarTexto *>(d);
            if (!e || e->Chamador != S("RelDeclarao"))
                return int(QDialog::Rejected);
            // The editor starts with the caller's whole text, unmodified.
            if (!e->documento()->toPlainText().startsWith(S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES")))
                return int(QDialog::Rejected);
            // The added line is italic and 9 pt, unlike anything in the default text, so its
            // format can be recognised after the return.
            QTextCursor c(e->documento());
            c.movePosition(QTextCursor::End);
            QTextCharFormat f;
            f.setFontItalic(true);
            f.setFontPointSize(9);
            c.insertBlock();
            c.insertText(S("Acrescentado no editor"), f);
            e->btnRetornarTexto->click();
            return e->result();
        });
        // Queued before the click, because "Retornar Texto" asks its question while the script is
        // still running.
        dialogos->respostas.enqueue(QMessageBox::No);
        w.btnEditarTexto->click();
        QCOMPARE(janelas->abertas, QStringList{S("rh::TFormEditarTexto")});
        QCOMPARE(dialogos->textos(), QStringList{S("Save changes to Untitled?")});
        const QTextDocument *d = w.reDeclaracao->document();
        QCOMPARE(d->lastBlock().text(), S("Acrescentado no editor"));
        QVERIFY(d->lastBlock().begin().fragment().charFormat().fontItalic());
        // The title must come back bold and centred too: the hand-off carries the formatting of
        // the whole text, not just of the new line.
        QCOMPARE(d->begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(d->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Still the text set at the start, so the hand-off did not pass through the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), S("o texto do usuário"));
    }

    // Closing the editor without "Retornar Texto" leaves the box as it was.
    void editorClosedWithoutReturn()
    {
        TFormRelDeclaracao w;
        // Kept as HTML so that a change of formatting alone would be noticed as well.
        const QString antes = w.reDeclaracao->toHtml();
        janelas->roteiros.enqueue([](QDialog *d) {
            auto *e = qobject_cast<TFormEditarTexto *>(d);
            // A fresh cursor stands at the start of the document; the insertion makes it modified,
            // so leaving through actExit brings up the question that the queued No answers.
            QTextCursor(e->documento()).insertText(S("lixo"));
            e->actExit->trigger();
            return e->result();
        });
        dialogos->respostas.enqueue(QMessageBox::No);
        w.btnEditarTexto->click();
        // The editor works on its own copy, so the inserted word must not appear in the box.
        QCOMPARE(w.reDeclaracao->toHtml(), antes);
    }
};

RH_TEST(TstDeclaracao)
#include "tst_declaracao.moc"
