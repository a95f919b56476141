// Bulk reassignment: the window's refusals, the move of the selected servants (each
// once, from the current assignment, closed rows kept), the campus of a destination
// chosen as "TODAS AS UNIDADES", all or nothing when one servant cannot be moved,
// and the shared lists left alone.
#include "ambiente.h"
#include "organisation/alteralotacaocompleta.h"
#include "organisation/gravacao.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

using namespace rh;
using orgtest::S;

namespace {

void escolhe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Selects the origin rows of these assignments, as Ctrl+click does.
void seleciona(TFrmAlteraLotacaoCompleta &w, const QList<int> &lotacoes)
{
    for (int r = 0; r < w.QryOrigem.recordCount(); ++r) {
        if (lotacoes.contains(w.QryOrigem.value(r, S("CODLOTACAO")).toInt()))
            w.grdOrigem->selectionModel()->select(w.grdOrigem->model()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void preparaJanela(TFrmAlteraLotacaoCompleta &w, const QString &unidadeDestino, const QString &setorDestino)
{
    escolhe(w.cbUnidadeOrigem, S("LESTE"));
    escolhe(w.cbSetorOrigem, S("DIRECAO GERAL - LESTE"));
    escolhe(w.cbUnidadeDestino, unidadeDestino);
    if (!setorDestino.isEmpty())
        escolhe(w.cbSetorDestino, setorDestino);
    w.dtTransferencia->setDate(QDate(2024, 6, 30));
    w.edPortaria->setText(S("P-88/2024"));
    w.dtPortaria->setDate(QDate(2024, 6, 20));
}

} // namespace

class TstTransferencia : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // The origin lists the sector's rows, current and closed, of servants in situation A or T.
    void origem()
    {
        TFrmAlteraLotacaoCompleta w;
        preparaJanela(w, S("OESTE"), S("ADMINISTRACAO - OESTE"));
        QStringList linhas;
        for (int r = 0; r < w.QryOrigem.recordCount(); ++r)
            linhas << w.QryOrigem.value(r, S("NOMESERVIDOR")).toString() + u':' +
                          w.QryOrigem.value(r, S("CODLOTACAO")).toString();
        linhas.sort();
        QCOMPARE(linhas, (QStringList{S("ANA LIMA:8101"), S("ANA LIMA:8108"), S("BRUNO COSTA:8103"),
                                      S("CARLA DIAS:8107")}));
        QCOMPARE(w.QryDestino.recordCount(), 1);
    }

    // Refusals before anything is written.
    void recusas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("empty origin") << 0 << QStringList{S("NÃO EXISTEM SERVIDORES NA ORIGEM")};
        QTest::newRow("no destination sector") << 1 << QStringList{S("SETOR DE DESTINO NÃO SELECIONADO")};
        QTest::newRow("nothing selected") << 2 << QStringList{S("NENHUM SERVIDOR SELECIONADO NA ORIGEM")};
        QTest::newRow("answered No") << 3 << QStringList{S("Confirma a transfência dos servidores? ")};
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QStringList, mensagens);
        const QString antes = orgtest::historico(8101) + orgtest::historico(8102);
        TFrmAlteraLotacaoCompleta w;
        if (caso > 0)
            preparaJanela(w, S("OESTE"), caso == 1 ? QString() : S("ADMINISTRACAO - OESTE"));
        if (caso == 3) {
            seleciona(w, {8101});
            amb.dialogos->respostas.enqueue(QMessageBox::No);
        }
        w.BtnGravarClick();
        QCOMPARE(amb.textos(), mensagens);
        if (caso == 3)
            QCOMPARE(amb.dialogos->mensagens.first().titulo, S("Confirmação"));
        QCOMPARE(orgtest::historico(8101) + orgtest::historico(8102), antes);
    }

    // Selected: both rows of ANA (current and closed), BRUNO's current row and CARLA's closed
    // row of the origin (her current assignment is elsewhere). Each servant moves once, from
    // the current assignment; closed rows keep their end dates; the campus follows.
    void move()
    {
        TFrmAlteraLotacaoCompleta w;
        preparaJanela(w, S("OESTE"), S("ADMINISTRACAO - OESTE"));
        seleciona(w, {8101, 8108, 8103, 8107});
        QCOMPARE(w.selecionadas().size(), 4);
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.BtnGravarClick();
        QCOMPARE(amb.textos(), (QStringList{S("Confirma a transfência dos servidores? "),
                                            S("SERVIDOR(S) TRANSFERIDO(S) COM SUCESSO !")}));
        QCOMPARE(orgtest::historico(8101), S("810:2010-01-01:2014-12-31:I;811:2015-01-01:2019-12-31:I;"
                                             "810:2020-01-01:2024-06-30:I;820:2024-07-01:-:A"));
        QCOMPARE(orgtest::historico(8102), S("810:2021-03-01:2024-06-30:I;820:2024-07-01:-:A"));
        QCOMPARE(orgtest::historico(8103), S("810:2016-01-01:2021-12-31:I;811:2022-01-01:2024-06-30:I;"
                                             "820:2024-07-01:-:A"));
        QCOMPARE(orgtest::commitado(S("SELECT string_agg(DISTINCT concat(NRPORTARIA, ' ', to_char(DTPORTARIA, "
                                      "'YYYY-MM-DD')), ',') FROM RECH_LOTACOES WHERE DATAINICIO = '2024-07-01'"))
                     .toString(),
                 S("P-88/2024 2024-06-20"));
        QCOMPARE(orgtest::contaCommitado(S("SELECT count(*) FROM ZENT_SERVIDORES WHERE CODUNIDADE = 82 AND "
                                           "CODSERVIDOR IN (8101, 8102, 8103)")),
                 3);
        // The grids are read again; the window stays open.
        QCOMPARE(w.QryDestino.recordCount(), 4);
        QCOMPARE(w.QryOrigem.recordCount(), 4);
    }

