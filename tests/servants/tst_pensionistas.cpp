// The pensioners register: the end-of-benefit and health-plan rules of its save,
// the instituters offered, and the record sheet.
#include "ambiente.h"
#include "platform/report/rendered.h"
#include "servants/cadpensionistas.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the user.
// The signal is emitted by hand so that code listening for that choice runs as it would on a
// click.
void escolheTexto(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Inserts an inactive pensioner with end date, reason and health plan all filled, so every rule of
// the save has something to clear or keep. The name goes into the SQL as it is and must not
// contain a quote. Returns the new code.
int criaPensionista(const QString &nome)
{
    return rhtest::scalar(
               s("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, CIDADE, ESTADO, SEXO, ESTADOCIVIL, "
                 "SITUACAO, DTINIBENEFICIO, DTFINBENEFICIO, MOTIVO, TIPOPENSAO, GRAUPARENTESCO, CODPLANOSAUDE, CPF, "
                 "IDENTIDADE, DTNASC) VALUES (960, 4455667, '%1', 'CURITIBA', 'PR', 'F', 2, 'Inativo', '2015-04-01', "
                 "'2023-01-31', 'Falecimento', 'Vitalícia', 'Cônjuge', 301, '12345678901', '445566', '1950-08-20') "
                 "RETURNING CODPENSIONISTA")
                   .arg(nome))
        .toInt();
}

} // namespace

