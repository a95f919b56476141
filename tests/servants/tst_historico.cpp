// The servant's change history window: newest first, the fields' titles, who changed,
// before and after, filtered by period and field, and printed.
#include "ambiente.h"
#include "platform/report/rendered.h"
#include "servants/cadservidores.h"
#include "servants/historicoservidor.h"

#include <QAction>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Nothing here inserts into RH_HISTORICO: its rows appear as a result of the statements on the two
// registers. The tests' expected lists mirror these statements one by one, so a change here
// changes the lists.
void criaHistorico()
{
    // The rows are made once per run. The inserts of servant 990 have no conflict clause, so
    // running them again would violate the key.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // The tests' session stands for the servant 900; the history is of servant 990.
    rhtest::exec(s("INSERT INTO RH_PAPEIS (PAPEL, CODUSUARIO) VALUES (session_user, 900) ON CONFLICT DO NOTHING"));
    rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, DTNASC) VALUES "
                   "(990, 'S', 990990, 'HELENA HISTORICO', '1980-05-01')"));
    // The insert itself enters the history: the account 456 shows later as "Conta |  | 456", with
    // nothing before it.
    rhtest::exec(s("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CONTA, CODUNIDADE) VALUES (990, '456', 1)"));
    rhtest::exec(s("UPDATE ZENT_SERVIDORES SET CONTA = '111-1' WHERE CODSERVIDOR = 990"));
    // Moves back everything recorded so far, namely the insert and the change from 456 to 111-1.
    // It has to stand exactly here: the changes after it keep today's date and fall inside the
    // default period.
    rhtest::exec(s("UPDATE RH_HISTORICO SET DTALTERACAO = now() - interval '7 years' WHERE CODSERVIDOR = 990"));
    rhtest::exec(s("UPDATE ZENT_SERVIDORES SET CONTA = '222-2' WHERE CODSERVIDOR = 990"));
    // One statement that changes two columns gives two lines in the window, one for the mobile
    // number and one for the date of birth.
    rhtest::exec(s("UPDATE ZENT_USUARIOS SET CELULAR = '(41) 99999-0000', DTNASC = '1980-05-02' WHERE CODUSUARIO = 990"));
    rhtest::exec(s("UPDATE ZENT_SERVIDORES SET CONTA = '333-3' WHERE CODSERVIDOR = 990"));
}

// The keys are table and column joined by a dot, so columns of the same name in two tables could
// have different titles.
const QHash<QString, QString> k_titulos = {{s("ZENT_SERVIDORES.CONTA"), s("Conta")},
                                           {s("ZENT_USUARIOS.CELULAR"), s("Celular")},
                                           {s("ZENT_USUARIOS.DTNASC"), s("Data de Nascimento")}};

// Turns each row into "field | before | after". A value that was null leaves its place empty, so a
// first mobile number reads "Celular |  | (41) 99999-0000" with two spaces between the bars.
QStringList linhas(TFormHistoricoServidor &w)
{
    QStringList r;
    for (int l = 0; l < w.Query.recordCount(); ++l)
        r << QStringList{w.Query.value(l, s("CAMPO")).toString(), w.Query.value(l, s("ANTES")).toString(),
                         w.Query.value(l, s("DEPOIS")).toString()}
                 .join(s(" | "));
    return r;
}

} // namespace

