// The pensioners register: the end-of-benefit and health-plan rules of its save,
// the instituters offered, and the record sheet.
#include "ambiente.h"
#include "platform/report/rendered.h"
#include "servants/cadpensionistas.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// QComboBox emits activated only when a user picks an entry, not on setCurrentIndex. The signal is
// sent by hand so that whatever the window ties to it runs as it would for a real choice. A text
// that is not in the list fails the test.
void escolheTexto(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Makes a pensioner whose benefit has ended: "Inativo", with an end date, a reason and health plan
// 301. These are the values the rules of the save must clear or keep. Returns the code the
// database assigned.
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

// A pensioner with every column filled: `longo` puts in each text column as many wide
// letters as it holds, the extreme a printed box must take.
int criaPensionistaCompleto(bool longo)
{
    // Gives either the ordinary text or, for the extreme case, the column's full length in letters
    // M: v("PR", 2) becomes "MM". The length is ignored for ordinary texts.
    const auto v = [longo](const char *comum, int tamanho) {
        return longo ? QString(tamanho, QLatin1Char('M')) : s(comum);
    };
    // The 21 values are in the order of the INSERT's columns from NOME to GRAUPARENTESCO. Moving
    // one here without moving its column would put texts into the wrong fields.
    const QStringList valores{v("HELENA DA SILVA PRADO", 60), v("RUA DAS ARAUCÁRIAS, 1200", 40), v("APTO 31", 40),
                              v("BATEL", 30),           v("CURITIBA", 30),  v("PR", 2),
                              v("80420-090", 9),        v("(41) 3333-4444", 15), v("(41) 99999-8888", 15),
                              v("PONTA GROSSA", 30),    v("PR", 2),         v("1234567-8", 16),
                              v("SSP/PR", 15),          v("98765432100", 11), v("012345678901", 15),
                              v("145", 3),              v("067", 3),        v("helena.prado@exemplo.com.br", 40),
                              v("Renúncia", 21),        v("Temporária", 10), v("Cônjuge", 7)};
    // Each value is put between single quotes and pasted into the statement as it is, so none of
    // them may contain a quote.
    QStringList citados;
    for (const QString &x : valores)
        citados << s("'%1'").arg(x);
    // The joined values take the place of %1 and the remaining nine columns are fixed. Dates,
    // codes and the situation stay the same in both forms, because a run of letters would not be
    // valid there.
    return rhtest::scalar(
               s("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, ENDERECO, COMPLEMENTO, BAIRRO, CIDADE, "
                 "ESTADO, CEP, FONERES, CELULAR, CIDADENASC, ESTADONASC, IDENTIDADE, ORGAOEMISSOR, CPF, TITELEITOR, "
                 "ZONAELEITORAL, SECAOELEITORAL, EMAIL, MOTIVO, TIPOPENSAO, GRAUPARENTESCO, SEXO, ESTADOCIVIL, DTNASC, "
                 "NACIONALIDADE, DTEMISSAO, SITUACAO, DTINIBENEFICIO, DTFINBENEFICIO, CODPLANOSAUDE) VALUES (960, "
                 "7788990, %1, 'F', 2, '1948-02-29', 1, '1970-05-10', 'Inativo', '2010-10-15', '2024-12-31', 301) "
                 "RETURNING CODPENSIONISTA")
                   .arg(citados.join(s(", "))))
        .toInt();
}

// The sheet the register prints for the pensioner `cod`.
report::RenderedDocument imprimeFicha(srvtest::Ambiente &amb, int cod)
{
    // A pensioner who is not found, or a print that does not give exactly one preview, returns an
    // empty document, and the checks of the caller then fail on it.
    TFormCadPensionistas w;
    // The window is never shown here, so ativacao is called by hand; the record can be located
    // only after it.
    w.ativacao();
    if (!w.Query.locate(s("CODPENSIONISTA"), cod))
        return {};
    // Earlier previews are dropped so that the count below speaks of this print alone.
    amb.dialogos->visualizados.clear();
    w.actImprimir->trigger();
    w.close();
    if (amb.dialogos->visualizados.size() != 1)
        return {};
    return amb.dialogos->visualizados.first().value<report::RenderedDocument>();
}

} // namespace

