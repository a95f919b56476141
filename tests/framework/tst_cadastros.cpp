/*
 * Drives eight register windows through create, edit, search and delete by triggering their own
 * actions, and counts the resulting rows over a second database connection. casos() describes the
 * windows as data, and the long test runs once per entry. Two scripts are queued before a window
 * opens: the first plays the user in the register, the second answers the search dialog that the
 * first one brings up. The scripts store what they see in local variables, which are compared once
 * the window has closed.
 */
#include "ambiente.h"
#include "framework/grade.h"
#include "framework/pesquisapadrao.h"
#include "framework/registers/cadastros.h"
#include "framework/registro.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace rh;

namespace {

// How a test reaches and fills one register.
struct Caso
{
    QString janela;   // class name; opened by name unless reached only from the servant register
    // Goes into the SQL of conta() unquoted, as does coluna, so both must be plain identifiers.
    QString tabela;
    QString coluna;   // the searchable description column
    // True when the window opens by name through Janelas, false when it needs its own executar().
    bool doMenu;
    // Must cast to the window class named in janela; the cast is unchecked, so a mismatched pair
    // is undefined behaviour.
    std::function<QLineEdit *(TMasterCad *)> descricao;
    std::function<void(TMasterCad *)> completa; // fills what else a new row requires
};

QList<Caso> casos()
{
    // Serves the windows that share the TFormCadDescricao base; the other entries bring their own
    // accessor.
    auto simples = [](TMasterCad *w) { return static_cast<TFormCadDescricao *>(w)->edDescricao; };
    auto nada = [](TMasterCad *) {};
    return {
        {QStringLiteral("TFormCadCargos"), QStringLiteral("RECH_CARGOS"), QStringLiteral("DESCRICAO"), true,
         [](TMasterCad *w) { return static_cast<TFormCadCargos *>(w)->edDescricao; },
         [](TMasterCad *w) { static_cast<TFormCadCargos *>(w)->edCodigo->setText(QStringLiteral("701")); }},
        {QStringLiteral("TFormCadLicencas"), QStringLiteral("RECH_LICENCAS"), QStringLiteral("DESCLICENCA"), true,
         simples, nada},
        {QStringLiteral("TFcadTiposProcesso"), QStringLiteral("ZENT_TIPOPROCESSOS"), QStringLiteral("DESCRICAO"),
         false, [](TMasterCad *w) { return static_cast<TFcadTiposProcesso *>(w)->edDescricao; }, nada},
        {QStringLiteral("TFormCadPlanosSaude"), QStringLiteral("RECH_PLANOSSAUDE"), QStringLiteral("NOMEPLANO"), true,
         [](TMasterCad *w) { return static_cast<TFormCadPlanosSaude *>(w)->edNomePlano; }, nada},
        {QStringLiteral("TFormCadInstituicoesEnsino"), QStringLiteral("GER_IES"), QStringLiteral("NOME"), true,
         [](TMasterCad *w) { return static_cast<TFormCadInstituicoesEnsino *>(w)->edNome; },
         [](TMasterCad *w) {
             auto *i = static_cast<TFormCadInstituicoesEnsino *>(w);
             // findText() gives -1 for an unknown text and setCurrentIndex(-1) clears the choice,
             // so these texts must match the lists exactly, accents included.
             i->cbPais->setCurrentIndex(i->cbPais->findText(QStringLiteral("BRASIL")));
             i->cbTipo->setCurrentIndex(i->cbTipo->findText(QStringLiteral("Pós-Graduação")));
             i->edSigla->setText(QStringLiteral("IVT"));
             i->edCodMec->setText(QStringLiteral("1234"));
         }},
        {QStringLiteral("TFormCadFormacoes"), QStringLiteral("RECH_FORMACOES"), QStringLiteral("DESCRICAO"), true,
         simples, nada},
        {QStringLiteral("TFormCadEscolaridades"), QStringLiteral("RECH_ESCOLARIDADES"), QStringLiteral("DESCRICAO"),
         true, simples, nada},
        {QStringLiteral("TFormCadEspecializacoes"), QStringLiteral("RECH_ESPECIALIZACOES"),
         QStringLiteral("DESCRICAO"), true, simples, nada},
    };
}

// Counts over the observer connection, so a row still inside the program's open transaction gives
// 0. The text is placed between quotes without escaping and must contain no apostrophe.
int conta(const Caso &c, const QString &texto)
{
    return fwtest::linhasCommitadas(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '%3'").arg(c.tabela, c.coluna, texto));
}

} // namespace

class TstCadastros : public QObject
{
    Q_OBJECT
    fwtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        registraJanelasFramework(); // on the real runner; each scripted double takes them over
        amb.inicia();
    }
    // New scripted doubles for each run keep queued answers and recorded messages from reaching
    // the next one.
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void menuOpensTheSevenRegistersByName()
    {
        int doMenu = 0;
        for (const Caso &c : casos()) {
            // Checks both directions: the seven menu windows must be registered and
            // TFcadTiposProcesso must not be.
            QCOMPARE(Janelas::instancia().registrada(c.janela), c.doMenu);
            doMenu += c.doMenu ? 1 : 0;
        }
        QCOMPARE(doMenu, 7);
    }