// The tests share the history that criaHistorico makes once, and Qt Test runs them in the order
// they are declared. The first ones compare exact lists, so a test that writes more history for
// servant 990 belongs after them, where printsTheLongestValuesWhole stands.
class TstHistorico : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        criaHistorico();
    }
    void init() { amb.inicia(); }
    void cleanupTestCase() { amb.termina(); }

    void newestFirstWithTitlesAndWho()
    {
        // An empty setting selects the default period. It is set explicitly so that a value left
        // by another test cannot widen the list.
        Settings::setValue(s("HISTORICO_ANOS"), QString());
        TFormHistoricoServidor w(990, s("HELENA HISTORICO"), k_titulos);
        // The change of seven years ago is outside the default five years.
        QCOMPARE(linhas(w), (QStringList{s("Conta | 222-2 | 333-3"), s("Celular |  | (41) 99999-0000"),
                                         s("Data de Nascimento | 01/05/1980 | 02/05/1980"),
                                         s("Conta | 111-1 | 222-2")}));
        // The author comes from the database session, which criaHistorico ties to servant 900, and
        // not from the servant whose history is shown.
        QCOMPARE(w.Query.value(0, s("AUTOR")).toString(), s("ANA MARIA SOUZA (1234567)"));
        QCOMPARE(w.Query.value(0, s("OPERACAO")).toString(), s("Alteração"));
        // Reads the displayed text back into a date. A text in another format gives an invalid
        // date, which is why validity is checked before the comparison.
        const auto quando = [&](int l) {
            return QDateTime::fromString(w.Query.value(l, s("DATAHORA")).toString(), s("dd/MM/yyyy HH:mm:ss"));
        };
        QVERIFY(quando(3).isValid());
        // Equality is accepted because the display stops at whole seconds and the changes are made
        // within moments of each other.
        QVERIFY(quando(0) >= quando(3));
        // The field filter offers the fields the history holds.
        QStringList campos;
        for (int i = 0; i < w.cbCampo->count(); ++i)
            campos << w.cbCampo->itemText(i);
        // The entry for all fields comes first and the others follow in alphabetical order, each
        // once, although the account changed several times.
        QCOMPARE(campos, (QStringList{s("<< Todos os campos >>"), s("Celular"), s("Conta"), s("Data de Nascimento")}));
    }

    void filtersByPeriodAndField()
    {
        TFormHistoricoServidor w(990, s("HELENA HISTORICO"), k_titulos);
        // A start in 2000 brings in the entries moved back seven years, so the account shows all
        // four steps from the insert on, while the field filter leaves out the mobile number and
        // the date of birth.
        w.edtDe->setText(s("01/01/2000"));
        w.cbCampo->setCurrentIndex(w.cbCampo->findText(s("Conta")));
        w.btnFiltrar->click();
        QCOMPARE(linhas(w), (QStringList{s("Conta | 222-2 | 333-3"), s("Conta | 111-1 | 222-2"),
                                         s("Conta | 456 | 111-1"), s("Conta |  | 456")}));
        // A period that ends before it begins is refused, the list kept.
        w.edtAte->setText(s("01/01/1999"));
        w.btnFiltrar->click();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("A data final do período é anterior à inicial."));
        // Still the four rows of the previous filter: the refused period neither emptied nor
        // reloaded the list.
        QCOMPARE(w.Query.recordCount(), 4);
        // A column without a title shows its name.
        TFormHistoricoServidor semTitulos(990, s("HELENA HISTORICO"), {});
        QVERIFY(linhas(semTitulos).contains(s("CELULAR |  | (41) 99999-0000")));
    }

    void settingChoosesTheDefaultPeriod()
    {
        // Ten years include the entries of seven years ago, so the window must show the whole
        // history.
        Settings::setValue(s("HISTORICO_ANOS"), s("10"));
        TFormHistoricoServidor w(990, s("HELENA HISTORICO"), k_titulos);
        // ALTERACOES holds all the columns of one change. jsonb_each opens it into one row per
        // column, which is how the window counts its lines.
        QCOMPARE(w.Query.recordCount(),
                 rhtest::scalar(s("SELECT count(*) FROM RH_HISTORICO h, jsonb_each(h.ALTERACOES) WHERE CODSERVIDOR = 990"))
                     .toInt());
        // Newest first puts the oldest entry in the last row, and that is the insert of the
        // servant.
        QCOMPARE(w.Query.value(w.Query.recordCount() - 1, s("OPERACAO")).toString(), s("Inclusão"));
        Settings::setValue(s("HISTORICO_ANOS"), QString());
        // Needs the setting emptied just above: five years back from 4 January 2027 is 4 January
        // 2022, whereas the 10 set earlier would give 2017.
        QCOMPARE(TFormHistoricoServidor::inicioPadrao(QDate(2027, 1, 4)), QDate(2022, 1, 4));
    }

    void openedFromTheRegisterWithItsCaptions_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const char *p : {"A", "U", "C", "G", "D"})
            QTest::newRow(p) << s(p);
    }
    void openedFromTheRegisterWithItsCaptions()
    {
        QFETCH(QString, perfil);
        // The profile belongs to the shared session, not to the window, so it is set before the
        // window is built and put back to "A" at the end for the tests that follow.
        sessao().Perfil = perfil;
        TForm_CadServidores w;
        w.show();
        // No servant is loaded yet, so there is no history to open.
        QVERIFY(!w.actHistorico->isEnabled());
        QVERIFY(w.carregaServidor(990));
        // Reading the history writes nothing: every profile may, while browsing.
        QVERIFY(w.actHistorico->isEnabled());
        QStringList campos;
        // Queued before the action is triggered, because the dialog opens and closes inside that
        // call. The function reads the rows while the dialog is open and its return value stands
        // for the dialog's result.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *h = qobject_cast<TFormHistoricoServidor *>(d);
            for (int l = 0; l < h->Query.recordCount(); ++l)
                campos << h->Query.value(l, s("CAMPO")).toString();
            return int(QDialog::Accepted);
        });
        w.actHistorico->trigger();
        // The register's own captions, not the column names.
        QVERIFY2(campos.contains(s("Conta")) && campos.contains(s("Celular")), qPrintable(campos.join(s(", "))));
        QVERIFY(!campos.contains(s("CONTA")));
        // Profile "C" skips this part. For the other four, editing must switch the history off,
        // and the edit is cancelled so that the window closes with nothing pending.
        if (perfil != QLatin1String("C")) {
            w.actEditar->trigger();
            QVERIFY(!w.actHistorico->isEnabled());
            w.actCancelar->trigger();
        }
        w.close();
        sessao().Perfil = s("A");
    }

    void printsEveryRowWhole()
    {
        TFormHistoricoServidor w(990, s("HELENA HISTORICO"), k_titulos);
        const report::RenderedDocument doc = w.relatorio();
        QCOMPARE(doc.pageCount(), 1);
        const QString texto = doc.texts().join(QLatin1Char('\n'));
        // One text of each kind has to be on the page: the heading, the author, a value and a
        // field title.
        for (const char *t : {"HISTÓRICO DE ALTERAÇÕES DE DADOS PESSOAIS", "ANA MARIA SOUZA (1234567)", "333-3",
                              "Data de Nascimento"})
            QVERIFY2(texto.contains(s(t)), t);
        // Each entry would be a text that did not fit its box, so an empty list means that nothing
        // was cut.
        QVERIFY(doc.overflows.isEmpty());
    }

    void printsTheLongestValuesWhole()
    {
        // The longest address and complement the columns hold, before and after.
        const QString longo = QString(100, QLatin1Char('E'));
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET ENDERECO = '%1', COMPLEMENTO = '%2' WHERE CODUSUARIO = 990")
                         .arg(longo, QString(50, QLatin1Char('C'))));
        // The second change replaces 100 letters E by 100 letters F, so a single line of the
        // report carries the longest address on both sides.
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET ENDERECO = '%1' WHERE CODUSUARIO = 990").arg(QString(100, QLatin1Char('F'))));
        TFormHistoricoServidor w(990, s("HELENA HISTORICO"), k_titulos);
        const report::RenderedDocument doc = w.relatorio();
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.isEmpty() ? QString() : doc.overflows.first().text));
        // Looks only for the first 30 letters, joined without separators, to show that the value
        // was printed; whether it fits whole is settled by the overflow check above.
        QVERIFY(doc.texts().join(QString()).contains(QString(100, QLatin1Char('F')).left(30)));
    }
};

RH_TEST(TstHistorico)
#include "tst_historico.moc"
