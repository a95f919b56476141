/*
 * Drives a dialog that lists servants, registers new card copies for the selected ones and prints
 * their cards. One data set, QryServidores, feeds both the grid and the name combo, and both
 * actions start from the grid's selected rows. Because row numbers hold just until the list is
 * read again, the selection is carried across reloads and moves as CODUSUARIO values and then
 * rebuilt. The flag m_ocupado marks a running action or reload, so that the window regaining
 * activation in the middle does not start another reload.
 */
#include "servants/impcarteiraserv.h"

#include "data/dberro.h"
#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rowsource.h"
#include "servants/carteirafuncional.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace rh {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// "{1,2,3}": an integer list as one bound array value.
QString arrayDeInteiros(const QList<int> &valores)
{
    // {7, 12} becomes "{7,12}" and an empty list becomes "{}", which PostgreSQL reads as an array
    // without elements. The statements cast the text to integer[].
    QStringList t;
    for (int v : valores)
        t << QString::number(v);
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

TFormImpCarteiraServ::TFormImpCarteiraServ(QWidget *parent)
    : QDialog(parent), QryServidores(TDM::instancia().conexao())
{
    setObjectName(s("TFormImpCarteiraServ"));
    setWindowTitle(s("Cadastro de Usuários"));
    // The data set is a member that also has a Qt parent. Members are destroyed before the QObject
    // base deletes its children, and the data set leaves the parent's list at that point, so it is
    // not deleted twice.
    QryServidores.setParent(this);
    QryServidores.setObjectName(s("QryServidores"));
    // Never the whole person row: it holds password digests the window has no use for.
    // Profiles other than "A" list their own campus's servants only (the server holds the
    // same rule; the list shows what the user may act on).
    const bool restrito = !sessao().administrador();
    // The %1 fragment ends in a blank of its own: restricted, the text reads "= 'S' AND
    // sv.CODUNIDADE = :CODUNIDADE ORDER BY"; unrestricted, "= 'S' ORDER BY".
    QryServidores.setSql(s("SELECT u.CODUSUARIO, u.NUMMATRIC, u.NOME, u.VIAATUAL FROM ZENT_USUARIOS u "
                           "JOIN ZENT_SERVIDORES sv ON sv.CODSERVIDOR = u.CODUSUARIO "
                           "WHERE u.CATEGORIA = 'S' %1ORDER BY u.NOME, u.NUMMATRIC")
                             .arg(restrito ? s("AND sv.CODUNIDADE = :CODUNIDADE ") : QString()));
    // Bound under the same condition that put the placeholder into the text; the two must change
    // together.
    if (restrito)
        QryServidores.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    QryServidores.defineField(s("NUMMATRIC"), s("Matrícula"));
    QryServidores.defineField(s("NOME"), s("Nome"));
    QryServidores.defineField(s("VIAATUAL"), s("Via Atual"));

    auto *topo = new QHBoxLayout;
    cbNome = new QComboBox;
    cbNome->setObjectName(s("cbNome"));
    cbNome->setMinimumWidth(360);
    auto *lbNome = new QLabel(s("Nome:"));
    lbNome->setBuddy(cbNome);
    topo->addWidget(lbNome);
    topo->addWidget(cbNome, 1);

    grdServidores = new Grade(QryServidores);
    grdServidores->setObjectName(s("grdServidores"));
    // Whole-row selection matters beyond looks: selectedRows() in linhasSelecionadas reports a row
    // when all its columns are selected.
    grdServidores->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdServidores->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdServidores->setColunas({{s("NUMMATRIC"), s("Matrícula")}, {s("NOME"), s("Nome")}, {s("VIAATUAL"), s("Via")}});

    btnAlteraVia = new QPushButton(s("Altera Via Seleção"));
    btnAlteraVia->setObjectName(s("btnAlteraVia"));
    btnImprimir = new QPushButton(s("Imprimir Seleção"));
    btnImprimir->setObjectName(s("btnImprimir"));
    // Push buttons in a QDialog are auto-default, so without this Enter pressed elsewhere in the
    // window could register a copy or print.
    for (QPushButton *b : {btnAlteraVia, btnImprimir})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAlteraVia);
    botoes->addWidget(btnImprimir);

    auto *v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(grdServidores, 1);
    v->addLayout(botoes);
    resize(620, 480);

    // Registering a copy changes data: not for the consultation profile.
    btnAlteraVia->setEnabled(!sessao().consulta());

    conecta(btnAlteraVia, &QPushButton::clicked, this, [this](auto &&...) { BtnAlteraViaClick(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(); });
    // activated is emitted for a choice by the user, not for setCurrentIndex, so refilling the
    // combo does not move the list.
    conecta(cbNome, &QComboBox::activated, this, [this](int) { NomeChange(); });

    QryServidores.open();
    preencheNomes();
    // Only what the user selects is registered or printed, never the row the list opened on.
    grdServidores->selectionModel()->clearSelection();
}

TFormImpCarteiraServ::~TFormImpCarteiraServ()
{
    // An exception leaving a destructor ends the program, so a failing close is swallowed here.
    try {
        QryServidores.close();
    } catch (...) {
    }
}

void TFormImpCarteiraServ::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Coming back to the window shows what others changed meanwhile.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_ocupado && QryServidores.isOpen())
        protege([this] { recarrega(); });
}

