// The exam windows: the remittance window with its refusals (each leaving disk and
// counter untouched) and repeated runs, the enrolment window, and the registers.
#include "ambiente.h"
#include "exams/lancamento.h"
#include "exams/cadremessas.h"
#include "exams/cadremessasservidores.h"
#include "exams/envioarquivoremessa.h"
#include "framework/grade.h"
#include "framework/pesquisapadrao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QAbstractButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <functional>
#include <unistd.h>

using namespace rh;
using namespace examtest;

namespace {

// Scripted dialogs that also run something when a question is asked (another
// user acting while this one reads the question).
class DialogosComGancho : public DialogosRoteiro
{
public:
    // Empty by default, so the class then acts as the plain scripted dialogs. Once set, it runs at
    // each question until the object is replaced, which init() does before the next test or data
    // row.
    std::function<void()> aoPerguntar;
    QMessageBox::StandardButton mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                         QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao,
                                         QWidget *pai) override
    {
        // The hook runs before the base class supplies the scripted answer. Whatever it changes in
        // the database is therefore in place when the window gets its reply and goes on, which is
        // the moment the "movido" case needs.
        if (tipo == TipoMensagem::Pergunta && aoPerguntar)
            aoPerguntar();
        return DialogosRoteiro::mensagem(tipo, titulo, texto, botoes, padrao, pai);
    }
};

// Builds the file name expected for a given send number. The two digits at the end are that
// number, not the day: in March 2026, number 1 gives GEAPEP_VLM_20260301.TXT. The width of 2 is a
// minimum, so 100 would take three digits.
QString nomeHoje(int numero)
{
    // The month comes from the database clock, not from the machine running the test, so the
    // expected name does not depend on the two clocks agreeing.
    const QDate hoje = rhtest::scalar(QStringLiteral("SELECT CAST(LOCALTIMESTAMP AS date)")).toDate();
    return QStringLiteral("GEAPEP_VLM_%1%2.TXT")
        .arg(hoje.toString(QStringLiteral("yyyyMM")))
        .arg(numero, 2, 10, QLatin1Char('0'));
}

// Takes the first entry of the year list and calls the click handler by hand, because setting the
// index from code is not a click. Then it moves the cursor to the batch. A QVERIFY that fails here
// returns from this helper only: the test is marked as failed, but its caller carries on.
void escolheRemessa(TFormEnvioArquivoRemessa &w, int cod)
{
    w.cbAno->setCurrentIndex(0);
    w.cbAnoClick();
    QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), cod));
}

} // namespace

// Drives the windows by calling their handlers directly, then compares messages, files and table
// rows. Answers and file names are queued before the handler that consumes them, since the dialogs
// are scripted and nobody is there to reply. The slots share one database, so those that add rows
// clear them before they start or after they finish.
class TestJanelasExames : public QObject
{
    Q_OBJECT
    Ambiente env;
    // A plain pointer to the object handed to env.dialogos, kept so that tests can reach the hook
    // and the queues. It does not own the object, and init() points it to a new one each time.
    DialogosComGancho *dialogos = nullptr;
    // A new, empty folder for each test, which is what lets the tests compare its whole content
    // with an exact list of files.
    std::unique_ptr<QTemporaryDir> pasta;

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    // Qt Test calls this before each test function and also before each data row, so a row never
    // finds answers, messages or a hook left by the previous one.
    void init()
    {
        env.inicia();
        // The old dialogs are released before the new ones are built, so the two objects are not
        // alive together.
        env.dialogos.reset();
        auto d = std::make_unique<DialogosComGancho>();
        dialogos = d.get();
        env.dialogos = std::move(d);
        pasta = std::make_unique<QTemporaryDir>();
        // With the counters of batches 10 and 12 at 0, the next file is number 1. The tests rely
        // on this when they ask for nomeHoje(1).
        defineContador(10, 0);
        defineContador(12, 0);
    }
    void cleanupTestCase() { env.termina(); }