class TstPensionistas : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void instituidoresSoEmSituacaoB()
    {
        TFormCadPensionistas w;
        w.ativacao();
        // Both names are looked up by their full text. The first must be offered and the second
        // must give -1, which shows that the list is filtered and not merely filled.
        QVERIFY(w.cbInstituidor->findText(s("JOAO FALECIDO")) >= 0);
        QCOMPARE(w.cbInstituidor->findText(s("PEDRO ATIVO")), -1);
        // The first plan row is the empty one.
        QVERIFY(w.cbPlano->count() >= 2);
        // regrasAoSalvar() picks index 0 to remove a plan, so this position has to remain the
        // empty one.
        QVERIFY(w.cbPlano->itemText(0).isEmpty());
        w.close();
    }

    void regrasAoSalvar_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<bool>("grupoTermino");
        QTest::addColumn<QString>("gravado");
        // The last column is an SQL condition, appended to the count made after the save. In this
        // row the end date and the reason must be gone while plan 301 stays, so becoming active
        // clears the end of the benefit and nothing of the plan.
        QTest::newRow("volta a ativo") << s("Ativo") << s("PLANO BOM") << false
                                       << s("DTFINBENEFICIO IS NULL AND MOTIVO IS NULL AND CODPLANOSAUDE = 301");
        QTest::newRow("continua inativo") << s("Inativo") << s("PLANO BOM") << true
                                          << s("DTFINBENEFICIO = '2023-01-31' AND MOTIVO = 'Falecimento'");
        QTest::newRow("plano vazio") << s("Inativo") << QString() << true << s("CODPLANOSAUDE IS NULL");
    }
    void regrasAoSalvar()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, plano);
        QFETCH(bool, grupoTermino);
        QFETCH(QString, gravado);
        // The row's tag becomes part of the name, as in "PENSIONISTA PLANO VAZIO", which keeps the
        // records of the three rows apart.
        const QString nome = s("PENSIONISTA %1").arg(QString::fromLatin1(QTest::currentDataTag()).toUpper());
        const int cod = criaPensionista(nome);
        TFormCadPensionistas w;
        // The record is inserted before the window is activated, so that it is among the rows in
        // which locate() searches.
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODPENSIONISTA"), cod));
        QVERIFY(w.gbTermino->isEnabled()); // "Inativo"
        w.actEditar->trigger();
        // The situation is chosen through the helper because the group of end-of-benefit fields
        // must follow the choice at once, before anything is saved.
        escolheTexto(w.cbSituacao, situacao);
        QCOMPARE(w.gbTermino->isEnabled(), grupoTermino);
        if (plano.isEmpty())
            w.cbPlano->setCurrentIndex(0);
        else
            escolheTexto(w.cbPlano, plano);
        w.actSalvar->trigger();
        // A refused or failed save would show a dialog, so none may appear. If one does, its text
        // becomes the failure message of the test.
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The code of the record is part of the condition, so the count is 1 when all stored
        // values are as expected and 0 otherwise.
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM RECH_PENSIONISTAS WHERE CODPENSIONISTA = %1 AND "
                                        "SITUACAO = '%2' AND ")
                                         .arg(cod)
                                         .arg(situacao) +
                                     gravado),
                 1);
        w.close();
    }

    void fichaDoPensionista()
    {
        const int cod = criaPensionista(s("MARTA FICHA"));
        TFormCadPensionistas w;
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODPENSIONISTA"), cod));
        QVERIFY(w.actImprimir->isEnabled());
        QCOMPARE(w.actImprimir->toolTip(), s("IMPRIMIR FICHA"));
        w.actImprimir->trigger();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(amb.dialogos->visualizados.size(), 1);
        const auto doc = amb.dialogos->visualizados.first().value<report::RenderedDocument>();
        QCOMPARE(doc.pageCount(), 1);
        const QStringList t = doc.texts();
        // Each entry must equal a whole text of the sheet, not just a part of one. The dates are
        // expected in day-first form, so the stored 2015-04-01 has to be printed as 01/04/2015.
        // "MÃE:" is required although the record has no mother, so a label stays when its value is
        // empty.
        for (const char *esperado :
             {"FICHA CADASTRAL", "DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS", "NOME PENSIONISTA:", "MARTA FICHA",
              "MATRÍCULA:", "4455667", "INÍCIO DO BENEFÍCIO:", "01/04/2015", "SITUAÇÃO:", "Inativo", "MÃE:",
              "TIPO DE PENSÃO:", "Vitalícia", "GRAU DE PARENTESCO:", "Cônjuge", "INSTITUIDOR DE PENSÃO:",
              "JOAO FALECIDO", "DATA DE NASCIMENTO", "20/08/1950", "CPF:", "12345678901", "CARTEIRA DE IDENTIDADE:",
              "445566", "DATA DE EMISSÃO:", "ESTADO CIVIL", "TÉRMINO DO BENEFÍCIO:", "31/01/2023", "MOTIVO:",
              "Falecimento", "PLANO DE SAÚDE", "PLANO BOM"})
            QVERIFY2(t.contains(QString::fromUtf8(esperado)), esperado);
        // The marital-status text, not its code.
        QVERIFY(t.contains(s("Casado")));
        // Labels come before their values, row by row.
        QVERIFY(t.indexOf(s("NOME PENSIONISTA:")) < t.indexOf(s("MARTA FICHA")));
        QVERIFY(t.indexOf(s("MARTA FICHA")) < t.indexOf(s("INSTITUIDOR DE PENSÃO:")));
        w.close();
    }

    void pensionistaExcluidoNaoImprime()
    {
        const int cod = criaPensionista(s("SUMIDA"));
        TFormCadPensionistas w;
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODPENSIONISTA"), cod));
        // The row is deleted behind the window, which still stands on it. Printing must therefore
        // read the record again and report that it is gone, not print the values it has in memory.
        rhtest::exec(s("DELETE FROM RECH_PENSIONISTAS WHERE CODPENSIONISTA = %1").arg(cod));
        w.actImprimir->trigger();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("PENSIONISTA NÃO ENCONTRADO"));
        QVERIFY(amb.dialogos->visualizados.isEmpty());
        w.close();
    }
};

// Needs the .moc include after it, as the class with Q_OBJECT is defined in this .cpp file.
RH_TEST(TstPensionistas)
#include "tst_pensionistas.moc"