void TFormImpCarteiraServ::preencheNomes()
{
    const QSignalBlocker bloqueio(cbNome);
    cbNome->clear();
    // The code travels as item data, so two servants with the same name remain distinct entries.
    for (int r = 0; r < QryServidores.recordCount(); ++r)
        cbNome->addItem(QryServidores.value(r, s("NOME")).toString(), QryServidores.value(r, s("CODUSUARIO")));
    // Adding the first item to an empty combo selects it; -1 puts the box back to showing no name.
    cbNome->setCurrentIndex(-1);
    // The name takes the grid's spare width (set again after every reading of the list).
    const int coluna = QryServidores.colunaDe(s("NOME"));
    if (coluna >= 0)
        grdServidores->horizontalHeader()->setSectionResizeMode(coluna, QHeaderView::Stretch);
}

QList<int> TFormImpCarteiraServ::linhasSelecionadas() const
{
    QList<int> linhas;
    for (const QModelIndex &i : grdServidores->selectionModel()->selectedRows())
        linhas << i.row();
    return linhas;
}

QList<int> TFormImpCarteiraServ::codigosSelecionados() const
{
    QList<int> codigos;
    for (int r : linhasSelecionadas())
        codigos << QryServidores.value(r, s("CODUSUARIO")).toInt();
    return codigos;
}