    // Each row gives the case, the kind of the last dialog shown and a piece of its text. The text
    // may be a fragment: the "configuração" row asks only that the message mention GEAP_UF.
    void envioRecusas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        // The enum is carried as int, a type that test columns accept without registering a new
        // one.
        const int aviso = int(TipoMensagem::Aviso), info = int(TipoMensagem::Informacao),
                  erro = int(TipoMensagem::Erro);
        QTest::newRow("sem remessa") << QStringLiteral("sem remessa") << aviso << QStringLiteral("Informe a remessa!");
        QTest::newRow("nome em branco") << QStringLiteral("branco") << aviso
                                        << QStringLiteral("Informe a pasta e o nome do arquivo para envio!");
        QTest::newRow("nome alterado") << QStringLiteral("alterado") << aviso
                                       << QStringLiteral("Você não pode mudar o nome do arquivo para remessa!");
        // The same message as for an edited name: here the name stays and the batch under it
        // changes from 10 to 11, so the two no longer belong together.
        QTest::newRow("remessa trocada") << QStringLiteral("trocada") << aviso
                                         << QStringLiteral("Você não pode mudar o nome do arquivo para remessa!");
        QTest::newRow("diálogo cancelado") << QStringLiteral("cancelado") << info
                                           << QStringLiteral("A pasta informada não existe");
        // With the folder /tmp/abc the text becomes /tmp/abcGEAPEP_VLM_ and so on. The parent /tmp
        // exists, yet the window is expected to refuse rather than write beside the chosen folder.
        QTest::newRow("sem separador antes do nome") << QStringLiteral("sem separador") << info
                                                     << QStringLiteral("A pasta informada não existe");
        QTest::newRow("pasta relativa") << QStringLiteral("relativa") << info
                                        << QStringLiteral("A pasta informada não existe");
        QTest::newRow("remessa vazia") << QStringLiteral("vazia") << aviso
                                       << QStringLiteral("Esta remessa não possui servidores cadastrados!");
        QTest::newRow("configuração") << QStringLiteral("configuracao") << aviso << QStringLiteral("GEAP_UF");
        QTest::newRow("número longo") << QStringLiteral("longo") << aviso << QStringLiteral("Procedimento 999999999");
        // An error, not a warning: this case fails while saving, after the question was answered,
        // because the counter changed in between.
        QTest::newRow("contador movido") << QStringLiteral("movido") << erro
                                         << QStringLiteral("Não foi possível salvar!\nErro:A remessa foi alterada por "
                                                           "outro usuário");
        QTest::newRow("pasta sem escrita") << QStringLiteral("sem escrita") << erro
                                           << QStringLiteral("Não foi possível salvar!\nErro:Não foi possível criar");
    }
    // The steps are the same for each row: choose the batch, fetch a valid name, spoil one thing,
    // press the button. Then the shared data is put back, and only after that do the checks run.
    void envioRecusas()
    {
        QFETCH(QString, caso);
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        TFormEnvioArquivoRemessa w;
        // Batch 12 has no servants and serves the "vazia" case; the others use batch 10, which
        // would otherwise produce a file.
        int remessa = caso == QLatin1String("vazia") ? 12 : 10;
        QString dir = pasta->path();
        QTemporaryDir ro;
        if (caso == QLatin1String("sem escrita")) {
            // Permission bits do not stop root, so under root the target is /proc, where even root
            // cannot create a file. Other users get a folder of their own without the write bit;
            // it stays readable and searchable, so it still counts as an existing folder and the
            // failure comes from creating the file.
            dir = QStringLiteral("/proc");
            if (getuid() != 0) {
                dir = ro.path();
                QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
            }
        }
        if (caso != QLatin1String("sem remessa"))
            escolheRemessa(w, remessa);
        // An empty string is what a file dialog returns when it is cancelled. In the "sem remessa"
        // case the queued name stays unused, because the search button is not pressed.
        if (caso == QLatin1String("cancelado"))
            dialogos->arquivos.enqueue(QString());
        else
            dialogos->arquivos.enqueue(QDir(dir).filePath(nomeHoje(1)));
        if (caso != QLatin1String("sem remessa"))
            w.BtnBuscaClick();
        // The name is spoiled after the search button has filled the field; done earlier, the
        // handler would write over it.
        if (caso == QLatin1String("branco"))
            w.edNome->setText(QStringLiteral("   "));
        else if (caso == QLatin1String("alterado"))
            w.edNome->setText(QDir(dir).filePath(QStringLiteral("GEAPEP_VLM_OUTRO.TXT")));
        else if (caso == QLatin1String("trocada"))
            QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), 11));
        else if (caso == QLatin1String("sem separador")) // the existing folder, then the name glued to it
            w.edNome->setText(pasta->path() + nomeHoje(1));
        else if (caso == QLatin1String("relativa"))
            w.edNome->setText(QStringLiteral("./") + nomeHoje(1));
        else if (caso == QLatin1String("configuracao"))
            Settings::setValue(QStringLiteral("GEAP_UF"), QStringLiteral("Paraná"));
        else if (caso == QLatin1String("longo"))
            rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (10, 1300, 999999999)"));
        else if (caso == QLatin1String("movido"))
            dialogos->aoPerguntar = [] {
                // The update goes through a second connection, named "outro", so it is not part of
                // whatever transaction the window has open.
                rhtest::exec(QStringLiteral("UPDATE RECH_REMESSAS SET SEQ_ENVIO = 1 WHERE CODREMESSA = 10"),
                             rhtest::database(QStringLiteral("outro")));
            };
        dialogos->respostas.enqueue(QMessageBox::Yes); // go on despite servants without procedures
        // Drops what the earlier steps may have shown, so that the last message examined below
        // comes from the generate button.
        dialogos->mensagens.clear();
        w.BtnGerarClick();

        // The clean-up comes before the checks because a failed check returns at once. Left to the
        // end, it would be skipped, and the oversized procedure or the changed GEAP_UF would spoil
        // the following rows.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODPROCEDIMENTO = 999999999"));
        configuraGeap();
        // Gives the write bit back before the folder object goes out of scope and removes the
        // folder. In the cases that did not touch it, this changes nothing.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!dialogos->mensagens.isEmpty());
        const auto ultima = dialogos->mensagens.last();
        QCOMPARE(int(ultima.tipo), tipo);
        QVERIFY2(ultima.texto.startsWith(mensagem) || ultima.texto.contains(mensagem), qPrintable(ultima.texto));
        QCOMPARE(arquivosDe(pasta->path()), QStringList());
        // In the "movido" case the 1 is the value stored by the other connection; elsewhere the
        // counter must still be at the 0 set by init().
        QCOMPARE(contador(10), caso == QLatin1String("movido") ? 1 : 0);
        QCOMPARE(contador(12), 0);
        // A refusal must also close its transaction, otherwise the shared connection would carry
        // it into the next test.
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // Sends the same batch twice without reopening the window or searching again, so the second
    // run depends on the name that the first one left in the field.
    void envioDuasVezesNaMesmaJanela()
    {
        TFormEnvioArquivoRemessa w;
        escolheRemessa(w, 10);
        QCOMPARE(w.QryLinhas.recordCount(), 5); // the grid lists the rows the file will hold
        dialogos->arquivos.enqueue(pasta->filePath(nomeHoje(1)));
        w.BtnBuscaClick();
        // The field shows the path with the separators of the platform, so the expected text is
        // converted as well.
        QCOMPARE(w.edNome->text(), QDir::toNativeSeparators(pasta->filePath(nomeHoje(1))));
        // The field starts with number 1. After the first run it proposes number 2, which the
        // second run writes, and then number 3. The folder ends with files 1 and 2 and the counter
        // at 2.
        for (int vez = 1; vez <= 2; ++vez) {
            dialogos->respostas.enqueue(QMessageBox::Yes);
            dialogos->mensagens.clear();
            w.BtnGerarClick();
            // Exactly two dialogs: the question naming the servant without procedures, then the
            // success message.
            QCOMPARE(dialogos->mensagens.size(), 2);
            QVERIFY(dialogos->mensagens.first().texto.contains(QStringLiteral("1400 - MARIA SEM PROCEDIMENTO")));
            QCOMPARE(dialogos->mensagens.last().texto, QStringLiteral("gerado ok. Foi(Foram) gerado(s) 1 arquivo(s)"));
            QCOMPARE(w.edNome->text(), QDir::toNativeSeparators(pasta->filePath(nomeHoje(vez + 1))));
        }
        QCOMPARE(arquivosDe(pasta->path()), (QStringList{nomeHoje(1), nomeHoje(2)}));
        QCOMPARE(contador(10), 2);
        // Answering No to the warning writes nothing.
        dialogos->respostas.enqueue(QMessageBox::No);
        w.BtnGerarClick();
        QCOMPARE(contador(10), 2);
        QCOMPARE(arquivosDe(pasta->path()).size(), 2);
    }

    void envioPerfilConsulta()
    {
        // The profile is set before the window is built, so it is in force from the constructor
        // on.
        sessao().Perfil = QStringLiteral("C");
        TFormEnvioArquivoRemessa w;
        w.show();
        QVERIFY(!w.grpArquivo->isEnabled());
        QVERIFY(!w.btnGerar->isEnabled());
        QVERIFY(w.btnFechar->isEnabled()); // closing is not writing
        sessao().Perfil = QStringLiteral("A");
    }

    // ---- enrolment ----------------------------------------------------------------------------
    void lancamentoPelaJanela()
    {
        // Batch 20 may remain from an earlier run, since the insert below skips an existing row.
        // Clearing its servants and procedures makes it start empty either way.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20"));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = 20"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSAS (CODREMESSA, DESCRICAO, ANOREMESSA) VALUES "
                                    "(20, 'LANÇAMENTO', '2026') ON CONFLICT DO NOTHING"));
        TFormCadRemessasServidores w;
        QCOMPARE(w.cbAnoServ->itemText(0), QStringLiteral("<Todos>"));
        QCOMPARE(w.cbAnoServ->itemText(1), QString::number(QDate::currentDate().year() + 1));
        QCOMPARE(w.cbAnoServ->itemText(w.cbAnoServ->count() - 1), QStringLiteral("2000"));
        QCOMPARE(w.cbRemessaCons->itemText(0), QStringLiteral(" <TODAS AS REMESSAS>"));
        QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), 20));
        // Both tabs follow the same batch query, so moving its cursor once must change the two
        // drop-downs together.
        QCOMPARE(w.cbRemessaProc->currentText(), w.cbRemessaServ->currentText());

        // Women between 30 and 45 in every campus: 1300 and 1400.
        w.cbSexo->setCurrentIndex(2);
        w.edIdadeMin->setText(QStringLiteral("30"));
        w.edIdadeMax->setText(QStringLiteral("45"));
        w.BtnPesquisarClick();
        QCOMPARE(w.QryPesquisa.recordCount(), 2);
        // One servant is enrolled first, so that the selectAll() below covers one already in the
        // batch and one new. The count must go from 1 to 2, not to 3.
        w.grdPesquisa->selectRow(0);
        w.BtnSelecionarServClick();
        QCOMPARE(w.QryServRemessa.recordCount(), 1);
        w.grdPesquisa->selectAll();
        w.BtnSelecionarServClick();
        w.BtnSelecionarServClick(); // again: nothing twice
        QCOMPARE(w.QryServRemessa.recordCount(), 2);

        // Procedures to all servants of the batch.
        w.QryProcedimentos.close();
        // The query was closed just above, so the rows selected and counted from here on are those
        // this handler loads for the current group.
        w.cbGrupoChange();
        w.grdProcedimentos->selectAll();
        w.BtnSelecionarProcClick();
        const int procedimentos = w.QryProcedimentos.recordCount();
        // The chosen procedures are gathered in a list held by the window; they reach the table
        // only with "Acrescentar", which empties the list when it succeeds.
        QCOMPARE(w.Selecionados->rowCount(), procedimentos);
        w.BtnAcrescentarClick();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("Procedimentos acrescentados com sucesso!"));
        QCOMPARE(w.Selecionados->rowCount(), 0);
        // The batch has two servants and each receives the whole list, hence twice the number of
        // procedures.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20"))
                     .toInt(),
                 2 * procedimentos);

        // "&Excluir" takes the servant out with the procedures of this batch.
        const int removido = w.QryServRemessa.value(QStringLiteral("CODUSUARIO")).toInt();
        w.BtnExcluirServClick();
        QCOMPARE(w.QryServRemessa.recordCount(), 1);
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20 "
                                               "AND CODUSUARIO = %1").arg(removido))
                     .toInt(),
                 0);
        // The remaining servant has become the current one, and the detail grid shows that
        // servant's full set of procedures.
        QCOMPARE(w.QryProcServidor.recordCount(), procedimentos);

        // Warnings of the launch buttons.
        w.QryPesquisa.close();
        w.BtnSelecionarServClick();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("Pesquise os servidores!"));
        // The list of chosen procedures is still empty since the successful launch above, which is
        // what brings up this warning.
        w.BtnAcrescentarClick();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("Selecione procedimentos para remessa!"));
    }

    // Consultation only: no launch control, but "Sair" still closes (closing is not writing).
    void lancamentoPerfilConsulta()
    {
        sessao().Perfil = QStringLiteral("C");
        TFormCadRemessasServidores w;
        for (QWidget *aba : {w.tabServidores, w.tabProcedimentos}) {
            int sair = 0;
            // The search goes down through nested widgets, so a button added anywhere inside these
            // tabs is covered too. The "&" in the compared text is the shortcut mark, which text()
            // returns as written.
            for (QPushButton *b : aba->findChildren<QPushButton *>()) {
                if (b->text() == QStringLiteral("Sai&r")) {
                    ++sair;
                    QVERIFY(b->isEnabled());
                } else {
                    QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
                }
            }
            // Without this count, a tab that lost its "Sair" button would pass unnoticed.
            QCOMPARE(sair, 1);
            for (QWidget *c : aba->findChildren<QComboBox *>())
                QVERIFY(!c->isEnabled());
        }
        QVERIFY(w.tabConsulta->isEnabled());
        sessao().Perfil = QStringLiteral("A");
    }

    // Every profile but "A" sees only the session's campus: in the search, in what
    // "&Selecionar" and "Acrescentar" touch, in the servants of the batch and in the
    // consultation with its lists.
    void lancamentoRestritoAoCampus_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void lancamentoRestritoAoCampus()
    {
        QFETCH(QString, perfil);
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 21"));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = 21"));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSAS (CODREMESSA, DESCRICAO, ANOREMESSA) VALUES "
                                    "(21, 'CAMPUS', '2026') ON CONFLICT DO NOTHING"));
        // Servant 1234, of the other campus, is put in the batch straight through the table. This
        // gives the restricted session a row that it must neither see nor touch.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASSERVIDORES VALUES (21, 1234)"));
        sessao().Perfil = perfil;
        sessao().CodUnidade = 2;
        // Puts the session back when the function ends, including the early return of a failed
        // check. It is declared before the window, so the window is destroyed first, still under
        // the restricted session.
        struct Volta
        {
            ~Volta()
            {
                sessao().Perfil = QStringLiteral("A");
                sessao().CodUnidade = 1;
            }
        } volta;
        TFormCadRemessasServidores w;
        QCOMPARE(w.cbUnidade->count(), 1);
        QCOMPARE(w.cbUnidade->currentData().toInt(), 2);

        // Search: the active servants of campus 2 only, whatever the drop-down says.
        w.BtnPesquisarClick();
        QCOMPARE(w.QryPesquisa.recordCount(), 1);
        QCOMPARE(w.QryPesquisa.value(QStringLiteral("CODUSUARIO")).toInt(), 1300);

        // The servants of a batch with servants of both campuses.
        QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), 10));
        QCOMPARE(w.QryServRemessa.recordCount(), 1);
        QCOMPARE(w.QryServRemessa.value(QStringLiteral("CODUSUARIO")).toInt(), 1300);

        // Below the window: enrolment and procedures never reach another campus.
        Conexao &con = env.dm->conexao();
        // Three codes are asked for and one is enrolled: the final 2 limits the call to that
        // campus, and of the three only 1300 belongs to it.
        QCOMPARE(lancamento::selecionaServidores(con, 21, {1234, 1300, 1400}, 2), 1);
        // The batch now holds 1234 and 1300, but under the limit of campus 2 only 1300 receives
        // the procedure.
        QCOMPARE(lancamento::acrescentaProcedimentos(con, 21, {40301010}, 2), 1);
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT string_agg(CODUSUARIO::text, ',' ORDER BY CODUSUARIO) "
                                               "FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 21"))
                     .toString(),
                 QStringLiteral("1300"));
        // Under campus 1 there is nothing to delete, since the single procedure row belongs to
        // 1300, of campus 2.
        QCOMPARE(lancamento::excluiTodosProcedimentos(con, 21, 1), 0);
        // Profile "C" is left out because its launch controls are disabled. For the others, 1300
        // is already enrolled by the direct call above, so selecting that servant again leaves one
        // visible row.
        if (perfil != QStringLiteral("C")) {
            QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), 21));
            w.grdPesquisa->selectAll();
            w.BtnSelecionarServClick();
            QCOMPARE(w.QryServRemessa.recordCount(), 1); // 1234 is there, but of the other campus
        }

        // Consultation: the names of campus 2 only, and rows of campus 2 only.
        w.mostraConsulta();
        // The entry for all servants plus one name, that of 1300, compared below with the name the
        // search found.
        QCOMPARE(w.cbServidorCons->count(), 2);
        QCOMPARE(w.cbServidorCons->itemText(1), w.QryPesquisa.value(QStringLiteral("NOME")).toString());
        QCOMPARE(w.cbUnidadeCons->count(), 1);
        QVERIFY(w.QryRemessasCons.locate(QStringLiteral("CODREMESSA"), 10));
        w.BtnPesquisarConsClick();
        // Two of the six procedure rows that the unrestricted consultation of batch 10 shows in
        // consulta().
        QCOMPARE(w.QryConsulta.recordCount(), 2);
        for (int r = 0; r < w.QryConsulta.recordCount(); ++r)
            QCOMPARE(w.QryConsulta.value(r, QStringLiteral("CODUSUARIO")).toInt(), 1300);
    }

    void consulta()
    {
        TFormCadRemessasServidores w;
        w.mostraConsulta();
        QCOMPARE(w.cbServidorCons->currentText(), QStringLiteral("TODOS OS SERVIDORES"));
        QVERIFY(w.QryRemessasCons.locate(QStringLiteral("CODREMESSA"), 10));
        w.BtnPesquisarConsClick();
        QCOMPARE(w.QryConsulta.recordCount(), 6); // every procedure row of the batch
        // Batch 12 has no procedure rows, so the search ends in a message; other tests that add
        // some must remove them.
        QVERIFY(w.QryRemessasCons.locate(QStringLiteral("CODREMESSA"), 12));
        w.BtnPesquisarConsClick();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("Não há registros para esta pesquisa!"));
    }

    // Screenshots for a person to look at: only when RHDESK_CAPTURA names a folder
    // (run under a real display with a window manager).
    void capturas()
    {
        const QString destino = qEnvironmentVariable("RHDESK_CAPTURA");
        if (destino.isEmpty())
            QSKIP("RHDESK_CAPTURA not set");
        // Handles events for at least one second (20 rounds of 50 ms) so that the window is raised
        // and painted, then has the external "import" command save the whole screen, not just the
        // window. The call waits for the command to end, so the window is not closed too early.
        auto captura = [&](QWidget *w, const QString &nome) {
            w->raise();
            w->activateWindow();
            for (int i = 0; i < 20; ++i) {
                QCoreApplication::processEvents();
                QTest::qWait(50);
            }
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), destino + u'/' + nome});
        };
        {
            TFormCadRemessasServidores w;
            w.show();
            QVERIFY(w.QryRemessas.locate(QStringLiteral("CODREMESSA"), 10));
            w.BtnPesquisarClick();
            // Selects two rows through the selection model, whose Select flag adds to the
            // selection; selectRow() could replace the first row with the second.
            for (int r : {1, 2})
                w.grdPesquisa->selectionModel()->select(w.grdPesquisa->model()->index(r, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            captura(&w, QStringLiteral("lancamento_servidores.png"));
            w.paginas->setCurrentIndex(1);
            w.cbGrupoChange();
            w.grdProcedimentos->selectRow(0);
            w.BtnSelecionarProcClick();
            captura(&w, QStringLiteral("lancamento_procedimentos.png"));
            w.paginas->setCurrentIndex(2);
            w.BtnPesquisarConsClick();
            captura(&w, QStringLiteral("lancamento_consulta.png"));
        }
        {
            TFormEnvioArquivoRemessa w;
            w.show();
            escolheRemessa(w, 10);
            dialogos->arquivos.enqueue(pasta->filePath(nomeHoje(1)));
            w.BtnBuscaClick();
            captura(&w, QStringLiteral("envio_remessa.png"));
        }
        {
            TFormCadRemessas w;
            w.ativacao();
            w.show();
            w.actNovoExecute();
            captura(&w, QStringLiteral("cadastro_remessas.png"));
            // The new record was opened only for the picture, so the edit is cancelled before the
            // window goes away.
            w.actCancelarExecute();
            w.hide();
        }
    }

    // ---- registers ----------------------------------------------------------------------------
    void novaRemessa()
    {
        TFormCadRemessas w;
        w.ativacao();
        QCOMPARE(w.QryEstados.value(0, QStringLiteral("TEXTO")).toString(), QStringLiteral(" <NACIONAL>"));
        // The state list must not offer the row whose code is "--"; the first row, with its
        // leading space, stands for the whole country.
        for (int r = 0; r < w.QryEstados.recordCount(); ++r)
            QVERIFY(w.QryEstados.value(r, QStringLiteral("SIGLA")).toString() != QLatin1String("--"));
        w.actNovoExecute();
        QCOMPARE(w.Query.asString(QStringLiteral("TIPOEXAME")), QStringLiteral("2"));
        QCOMPARE(w.Query.value(QStringLiteral("CODCONVENIADA")).toInt(), 12345);
        // The proposed year is compared with the year of the database, not that of the local
        // clock.
        QCOMPARE(w.Query.asString(QStringLiteral("ANOREMESSA")),
                 QString::number(rhtest::scalar(QStringLiteral("SELECT extract(year FROM LOCALTIMESTAMP)")).toInt()));
        // Button ids start at 0 and exam types at 1: type 2 is button 1, and the click on button 2
        // further down must store type 3.
        QVERIFY(w.rgTipoExame->button(1)->isChecked());
        QCOMPARE(w.cbConveniada->currentText(), QStringLiteral("CENTRO"));
        // Letters cannot be typed in the year; three digits are refused on save.
        QTest::keyClicks(w.edAno, QStringLiteral("2a0b8"));
        QVERIFY(w.edAno->text().size() <= 4);
        // Replaces whatever the typing left, so the save meets exactly three digits. The
        // description is filled in next so that the year is what gets refused.
        w.edAno->setText(QStringLiteral("208"));
        w.edDescricao->setText(QStringLiteral("NOVA"));
        w.actSalvarExecute();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("Ano da Remessa deve ter tamanho 4!"));
        // A refused save keeps the record in edit, so the user can correct it; the next steps go
        // on with that same record.
        QVERIFY(w.Query.editando());
        w.rgTipoExame->button(2)->click();
        QCOMPARE(w.Query.asString(QStringLiteral("TIPOEXAME")), QStringLiteral("3"));
        w.actCancelarExecute();
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    void procedimentoDoServidor()
    {
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 12"));
        TFormCadRemessasProcedimentos w;
        w.ativacao();
        QVERIFY(!w.pnlDados->isEnabled());
        // Selects by the code stored with each entry, not by the visible text. If the code is
        // missing, findData() gives -1 and the drop-down is left with nothing selected.
        auto escolhe = [](QComboBox *cb, int codigo) { cb->setCurrentIndex(cb->findData(codigo)); };

        // The servant is checked first, by its own message.
        w.actNovoExecute();
        QVERIFY(w.pnlDados->isEnabled());
        // The batch and the procedure are filled in and the servant is not, so the message can
        // only be about the servant.
        escolhe(w.cbRemessa, 12);
        escolhe(w.cbProcedimento, 40301010);
        w.actSalvarExecute();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("O campo Servidor deve ser preenchido obrigatoriamente!"));
        escolhe(w.cbServidor, 1400);
        w.actSalvarExecute();
        QVERIFY(w.salvo());
        QVERIFY(!w.pnlDados->isEnabled());
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 12 "
                                               "AND CODUSUARIO = 1400 AND CODPROCEDIMENTO = 40301010"))
                     .toInt(),
                 1);

        // A row found through the read-only view is edited in the table.
        w.Query.close();
        // Puts the form in the state that a search leaves: its query reads the view, with
        // descriptive columns such as NOME that the table query does not need.
        w.Query.setSql(QStringLiteral("SELECT CODREMESSA, CODUSUARIO, CODPROCEDIMENTO, NOME, DESREMESSA, "
                                      "DESPROCEDIMENTO FROM RECH_VW_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 12"));
        w.Query.open();
        QCOMPARE(w.Query.asString(QStringLiteral("NOME")), QStringLiteral("MARIA SEM PROCEDIMENTO"));
        w.actEditarExecute();
        // Starting to edit must swap the query for one on the table itself, since the view cannot
        // be written to.
        QVERIFY(w.Query.sql().contains(QStringLiteral("FROM RECH_REMESSASPROCEDIMENTOS")));
        escolhe(w.cbProcedimento, 40302040);
        w.actSalvarExecute();
        QVERIFY(w.salvo());
        // The batch had one row, which must now hold the new code. The check after it confirms
        // that the window shows the saved value as well.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT CODPROCEDIMENTO FROM RECH_REMESSASPROCEDIMENTOS "
                                               "WHERE CODREMESSA = 12")).toInt(),
                 40302040);
        QCOMPARE(w.Query.value(QStringLiteral("CODPROCEDIMENTO")).toInt(), 40302040);
        // Leaves batch 12 without procedures, as consulta() expects to find it.
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 12"));
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    // Every profile but "A" sees the servants of the session's campus only: in the list of
    // names and in the search (batch 10 has procedure rows of servants of both campuses).
    void procedimentoDoServidorRestritoAoCampus_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QList<int>>("servidores");
        QTest::addColumn<QList<int>>("encontrados");
        // The two lists differ by 1400, who appears among the names but has no procedure in batch
        // 10, so the search cannot find that servant.
        QTest::newRow("A") << QStringLiteral("A") << QList<int>{1234, 1300, 1400, 1500} << QList<int>{1234, 1300, 1500};
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(p) << QString::fromLatin1(p) << QList<int>{1300} << QList<int>{1300};
    }
    void procedimentoDoServidorRestritoAoCampus()
    {
        QFETCH(QString, perfil);
        QFETCH(QList<int>, servidores);
        QFETCH(QList<int>, encontrados);
        sessao().Perfil = perfil;
        sessao().CodUnidade = 2;
        struct Volta
        {
            ~Volta()
            {
                sessao().Perfil = QStringLiteral("A");
                sessao().CodUnidade = 1;
            }
        } volta;
        TFormCadRemessasProcedimentos w;
        w.ativacao();
        QList<int> lista;
        // Skips entries without a code, such as a blank first line, so that only servants are
        // compared.
        for (int i = 0; i < w.cbServidor->count(); ++i)
            if (w.cbServidor->itemData(i).isValid() && !w.cbServidor->itemData(i).isNull())
                lista << w.cbServidor->itemData(i).toInt();
        // Sorted by code because the test is about who is listed, not about the order on the
        // screen.
        std::sort(lista.begin(), lista.end());
        // The inactive servant of campus 1 is in the view too.
        if (perfil == QLatin1String("A"))
            lista.removeAll(1600);
        QCOMPARE(lista, servidores);

        // Queued before the search action, which opens the dialog and runs this script in place of
        // a user. The cast relies on the next dialog being the search window. The filter is
        // "DESREMESSA contains PERI", and the script returns the result left by the click on OK.
        env.janelas->roteiros.enqueue([](QDialog *d) {
            auto *p = static_cast<TFpesqPadrao *>(d);
            p->cbCampos->setCurrentIndex(p->cbCampos->findText(QStringLiteral("DESREMESSA"), Qt::MatchContains));
            p->rbContem->setChecked(true);
            p->edValor->setText(QStringLiteral("PERI"));
            p->btnLocalizar->click();
            p->btnOK->click();
            return p->result();
        });
        w.actLocalizarExecute();
        QList<int> achados;
        // A servant has one row per procedure, so repeated codes are dropped before the
        // comparison.
        for (int r = 0; r < w.Query.recordCount(); ++r)
            if (!achados.contains(w.Query.value(r, QStringLiteral("CODUSUARIO")).toInt()))
                achados << w.Query.value(r, QStringLiteral("CODUSUARIO")).toInt();
        std::sort(achados.begin(), achados.end());
        QCOMPARE(achados, encontrados);
        QVERIFY(!env.dm->conexao().emTransacao());
    }

    void grupoDeProcedimentos()
    {
        TFormCadProcedimentosGrupos w;
        w.ativacao();
        // The count is taken before the insert, so the test does not depend on how many groups the
        // database already holds.
        const int antes = w.Query.recordCount();
        w.actNovoExecute();
        w.actSalvarExecute();
        QCOMPARE(dialogos->ultimaMensagem(), QStringLiteral("O campo DESCRICAO deve ser preenchido obrigatoriamente!"));
        // The refused record is still open, so filling in the description and saving again
        // completes it, and a single group is added.
        w.edDescricao->setText(QStringLiteral("IMAGEM"));
        w.actSalvarExecute();
        QVERIFY(w.salvo());
        QCOMPARE(w.Query.recordCount(), antes + 1);
        rhtest::exec(QStringLiteral("DELETE FROM RECH_PROCEDIMENTOSGRUPOS WHERE DESCRICAO = 'IMAGEM'"));
    }

    void novoProcedimentoPropoeOPrimeiroGrupo()
    {
        TFormCadProcedimentos w;
        w.ativacao();
        w.actNovoExecute();
        QCOMPARE(w.Query.value(QStringLiteral("CODGRUPO")).toInt(), 2); // CONSULTAS before LABORATORIAIS
        QCOMPARE(w.cbGrupo->currentText(), QStringLiteral("CONSULTAS"));
        // The proposal is checked without saving, so the table of procedures stays as it was.
        w.actCancelarExecute();
    }
};

// The .moc file is included after the class because Q_OBJECT is used inside a .cpp file, and the
// generated code needs the full class declaration above it.
RH_TEST(TestJanelasExames)
#include "tst_janelas.moc"
