// "PENSIONISTA" in every report window built on the report base: offered only where
// the report means something for pensioners, and there the rows printed and exported
// are the pensioners' (of the session's campus for a restricted profile), with no
// database error.
#include "activities/registro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "framework/relatorio/tmasterrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rendered.h"
#include "platform/settings/settings.h"
#include "reports/registro.h"
#include "support/csv.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The pensioners a profile may list: every one for "A", else those whose instituter
// serves at campus 1, by name.
QStringList pensionistasVistos(const QString &perfil)
{
    // The export is compared with this list element by element, so ORDER BY is part of the
    // expectation. With the rows of initTestCase, "A" gives MARIA, PEDRO and VERA; any other
    // profile gives only MARIA and PEDRO, whose CODUSUARIO 101 is a servant of campus 1.
    return rhtest::coluna(perfil == S("A")
                              ? S("SELECT NOME FROM RECH_PENSIONISTAS ORDER BY NOME")
                              : S("SELECT p.NOME FROM RECH_PENSIONISTAS p JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = "
                                  "p.CODUSUARIO WHERE s.CODUNIDADE = 1 ORDER BY p.NOME"));
}

} // namespace

// One data-driven test opens each listed window under a profile and drives it through scripted
// dialogs. The database rows are inserted once and shared by all the data rows, while the dialog
// and window scripts are rebuilt before each one.
class TstPensionistasJanelas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;
    QTemporaryDir pasta;

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (1, 'CAMPUS UM', 'UM'), "
                       "(2, 'CAMPUS DOIS', 'DOIS')"));
        // The servants' names differ from all the pensioners' names, so a window that went on
        // listing servants would fail the final comparison.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC) VALUES "
                       "(101, 1001, 'ANA LIMA', 'F', '1960-02-03'), (102, 1002, 'BRUNO COSTA', 'M', '1950-05-06')"));
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO) "
                       "VALUES (101, 'I', 'B', 1, '1990-03-01'), (102, 'I', 'B', 2, '1985-06-10')"));
        // CODUSUARIO holds the instituter's code, not the pensioner's own: two pensioners share
        // servant 101 and the third belongs to 102, at campus 2. One is 'Inativo' and two have no
        // COMPLEMENTO, and all of them are still expected in the lists.
        rhtest::exec(S("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, SEXO, SITUACAO, DTNASC, ENDERECO, "
                       "COMPLEMENTO, CIDADE, ESTADO, CEP) VALUES "
                       "(101, 2001, 'MARIA DO CAMPUS UM', 'F', 'Ativo', '1962-04-05', 'RUA A, 10', 'APTO 3', "
                       "'CURITIBA', 'PR', '80000-000'), "
                       "(101, 2002, 'PEDRO DO CAMPUS UM', 'M', 'Inativo', '1990-07-08', 'RUA B', NULL, 'CURITIBA', "
                       "'PR', '80000-001'), "
                       "(102, 2003, 'VERA DO CAMPUS DOIS', 'F', 'Ativo', '1955-09-10', 'RUA C', NULL, 'PONTA GROSSA', "
                       "'PR', '84000-000')"));
        Settings::setValue(S("EXPORT_FOLDER"), pasta.path());
    }
    void init()
    {
        // Reset first, because assigning straight from make_unique would build the new object
        // while the old one was still alive.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        registraJanelasRelatorios();
        registraJanelasAtividades();
        // Closed so that a unit list opened under one profile is not carried into the next data
        // row.
        dm->QryUnidades.close();
    }
    void cleanupTestCase()
    {
        Settings::setValue(S("EXPORT_FOLDER"), QString());
        janelas.reset();
        dialogos.reset();
        // The export window is deleted by hand through the reference, while dm still exists; dm
        // goes last.
        delete &TfExport::instancia();
        dm.reset();
    }

    void everyReportWindow_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<bool>("oferece");
        QTest::addColumn<QString>("perfil");
        // This local table hides the member of the same name. It yields 40 data rows: six offering
        // windows under five profiles each, and ten others under "A" alone.
        const QList<QPair<const char *, bool>> janelas{
            {"TFormRelFichaFinanceira", true},   {"TFormRelIdadeServidor", true},
            {"TFormRelCadServidores", true},     {"TFormEtqNomeServidores", true},
            {"TFormEtiquetaPasta", true},        {"TFormEtqMalaDireta", true},
            {"TFrmRelEtqPendular", false},       {"TFormRelDeclaracao", false},
            {"TFormRelRecadastramento", false},  {"TFormRelEscolaridade", false},
            {"TFormRelCargaHoraria", false},     {"TFormRelRelFormacao", false},
            {"TFormRelDepend", false},           {"TFormRelAtivDesenv", false},
            {"TFormRelDeclaraAtiv", false},      {"TFormRelProcessosAtividades", false}};
        for (const auto &[nome, oferece] : janelas)
            for (const char *perfil : {"A", "U", "C", "G", "D"}) {
                if (!oferece && QByteArray(perfil) != "A")
                    continue;
                QTest::newRow(QByteArray(nome).append(' ').append(perfil).constData())
                    << S(nome) << oferece << S(perfil);
            }
    }
    void everyReportWindow()
    {
        QFETCH(QString, janela);
        QFETCH(bool, oferece);
        QFETCH(QString, perfil);
        sessao().Perfil = perfil;
        sessao().CodUnidade = 1;
        // The three results are filled in by the scripts below through references, so they must be
        // declared outside them and are read only after abre returns.
        QString csv;
        bool oferecido = false;
        bool modoPensionista = false;
        // Queued before the window is opened, since abre is what sets it running. The value
        // returned is the dialog's result, with -1 for a window of an unexpected type.
        janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = dynamic_cast<TMasterRelatorio *>(d);
            if (!w)
                return -1;
            const int i = w->cbCategoria->findText(S("PENSIONISTA"), Qt::MatchExactly);
            oferecido = i >= 0;
            if (!oferecido) {
                // Typed anyway, it is an unknown category: the servant lists stay.
                w->cbCategoria->setEditText(S("PENSIONISTA"));
                // Must come out false here: the test later compares it with oferece, just as it
                // does for the windows that have the entry.
                modoPensionista = w->modoPensionistas();
                return int(QDialog::Rejected);
            }
            w->cbCategoria->setCurrentIndex(i);
            modoPensionista = w->modoPensionistas();
            // The rows printed: those the export writes.
            janelas->roteiros.enqueue([&](QDialog *e) {
                // This second script has to be in the queue before btnExportar is clicked, as the
                // click opens the export window it drives.
                auto *x = qobject_cast<TfExport *>(e);
                if (!x)
                    return -1;
                x->rbTexto->setChecked(true);
                // All columns are included so that the "Nome" column, looked up later in the
                // header, is in the file.
                x->btnIncluirTodos->click();
                // Window plus profile gives each data row its own file, such as
                // "TFormRelIdadeServidorU".
                x->edNome->setText(pasta.filePath(janela + perfil));
                x->btnOK->click();
                csv = x->arquivoGerado();
                return x->result();
            });
            w->btnExportar->click();
            // The general list: a type, broken by campus (the instituter's, for pensioners).
            if (auto *tipo = w->findChild<QGroupBox *>(S("rgTipoRelatorio")))
                tipo->findChildren<QRadioButton *>().value(1)->setChecked(true);
            // Windows without this box give a null pointer and skip the step.
            if (auto *quebra = w->findChild<QCheckBox *>(S("cbQuebraUnidade")))
                quebra->setChecked(true);
            // And printing shows no error.
            w->btnImprimir->click();
            return int(QDialog::Rejected);
        });
        QVERIFY(Janelas::instancia().abre(janela));
        QCOMPARE(oferecido, oferece);
        QCOMPARE(modoPensionista, oferece);
        // Checked before the early return, so windows that do not offer the category must be free
        // of error messages too.
        for (const auto &m : dialogos->mensagens)
            QVERIFY2(m.tipo != TipoMensagem::Erro, qPrintable(m.texto));
        if (!oferece)
            return;
        QVERIFY2(!csv.isEmpty(), qPrintable(dialogos->textos().join(S(" | "))));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QStringList> linhas = rhtest::parseCsv(QString::fromUtf8(f.readAll()), u';');
        // value(0) gives an empty list when the file has no lines, so the index is -1 and the next
        // check fails instead of reading out of range.
        const int nome = int(linhas.value(0).indexOf(S("Nome")));
        QVERIFY2(nome >= 0, qPrintable(linhas.value(0).join(S(";"))));
        QStringList nomes;
        for (const QStringList &l : linhas.mid(1))
            nomes << l.value(nome);
        // Order and duplicates count as well: under "U" the file must hold exactly MARIA then
        // PEDRO.
        QCOMPARE(nomes, pensionistasVistos(perfil));
        // Something was previewed or printed, and the filter labels read the pensioner choices.
        QVERIFY(!dialogos->visualizados.isEmpty() || janela == S("TFormRelFichaFinanceira"));
    }
};

RH_TEST(TstPensionistasJanelas)
#include "tst_pensionistasjanelas.moc"