void TFormImpCarteiraServ::selecionaCodigos(const QList<int> &codigos)
{
    // Codes that are no longer in the list match no row and drop out silently; an empty list
    // clears the selection.
    const QSet<int> quer(codigos.begin(), codigos.end());
    QItemSelection sel;
    QAbstractItemModel *m = grdServidores->model();
    for (int r = 0; r < QryServidores.recordCount(); ++r) {
        if (quer.contains(QryServidores.value(r, s("CODUSUARIO")).toInt()))
            sel.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
    }
    grdServidores->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFormImpCarteiraServ::recarrega()
{
    // Selection and current servant have to be read before close(), while the rows they refer to
    // still exist.
    const QList<int> selecionados = codigosSelecionados();
    const QVariant atual = QryServidores.isOpen() && !QryServidores.isEmpty() && QryServidores.recNo() >= 0
                               ? QryServidores.value(s("CODUSUARIO"))
                               : QVariant();
    // A plain flag, not a counter: a caller that had set it finds it cleared when this method
    // returns.
    m_ocupado = true;
    const auto fim = qScopeGuard([this] { m_ocupado = false; });
    QryServidores.close();
    QryServidores.open();
    preencheNomes();
    // The current row is restored before the selection, since moving it can change what is
    // selected. With no current row, atual is a null QVariant and the move is skipped.
    if (!atual.isNull())
        QryServidores.locate(s("CODUSUARIO"), atual);
    selecionaCodigos(selecionados);
}

void TFormImpCarteiraServ::NomeChange()
{
    if (cbNome->currentIndex() < 0)
        return;
    // Moving to a servant does not change what is selected.
    const QList<int> selecionados = codigosSelecionados();
    QryServidores.locate(s("CODUSUARIO"), cbNome->currentData());
    selecionaCodigos(selecionados);
}

void TFormImpCarteiraServ::BtnAlteraViaClick()
{
    // The button is disabled for this profile too, but the method is public and can be called
    // without it.
    if (sessao().consulta())
        return;
    QList<int> matriculas;
    for (int r : linhasSelecionadas())
        matriculas << QryServidores.value(r, s("NUMMATRIC")).toInt();
    if (matriculas.isEmpty())
        return;
    m_ocupado = true;
    const auto fim = qScopeGuard([this] { m_ocupado = false; });
    try {
        // One statement for the whole selection, in one transaction: every selected
        // servant gets a new copy, or none does.
        TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
        // unnest yields one row per number, so {97001,97002} calls the function twice within the
        // one statement. It takes NUMMATRIC, whereas printing works with CODUSUARIO.
        TDM::instancia().conexao().executa(
            s("SELECT ACCS_PROCNOVAVIA('I', 'S', m) FROM unnest(CAST(:matriculas AS integer[])) AS m"),
            {{s("matriculas"), arrayDeInteiros(matriculas)}});
        guarda.commit();
    } catch (const DbError &e) {
        Dialogos::instancia().erro(s("Não foi possível salvar!\rErro:") + e.texto());
    }
    // Reached after a DbError as well, so the list is read again whether or not the copies were
    // registered.
    m_ocupado = false;
    recarrega();
}

void TFormImpCarteiraServ::BtnImprimirClick()
{
    const QList<int> codigos = codigosSelecionados();
    if (codigos.isEmpty())
        return;
    m_ocupado = true;
    const auto fim = qScopeGuard([this] { m_ocupado = false; });
    // Card data is read afresh instead of taken from the list, so a copy number changed since the
    // last reload prints with its new value. Cards come out by NUMMATRIC, not in the grid's name
    // order.
    pg::Resultado q = TDM::instancia().conexao().executa(
        s("SELECT CODUSUARIO, NUMMATRIC, NOME, VIAATUAL, DTADMISSAO, DTNASC, IDENTIDADE, CPF, TITELEITOR, "
          "DESCRCARGO, ZENT_FuncCategoriaServidor(CATEGSERVIDOR) AS NOMECATEGORIA, "
          "ZENT_FuncSituaServidor(SITUACAO) AS NOMESITUACAO FROM ZENT_VW_SERVIDORES "
          "WHERE CODUSUARIO = ANY (CAST(:codigos AS integer[])) ORDER BY NUMMATRIC"),
        {{s("codigos"), arrayDeInteiros(codigos)}});
    // PostgreSQL folds unquoted names to lower case, hence toUpper().
    QStringList colunas;
    for (int c = 0; c < q.colunas(); ++c)
        colunas << q.coluna(c).nome.toUpper();
    // These two names must stay in the order in which the loop appends their values: 12 queried
    // columns plus 2 computed ones make 14 per row.
    colunas << s("CODBARRA") << s("DESCRVIA");
    QList<QVariantList> linhas;
    QVariant ultimo;
    while (q.next()) {
        QVariantList l;
        for (int c = 0; c < q.colunas(); ++c)
            l << q.value(c);
        l << codigoBarrasCarteira(q.value(s("NUMMATRIC")), q.value(s("VIAATUAL")))
          << descricaoVia(q.value(s("VIAATUAL")));
        linhas << l;
        // Overwritten on each pass, so it ends as the servant with the highest NUMMATRIC printed.
        ultimo = q.value(s("CODUSUARIO"));
    }
    if (linhas.isEmpty())
        return;
    report::VectorSource fonte(colunas, linhas);
    const report::RenderedDocument doc = relatorioCarteira().render(fonte);
    visualizaRelatorio(doc, s("Carteira Funcional"), this);
    // The list stays on the servant of the last card printed, the selection as it was.
    const QList<int> selecionados = codigosSelecionados();
    QryServidores.locate(s("CODUSUARIO"), ultimo);
    selecionaCodigos(selecionados);
}

} // namespace rh
