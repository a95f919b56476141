// The organisation chart: the tree from outline numbers (root "0.", deep outlines, a
// missing trailing dot, an orphan, an empty outline, duplicates, text order of
// children), the window over the database with its second page, selection rules.
#include "ambiente.h"
#include "organisation/arvoreorganograma.h"
#include "organisation/organograma.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace rh;
using orgtest::S;

namespace {

// "text>parent text" for every node (parent "*" for the root), in the builder's order;
// marked nodes end with "!".
QString descreve(const QList<organograma::No> &nos)
{
    QStringList r;
    for (const organograma::No &n : nos)
        r << n.texto + u'>' + (n.pai < 0 ? S("*") : nos[n.pai].texto) + (n.marcado ? S("!") : QString());
    return r.join(u';');
}

// The tree below an item, depth first in display order: "text(child, child)".
QString arvore(QTreeWidgetItem *i)
{
    QStringList filhos;
    for (int c = 0; c < i->childCount(); ++c)
        filhos << arvore(i->child(c));
    return filhos.isEmpty() ? i->text(0) : i->text(0) + u'(' + filhos.join(S(", ")) + u')';
}

} // namespace

class TstOrganograma : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void monta_data()
    {
        QTest::addColumn<QStringList>("niveis"); // "NIVEL=DESCRICAO" in the order read
        QTest::addColumn<QString>("esperado");
        QTest::newRow("chain and sibling")
            << QStringList{S("1.=A"), S("1.1.=B"), S("1.1.1.=C"), S("1.2.=D")}
            << S("1. A>*;1.1. B>1. A;1.1.1. C>1.1. B;1.2. D>1. A");
        QTest::newRow("root 0. and top-level siblings")
            << QStringList{S("0.=REITORIA"), S("0.1.=GABINETE"), S("1.=ENSINO")}
            << S("0. REITORIA>*;0.1. GABINETE>0. REITORIA;1. ENSINO>*");
        QTest::newRow("deep outline")
            << QStringList{S("2.=A"), S("2.3.=B"), S("2.3.4.=C"), S("2.3.4.5.=D"), S("2.3.4.5.6.=E")}
            << S("2. A>*;2.3. B>2. A;2.3.4. C>2.3. B;2.3.4.5. D>2.3.4. C;2.3.4.5.6. E>2.3.4.5. D");
        QTest::newRow("missing trailing dot read as if there")
            << QStringList{S("3=A"), S("3.1=B"), S("3.1.2.=C")} << S("3. A>*;3.1. B>3. A;3.1.2. C>3.1. B");
        QTest::newRow("orphan under the root, marked")
            << QStringList{S("1.=A"), S("3.4.=B"), S("3.4.1.=C")} << S("1. A>*;3.4. B>*!;3.4.1. C>3.4. B");
        QTest::newRow("empty outline under the root, marked")
            << QStringList{S("=SEM NIVEL"), S("1.=A"), S("  =BRANCO")}
            << S("(sem nível) SEM NIVEL>*!;(sem nível) BRANCO>*!;1. A>*");
        QTest::newRow("duplicates: children under the first by text")
            << QStringList{S("4.=ZETA"), S("4.=ALFA"), S("4.1.=FILHO")}
            << S("4. ZETA>*;4. ALFA>*;4.1. FILHO>4. ALFA");
        QTest::newRow("child read before its parent")
            << QStringList{S("5.1.=B"), S("5.=A")} << S("5. A>*;5.1. B>5. A");
    }
    void monta()
    {
        QFETCH(QStringList, niveis);
        QFETCH(QString, esperado);
        QList<organograma::Setor> setores;
        for (const QString &n : niveis)
            setores.append({n.section(u'=', 0, 0), n.section(u'=', 1)});
        QCOMPARE(descreve(organograma::montaArvore(setores)), esperado);
    }

    // The window over the database: chart sectors (also a closed one) as a tree under the
    // institution, children in text order, "0." selected; the other page lists only
    // active sectors outside the chart.
    void janela()
    {
        rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, SITUACAO, PERTENCE, NIVEL, CODUNIDADE) VALUES "
                       "(830, 'PESQUISA', 'ATIVO', 'SIM', '0.2', 81), (831, 'PROJETOS', 'INATIVO', 'SIM', '0.10.', 81), "
                       "(832, 'PERDIDO', 'ATIVO', 'SIM', '7.1.', 81), (833, 'SEM LUGAR', 'ATIVO', 'SIM', NULL, 82)"));
        {
            TFOrganograma w;
            QCOMPARE(w.raiz()->text(0), S("INSTITUTO VARCENA"));
            QCOMPARE(arvore(w.raiz()),
                     S("INSTITUTO VARCENA((sem nível) SEM LUGAR - OESTE, 0. DIRECAO GERAL - LESTE(0.1. ENSINO - LESTE, "
                       "0.10. PROJETOS - LESTE, 0.2. PESQUISA - LESTE), 1. ADMINISTRACAO - OESTE, "
                       "7.1. PERDIDO - LESTE)"));
            QCOMPARE(w.arvore->currentItem()->text(0), S("0. DIRECAO GERAL - LESTE"));
            QVERIFY(w.arvore->currentItem()->isExpanded());
            int marcados = 0;
            for (QTreeWidgetItemIterator it(w.arvore); *it; ++it)
                marcados += (*it)->data(0, TFOrganograma::PapelMarcado).toBool() ? 1 : 0;
            QCOMPARE(marcados, 2);
            QStringList outros;
            for (int r = 0; r < w.QryOutrosSetores.recordCount(); ++r)
                outros << w.QryOutrosSetores.value(r, S("DESCRICAO")).toString();
            QCOMPARE(outros, QStringList{S("BIBLIOTECA")});
            QCOMPARE(w.paginas->tabText(0), S("Setores com &Organograma"));
            QCOMPARE(w.paginas->tabText(1), S("&Setores Sem Organograma"));

            // Selecting another branch closes the one open before.
            QTreeWidgetItem *zero = w.arvore->currentItem();
            QTreeWidgetItem *ensino = zero->child(0);
            w.arvore->setCurrentItem(ensino);
            QVERIFY(zero->isExpanded());
            QTreeWidgetItem *adm = w.raiz()->child(2);
            w.arvore->setCurrentItem(adm);
            QVERIFY(!zero->isExpanded());
        }
        rhtest::exec(S("DELETE FROM ZENT_SETORES WHERE CODSETOR BETWEEN 830 AND 833"));
    }

    // Without a sector "0." the root is selected.
    void semZero()
    {
        rhtest::exec(S("UPDATE ZENT_SETORES SET NIVEL = '9.' WHERE CODSETOR = 810"));
        {
            TFOrganograma w;
            QCOMPARE(w.arvore->currentItem(), w.raiz());
        }
        rhtest::exec(S("UPDATE ZENT_SETORES SET NIVEL = '0.' WHERE CODSETOR = 810"));
    }
};

RH_TEST(TstOrganograma)
#include "tst_organograma.moc"