// Tests add the pensioners they need with the helpers above, open the register with ativacao,
// locate the record by its code and trigger the register's actions as a user would. Results are
// read from three places: the database for the save, the recorded previews for the printed sheet,
// and the recorded dialogs for messages.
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
        // Both names are looked up, because the list must offer the one and leave out the other;
        // checking only the absence would also pass with an empty list.
        QVERIFY(w.cbInstituidor->findText(s("JOAO FALECIDO")) >= 0);
        QCOMPARE(w.cbInstituidor->findText(s("PEDRO ATIVO")), -1);
        // The first plan row is the empty one.
        QVERIFY(w.cbPlano->count() >= 2);
        QVERIFY(w.cbPlano->itemText(0).isEmpty());
        w.close();
    }

    void regrasAoSalvar_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<bool>("grupoTermino");
        // Holds a piece of SQL, the condition the saved row must meet. It is appended to the WHERE
        // clause of the final count.
        QTest::addColumn<QString>("gravado");
        // Going back to "Ativo" must clear the end date and the reason, while the health plan 301
        // stays.
        QTest::newRow("volta a ativo") << s("Ativo") << s("PLANO BOM") << false
                                       << s("DTFINBENEFICIO IS NULL AND MOTIVO IS NULL AND CODPLANOSAUDE = 301");
        // The opposite case: a pensioner who stays "Inativo" keeps both the end date and the
        // reason through a save.
        QTest::newRow("continua inativo") << s("Inativo") << s("PLANO BOM") << true
                                          << s("DTFINBENEFICIO = '2023-01-31' AND MOTIVO = 'Falecimento'");
        // Choosing the empty plan must store null, not a code of zero or an empty text.
        QTest::newRow("plano vazio") << s("Inativo") << QString() << true << s("CODPLANOSAUDE IS NULL");
    }
    void regrasAoSalvar()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, plano);
        QFETCH(bool, grupoTermino);
        QFETCH(QString, gravado);
        // The name is built from the row's tag, so "volta a ativo" becomes "PENSIONISTA VOLTA A
        // ATIVO" and each case has a record that can be told apart.
        const QString nome = s("PENSIONISTA %1").arg(QString::fromLatin1(QTest::currentDataTag()).toUpper());
        const int cod = criaPensionista(nome);
        TFormCadPensionistas w;
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODPENSIONISTA"), cod));
        QVERIFY(w.gbTermino->isEnabled()); // "Inativo"
        w.actEditar->trigger();
        escolheTexto(w.cbSituacao, situacao);
        // The group must follow the choice at once, before any save: it is enabled for "Inativo"
        // and disabled for "Ativo".
        QCOMPARE(w.gbTermino->isEnabled(), grupoTermino);
        // The empty plan is chosen by position, as the first row of the list; the others are found
        // by their text.
        if (plano.isEmpty())
            w.cbPlano->setCurrentIndex(0);
        else
            escolheTexto(w.cbPlano, plano);
        w.actSalvar->trigger();
        // A save that succeeds says nothing, so any dialog means trouble, and its text is shown as
        // the reason of the failure.
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The count is 1 only if the record has the chosen situation and also meets the condition
        // of the data row. The condition is added after the arguments are filled in, so its own
        // text is not searched for place markers.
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
        // The list holds the printed texts as separate items, and contains() asks for a whole
        // item: "Inativo" is found only if it was printed on its own, not as part of a longer
        // text.
        const QStringList t = doc.texts();
        // Captions and values are mixed on purpose. The dates show the conversion to day, month
        // and year: 2015-04-01 in the database is printed as 01/04/2015.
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
        // Together with the line above this fixes three steps in order: caption, its value, then
        // the caption of the following row.
        QVERIFY(t.indexOf(s("MARTA FICHA")) < t.indexOf(s("INSTITUIDOR DE PENSÃO:")));
        w.close();
    }

    // Every column filled: the sheet prints the captions and values it always has, in
    // their order, on one landscape page, nothing cut.
    void fichaCompleta()
    {
        const report::RenderedDocument doc = imprimeFicha(amb, criaPensionistaCompleto(false));
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QVERIFY(doc.overflows.isEmpty());
        QStringList t = doc.texts();
        // Guards the calls to last() and removeLast() below, which need a list that is not empty.
        QVERIFY(!t.isEmpty());
        // The date and time of printing, at the foot.
        QVERIFY2(QRegularExpression(s("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(t.last()).hasMatch(),
                 qPrintable(t.last()));
        // The time of printing differs in each run, so it is checked by its form and then taken
        // out before the exact comparison.
        t.removeLast();
        // A caption with no value is followed directly by the next caption, as with "MÃE:" and
        // "DATA DE EMISSÃO:". The second line shows only separators because the campus has no
        // address details to put between them. The issue date of the identity card belongs to
        // "DATA DA EXPEDIÇÃO:", and the address complement "APTO 31" is not expected on the sheet.
        const QStringList esperados{
            s("CAMPUS CENTRO"), s(" -  - CEP  -  - . Fone:  Fax: "),
            s("DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), s("FICHA CADASTRAL"),
            s("NOME PENSIONISTA:"), s("HELENA DA SILVA PRADO"), s("MATRÍCULA:"), s("7788990"),
            s("INÍCIO DO BENEFÍCIO:"), s("15/10/2010"), s("SITUAÇÃO:"), s("Inativo"),
            s("MÃE:"), s("TIPO DE PENSÃO:"), s("Temporária"), s("GRAU DE PARENTESCO:"), s("Cônjuge"),
            s("INSTITUIDOR DE PENSÃO:"), s("JOAO FALECIDO"),
            s("NATURALIDADE"), s("PONTA GROSSA"), s("UF:"), s("PR"), s("DATA DE NASCIMENTO"), s("29/02/1948"),
            s("ENDEREÇO"), s("RUA DAS ARAUCÁRIAS, 1200"),
            s("SETOR:"), s("BATEL"), s("CIDADE:"), s("CURITIBA"), s("UF:"), s("PR"), s("CEP:"), s("80420-090"),
            s("FONE:"), s("(41) 3333-4444"), s("CELULAR:"), s("(41) 99999-8888"),
            s("CPF:"), s("98765432100"), s("CARTEIRA DE IDENTIDADE:"), s("1234567-8"), s("DATA DA EXPEDIÇÃO:"),
            s("10/05/1970"), s("ORGÃO EXPEDIDOR:"), s("SSP/PR"), s("TÍTULO DE ELEITOR:"), s("012345678901"),
            s("ZONA:"), s("145"), s("SEÇÃO:"), s("067"), s("DATA DE EMISSÃO:"),
            s("ESTADO CIVIL"), s("Casado"), s("EMAIL:"), s("helena.prado@exemplo.com.br"),
            s("TÉRMINO DO BENEFÍCIO:"), s("31/12/2024"), s("MOTIVO:"), s("Renúncia"), s("PLANO DE SAÚDE"),
            s("PLANO BOM")};
        // Compares the whole list, so a text that is missing, added, repeated or moved fails,
        // including "UF:" and "PR", which rightly appear twice.
        QCOMPARE(t, esperados);
    }

    // Every column at its longest, in wide letters: each value printed whole (smaller,
    // or on two lines of its box), none cut.
    void fichaNoLimite()
    {
        // The plan and the instituter are printed from other tables, so they need long names of
        // their own: 50 letters for the plan, 40 for the person.
        rhtest::exec(s("INSERT INTO RECH_PLANOSSAUDE (CODPLANOSAUDE, NOMEPLANO) VALUES (302, '%1') "
                       "ON CONFLICT DO NOTHING").arg(QString(50, QLatin1Char('M'))));
        rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME) VALUES (962, 'S', 962, "
                       "'%1') ON CONFLICT DO NOTHING").arg(QString(40, QLatin1Char('M'))));
        const int cod = criaPensionistaCompleto(true);
        // criaPensionistaCompleto always ties the record to plan 301 and instituter 960, so it is
        // moved to the long ones before printing.
        rhtest::exec(s("UPDATE RECH_PENSIONISTAS SET CODPLANOSAUDE = 302, CODUSUARIO = 962 WHERE CODPENSIONISTA = %1")
                         .arg(cod));
        const report::RenderedDocument doc = imprimeFicha(amb, cod);
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(doc.pageCount(), 1);
        // Lists every text that was cut, with the width needed and the width available, before the
        // check below ends the test.
        for (const report::Overflow &o : doc.overflows)
            qWarning("cut: %s (%.1f of %.1f mm)", qPrintable(o.text), o.neededMm, o.availableMm);
        QVERIFY(doc.overflows.isEmpty());
        // Joined without a separator, so that a value printed on two lines of its box becomes one
        // unbroken run of letters again.
        const QString tudo = doc.texts().join(QString());
        for (int tamanho : {60, 50, 40, 30, 21, 16, 15, 11, 10, 9, 7, 3})
            QVERIFY2(tudo.contains(QString(tamanho, QLatin1Char('M'))), qPrintable(QString::number(tamanho)));
    }

    void pensionistaExcluidoNaoImprime()
    {
        const int cod = criaPensionista(s("SUMIDA"));
        TFormCadPensionistas w;
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODPENSIONISTA"), cod));
        // The record is deleted behind the window's back, which still has it as the current row.
        // The print must notice this for itself, show its message and produce no preview.
        rhtest::exec(s("DELETE FROM RECH_PENSIONISTAS WHERE CODPENSIONISTA = %1").arg(cod));
        w.actImprimir->trigger();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("PENSIONISTA NÃO ENCONTRADO"));
        QVERIFY(amb.dialogos->visualizados.isEmpty());
        w.close();
    }
};

RH_TEST(TstPensionistas)
#include "tst_pensionistas.moc"