    // "TODAS AS UNIDADES" as destination campus: each servant takes the sector's own campus.
    void destinoTodasAsUnidades()
    {
        TFrmAlteraLotacaoCompleta w;
        preparaJanela(w, S("TODAS AS UNIDADES"), S("ADMINISTRACAO - OESTE"));
        seleciona(w, {8103});
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.BtnGravarClick();
        QCOMPARE(amb.textos().last(), S("SERVIDOR(S) TRANSFERIDO(S) COM SUCESSO !"));
        QCOMPARE(orgtest::contaCommitado(S("SELECT CODUNIDADE FROM ZENT_SERVIDORES WHERE CODSERVIDOR = 8102")), 82);
    }

    // One servant that cannot be moved (the current assignment starts after the transfer
    // date) stops the whole move, naming the servant; nobody is moved.
    void tudoOuNada()
    {
        rhtest::exec(S("UPDATE RECH_LOTACOES SET DATAINICIO = '2024-09-01' WHERE CODLOTACAO = 8103"));
        const QString antes = orgtest::historico(8101) + orgtest::historico(8102);
        TFrmAlteraLotacaoCompleta w;
        preparaJanela(w, S("OESTE"), S("ADMINISTRACAO - OESTE"));
        seleciona(w, {8101, 8103});
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.BtnGravarClick();
        QCOMPARE(amb.textos().last(), S("BRUNO COSTA: a lotação atual começou em 01/09/2024, depois da data da "
                                        "transferência. Nenhum servidor foi transferido."));
        QCOMPARE(orgtest::historico(8101) + orgtest::historico(8102), antes);
        QCOMPARE(orgtest::contaCommitado(S("SELECT count(*) FROM ZENT_SERVIDORES WHERE CODUNIDADE = 82")), 1);
    }

    // A profile other than "A" sees only its campus on both sides; the shared lists are untouched.
    void perfilRestrito()
    {
        amb.inicia(S("U"), 82);
        TDM &dm = TDM::instancia();
        dm.abreLista(dm.QryUnidades);
        const QString sqlUnidades = dm.QryUnidades.sql();
        const QString sqlSetores = dm.QSetores.sql();
        const int unidades = dm.QryUnidades.recordCount();
        TFrmAlteraLotacaoCompleta w;
        for (QComboBox *c : {w.cbUnidadeOrigem, w.cbUnidadeDestino}) {
            QCOMPARE(c->count(), 1);
            QCOMPARE(c->itemText(0), S("OESTE"));
        }
        escolhe(w.cbUnidadeOrigem, S("OESTE"));
        QCOMPARE(w.cbSetorOrigem->count(), 1);
        QCOMPARE(dm.QryUnidades.sql(), sqlUnidades);
        QCOMPARE(dm.QSetores.sql(), sqlSetores);
        QVERIFY(dm.QryUnidades.isOpen());
        QCOMPARE(dm.QryUnidades.recordCount(), unidades);
    }

    // A profile that may only consult sees the lists but cannot move anybody.
    void consultaSoVe()
    {
        amb.inicia(S("C"), 81);
        TFrmAlteraLotacaoCompleta w;
        preparaJanela(w, S("LESTE"), S("ENSINO - LESTE"));
        QCOMPARE(w.QryOrigem.recordCount(), 4);
        QVERIFY(!w.btnGravar->isEnabled());
        seleciona(w, {8101});
        w.BtnGravarClick();
        QVERIFY(amb.textos().isEmpty());
        QCOMPARE(orgtest::historico(8101), S("810:2010-01-01:2014-12-31:I;811:2015-01-01:2019-12-31:I;810:2020-01-01:-:A"));
    }

    // The set-based move inside another window's transaction: a refusal leaves that
    // transaction usable and nothing of the move behind.
    void dentroDeOutraTransacao()
    {
        rhtest::exec(S("UPDATE RECH_LOTACOES SET DATAINICIO = '2024-09-01' WHERE CODLOTACAO = 8103"));
        Conexao &con = TDM::instancia().conexao();
        TransacaoGuard externa(con);
        con.executa(S("UPDATE ZENT_USUARIOS SET NOME = 'ANA LIMA SOUZA' WHERE CODUSUARIO = 8101"));
        lotacao::Transferencia t;
        t.codLotacoes = {8101, 8103};
        t.codSetorDestino = 820;
        t.data = QDate(2024, 6, 30);
        QVERIFY_THROWS_EXCEPTION(lotacao::ErroTransferencia, lotacao::transfereServidores(con, t));
        t.codLotacoes = {8101};
        QCOMPARE(lotacao::transfereServidores(con, t), 1);
        externa.commit();
        QCOMPARE(orgtest::commitado(S("SELECT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO = 8101")).toString(),
                 S("ANA LIMA SOUZA"));
        QCOMPARE(orgtest::historico(8102), S("810:2024-09-01:-:A"));
        QVERIFY(orgtest::historico(8101).endsWith(S("820:2024-07-01:-:A")));
        rhtest::exec(S("UPDATE ZENT_USUARIOS SET NOME = 'ANA LIMA' WHERE CODUSUARIO = 8101"));
    }
};

RH_TEST(TstTransferencia)
#include "tst_transferencia.moc"