    void eachRegisterCreatesEditsFindsAndDeletesThroughItsWindow_data()
    {
        // Just the index travels through the data table. The test calls casos() again and picks
        // that position, so the list must come out in the same order on each call.
        QTest::addColumn<int>("indice");
        const QList<Caso> cs = casos();
        for (int i = 0; i < cs.size(); ++i)
            QTest::newRow(qPrintable(cs[i].janela)) << i;
    }
    void eachRegisterCreatesEditsFindsAndDeletesThroughItsWindow()
    {
        QFETCH(int, indice);
        const Caso c = casos().at(indice);
        const QString criado = QStringLiteral("REGISTRO DE TESTE %1").arg(indice);
        const QString editado = QStringLiteral("REGISTRO ALTERADO %1").arg(indice);
        QString achadoNaPesquisa, statusNovo, statusEdicao;
        // Starting at -1 makes a script that never ran fail, even where the expected count is 0.
        int criadosAntesDoCommit = -1, criados = -1, editados = -1, restantes = -1;

        // The register's own script.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<TMasterCad *>(d);
            // On failure QVERIFY returns without a value, which does not fit a script that returns
            // the dialog result, so it sits in a void lambda.
            [&] { QVERIFY(w); }();
            w->actNovo->trigger();
            statusNovo = w->statusEstado();
            c.descricao(w)->setText(criado);
            c.completa(w);
            criadosAntesDoCommit = conta(c, criado);
            w->actSalvar->trigger();
            criados = conta(c, criado);

            w->actEditar->trigger();
            statusEdicao = w->statusEstado();
            c.descricao(w)->setText(editado);
            w->actSalvar->trigger();
            editados = conta(c, editado);

            // Move away from the row, then find it with the search dialog.
            w->Query.first();
            w->actLocalizar->trigger();
            achadoNaPesquisa = w->Query.value(c.coluna).toString();

            // The question is asked inside trigger(), so the answer has to be waiting beforehand.
            amb.dialogos->respostas.enqueue(QMessageBox::Yes); // "Deseja realmente EXCLUIR?"
            w->actExcluir->trigger();
            restantes = conta(c, editado);
            w->actFechar->trigger();
            return w->result();
        });
        // The search dialog's script: the description column is the first searchable field.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *p = qobject_cast<TFpesqPadrao *>(d);
            [&] { QVERIFY(p); }();
            p->rbAproximada->setChecked(true);
            // Lower case and without the number: for index 3 it still has to find "REGISTRO
            // ALTERADO 3".
            p->edValor->setText(QStringLiteral("registro alterado"));
            p->btnLocalizar->click();
            p->btnOK->click();
            return p->result();
        });

        // The call returns after the register's script has ended, so the locals captured by
        // reference are alive throughout and filled in afterwards.
        if (c.doMenu)
            QVERIFY(Janelas::instancia().abre(c.janela));
        else
            TFcadTiposProcesso::executar(nullptr);

        // The order shows that the search dialog opened after the register, and that no third
        // window appeared.
        QCOMPARE(amb.janelas->abertas, (QStringList{QStringLiteral("rh::") + c.janela, QStringLiteral("rh::TFpesqPadrao")}));
        QVERIFY2(amb.dialogos->mensagens.size() == 1, qPrintable(amb.dialogos->textos().join(QLatin1Char('|'))));
        QCOMPARE(amb.dialogos->textos(), QStringList{QStringLiteral("Deseja realmente EXCLUIR?")});
        QCOMPARE(statusNovo, QStringLiteral("Cadastrando NOVO..."));
        QCOMPARE(statusEdicao, QStringLiteral("EDITANDO..."));
        // Before Salvar the observer sees nothing; after it, exactly one row.
        QCOMPARE(criadosAntesDoCommit, 0);
        QCOMPARE(criados, 1);
        QCOMPARE(editados, 1);
        QCOMPARE(achadoNaPesquisa, editado);
        QCOMPARE(restantes, 0);
    }
};

RH_TEST(TstCadastros)
#include "tst_cadastros.moc"
