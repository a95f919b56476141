/*
 * Lets the user pick pensioners by sex, name and birth month, then shows their letters or exports
 * the rows. The constructor builds the window and opens two name lists, which serve directly as
 * the models of the combo boxes. Printing and exporting share one method that assembles the
 * statement and its parameters together, so that each mark in the text has its value. The grid of
 * individual names keeps at least one row, blank when no name is chosen, and the methods that edit
 * it rely on this.
 */
#include "reports/trelrecadastramentopension.h"

#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "reports/configuracaofaltante.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rh {

namespace {

// Decodes as UTF-8, which the accented labels such as "até" and "Matrícula" need.
QString s(const char *t) { return QString::fromUtf8(t); }

// Has to match the text that both list statements give their first row, since printing compares
// the combo texts with it.
const QString TODOS = QStringLiteral("<TODOS OS PENSIONISTAS>");

// The pensioner's instituter serves on the session's campus (the parameter :CODUNIDADE).
QString condicaoCampus(const QString &alias)
{
    // The alias names the pensioner table of the enclosing statement: "PE" in the name lists, "P"
    // in the letters. Being an EXISTS, it filters without multiplying rows, as a join could.
    // Whoever adds it must also set CODUNIDADE.
    return s("EXISTS (SELECT 1 FROM ZENT_SERVIDORES SV WHERE SV.CODSERVIDOR = ") + alias +
           s(".CODUSUARIO AND SV.CODUNIDADE = CAST(:CODUNIDADE AS integer))");
}

void usaLista(QComboBox *cb, DataSet &ds)
{
    // The dataset is the model, so a combo index is also a row number in the dataset;
    // acrescentaNome() depends on that.
    cb->setModel(&ds);
    // A negative column number, should NOME not be found, becomes column 0.
    cb->setModelColumn(std::max(0, ds.colunaDe(QStringLiteral("NOME"))));
    cb->setCurrentIndex(0); // "<TODOS OS PENSIONISTAS>" comes first in both orders
}

} // namespace

TFormRelRecadastramentoPension::TFormRelRecadastramentoPension(QWidget *parent)
    : QDialog(parent), Query(TDM::instancia().conexao(), this),
      qryPensionistasOrd(TDM::instancia().conexao(), this), qryPensionistasDesc(TDM::instancia().conexao(), this)
{
    setObjectName(s("TFormRelRecadastramentoPension"));
    setWindowTitle(s("Recadastramento de Pensionistas"));
    auto *raiz = new QVBoxLayout(this);

    auto *filtros = new QHBoxLayout;
    cbSexo = new QComboBox;
    cbSexo->addItems({s("Ambos"), s("Masculino"), s("Feminino")});
    cbOrdem = new QComboBox;
    cbOrdem->addItems({s("Nome"), s("Matrícula")});
    filtros->addWidget(new QLabel(s("Sexo:")));
    filtros->addWidget(cbSexo);
    filtros->addWidget(new QLabel(s("Ordenar por:")));
    filtros->addWidget(cbOrdem);
    filtros->addStretch();
    raiz->addLayout(filtros);

    auto *gbNomes = new QGroupBox(s("Pesquise por Nome de Pensionista:"));
    auto *vn = new QVBoxLayout(gbNomes);
    pcNomes = new QTabWidget;
    tsFaixa = new QWidget;
    auto *gf = new QGridLayout(tsFaixa);
    cbNomeDe = new QComboBox;
    cbNomeAte = new QComboBox;
    gf->addWidget(new QLabel(s("de:")), 0, 0);
    gf->addWidget(cbNomeDe, 0, 1);
    gf->addWidget(new QLabel(s("até:")), 1, 0);
    gf->addWidget(cbNomeAte, 1, 1);
    gf->setColumnStretch(1, 1);
    tsIndividual = new QWidget;
    auto *gi = new QGridLayout(tsIndividual);
    cbNome = new QComboBox;
    auto botao = [](const QString &texto, const QString &dica) {
        auto *b = new QToolButton;
        b->setText(texto);
        b->setToolTip(dica);
        // Clicking one of these buttons leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btnAcrescentar = botao(s("+"), s("Acrescentar Nome <F8>"));
    btnExcluir = botao(s("-"), s("Excluir o nome selecionado abaixo <F9>"));
    btnExcluirTodos = botao(s("x"), s("Excluir todos os nomes abaixo <F10>"));
    // Starts with the one blank row that stands for an empty list.
    grNomes = new QTableWidget(1, 2);
    grNomes->setHorizontalHeaderLabels({s("Matrícula"), s("Nome")});
    grNomes->setColumnWidth(0, 87);
    grNomes->setColumnWidth(1, 396);
    grNomes->verticalHeader()->hide();
    grNomes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grNomes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grNomes->setSelectionMode(QAbstractItemView::SingleSelection);
    gi->addWidget(new QLabel(s("Nome:")), 0, 0);
    gi->addWidget(cbNome, 0, 1);
    gi->addWidget(btnAcrescentar, 0, 2);
    gi->addWidget(btnExcluir, 0, 3);
    gi->addWidget(btnExcluirTodos, 0, 4);
    gi->addWidget(grNomes, 1, 0, 1, 5);
    gi->setColumnStretch(1, 1);
    pcNomes->addTab(tsFaixa, s("&Faixa"));
    pcNomes->addTab(tsIndividual, s("&Individual"));
    vn->addWidget(pcNomes);
    raiz->addWidget(gbNomes, 1);

    ckNascimentoNulo = new QCheckBox(s("Inclusive com Data de Nascimento nulo"));
    ckNascimentoNulo->setChecked(true);
    raiz->addWidget(ckNascimentoNulo);
    Periodos = new recadastramento::PainelPeriodos;
    raiz->addWidget(Periodos);

    // Holds the last statement run; it stays hidden until the key combination in keyPressEvent()
    // shows it.
    memoSql = new QPlainTextEdit;
    memoSql->setReadOnly(true);
    memoSql->hide();
    raiz->addWidget(memoSql);

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("Im&primir"));
    btnExportar = new QPushButton(s("&Exportar"));
    btnFechar = new QPushButton(s("&Fechar"));
    btnBranco = new QPushButton(s("em &Branco"));
    botoes->addStretch();
    for (QPushButton *b : {btnImprimir, btnExportar, btnBranco, btnFechar}) {
        // Keeps Enter, pressed in another field of the dialog, from triggering one of these
        // buttons.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(false); });
    conecta(btnExportar, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(true); });
    conecta(btnBranco, &QPushButton::clicked, this, [this](bool) { BtnBrancoClick(); });
    conecta(btnAcrescentar, &QToolButton::clicked, this, [this](bool) { acrescentaNome(); });
    conecta(btnExcluir, &QToolButton::clicked, this, [this](bool) { excluiNome(); });
    conecta(btnExcluirTodos, &QToolButton::clicked, this, [this](bool) { excluiTodosNomes(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);

    // The two pensioner lists, "<TODOS OS PENSIONISTAS>" (code -1) first; a user bound to
    // one campus lists that campus's pensioners only.
    const QString doCampus = sessao().administrador() ? QString() : s(" WHERE ") + condicaoCampus(s("PE"));
    // ORDEM is 0 for the "all" row and 1 for the pensioners, and is sorted on first. That keeps
    // the "all" row on top even in the second list, where the names descend.
    qryPensionistasOrd.setSql(
        s("SELECT NUMMATRIC, NOME FROM (SELECT 0 AS ORDEM, -1 AS NUMMATRIC, '<TODOS OS PENSIONISTAS>' AS NOME "
          "UNION ALL SELECT 1, NUMMATRIC, NOME FROM RECH_PENSIONISTAS PE") + doCampus +
        s(") S ORDER BY ORDEM, NOME, NUMMATRIC"));
    qryPensionistasDesc.setSql(
        s("SELECT NUMMATRIC, NOME FROM (SELECT 0 AS ORDEM, -1 AS NUMMATRIC, '<TODOS OS PENSIONISTAS>' AS NOME "
          "UNION ALL SELECT 1, NUMMATRIC, NOME FROM RECH_PENSIONISTAS PE") + doCampus +
        s(") S ORDER BY ORDEM, NOME DESC, NUMMATRIC"));
    // For an administrator the statements contain no CODUNIDADE mark, so no value is set.
    for (DataSet *d : {&qryPensionistasOrd, &qryPensionistasDesc})
        if (!doCampus.isEmpty())
            d->setParam(s("CODUNIDADE"), sessao().CodUnidade);
    // Both are opened before being attached, so that the NOME column can be looked up and row 0
    // can be selected.
    qryPensionistasOrd.open();
    qryPensionistasDesc.open();
    usaLista(cbNomeDe, qryPensionistasOrd);
    // The upper end uses the descending list, so the last names of the alphabet come right after
    // the "all" row.
    usaLista(cbNomeAte, qryPensionistasDesc);
    usaLista(cbNome, qryPensionistasOrd);
}

TFormRelRecadastramentoPension::~TFormRelRecadastramentoPension() = default;

void TFormRelRecadastramentoPension::acrescentaNome()
{
    // No current entry gives -1, and nothing is added.
    const int r = cbNome->currentIndex();
    if (r < 0)
        return;
    // The blank row is filled before new ones are inserted. On an empty grid the first name goes
    // to row 0; for the second, row 0 has text and the count is 1, so row 1 is inserted and used.
    const QTableWidgetItem *primeiro = grNomes->item(0, 1);
    int linha;
    if (grNomes->rowCount() == 1 && (!primeiro || primeiro->text().isEmpty())) {
        linha = 0;
    } else {
        linha = grNomes->rowCount();
        grNomes->insertRow(linha);
    }
    grNomes->setItem(linha, 0,
                     new QTableWidgetItem(qryPensionistasOrd.value(r, QStringLiteral("NUMMATRIC")).toString()));
    grNomes->setItem(linha, 1, new QTableWidgetItem(qryPensionistasOrd.value(r, QStringLiteral("NOME")).toString()));
    // Makes the new row current, so a delete right afterwards removes the name just added.
    grNomes->setCurrentCell(linha, 1);
}

void TFormRelRecadastramentoPension::excluiNome()
{
    const int r = grNomes->currentRow();
    if (r < 0)
        return;
    grNomes->removeRow(r);
    // Removing the last name would leave no rows; the blank one is put back for acrescentaNome()
    // to fill.
    if (grNomes->rowCount() == 0)
        grNomes->setRowCount(1);
}

void TFormRelRecadastramentoPension::excluiTodosNomes()
{
    // Going down to 0 discards the cells; going back to 1 restores the blank row.
    grNomes->setRowCount(0);
    grNomes->setRowCount(1);
}

void TFormRelRecadastramentoPension::BtnImprimirClick(bool exportar)
{
    // 1
    if (!Periodos->confere())
        return;
    const recadastramento::Periodo periodo = Periodos->periodo();
    // 2
    QStringList nomes;
    // Skips the blank row, whose cells may not exist at all.
    for (int i = 0; i < grNomes->rowCount(); ++i)
        if (const QTableWidgetItem *it = grNomes->item(i, 1); it && !it->text().isEmpty())
            nomes << it->text();
    // The tab in front decides which name filter applies; what was entered on the other is
    // ignored. Stopping when the list is empty also avoids an "IN ()" with nothing in it, which is
    // not valid SQL.
    const bool individual = pcNomes->currentWidget() == tsIndividual;
    if (individual && nomes.isEmpty()) {
        Dialogos::instancia().informacao(s("Infome os nomes dos servidores."));
        cbNome->setFocus();
        return;
    }
    // 3. Every chosen value is a bound parameter; months are list positions.
    QString sql = s("SELECT P.NOME, P.NUMMATRIC, P.DTNASC, CASE WHEN P.SEXO = 'F' THEN 'FEMININO' ELSE 'MASCULINO' "
                    "END AS SEXO, ZENT_FuncEstadoCivil(P.ESTADOCIVIL) AS ESTADOCIVIL, P.CPF, P.TITELEITOR, "
                    "P.IDENTIDADE, P.ORGAOEMISSOR, P.DTEMISSAO, P.ENDERECO, P.BAIRRO, P.FONERES, P.CIDADE, P.ESTADO, "
                    "P.CEP, P.ZONAELEITORAL, P.SECAOELEITORAL, P.CELULAR FROM RECH_PENSIONISTAS P WHERE 0 = 0");
    QVariantMap params;
    if (cbSexo->currentText() != s("Ambos")) {
        sql += s(" AND P.SEXO = :SEXO");
        // The first letter of the label is the stored code: "Feminino" gives "F", "Masculino"
        // gives "M".
        params.insert(s("SEXO"), cbSexo->currentText().left(1));
    }
    QString mes = recadastramento::condicaoMes(periodo, s("P.DTNASC"));
    // The parentheses are required because AND binds tighter than OR. Without them, pensioners
    // with no birth date would get past the sex filter placed before this condition.
    if (ckNascimentoNulo->isChecked())
        mes = s("(") + mes + s(" OR P.DTNASC IS NULL)");
    sql += s(" AND ") + mes;
    // A pensioner belongs to the campus of the pension's instituter; only profile "A"
    // prints the letters of every campus.
    if (!sessao().administrador()) {
        sql += s(" AND ") + condicaoCampus(s("P"));
        params.insert(s("CODUNIDADE"), sessao().CodUnidade);
    }
    if (!individual) {
        // Both ends must be names: with "all" at either end there is no name condition. A range
        // whose start sorts after its end matches nobody.
        if (cbNomeDe->currentText() != TODOS && cbNomeAte->currentText() != TODOS) {
            sql += s(" AND UPPER(P.NOME) BETWEEN UPPER(CAST(:NOME_DE AS varchar)) AND UPPER(CAST(:NOME_ATE AS varchar))");
            params.insert(s("NOME_DE"), cbNomeDe->currentText());
            params.insert(s("NOME_ATE"), cbNomeAte->currentText());
        }
    } else {
        // One numbered mark per name: two names give "IN (:NOME0, :NOME1)", with NOME0 and NOME1
        // added to the parameters in the same pass. A name listed twice does not return its
        // pensioner twice.
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i) {
            marcas << s(":NOME%1").arg(i);
            params.insert(s("NOME%1").arg(i), nomes.at(i));
        }
        sql += s(" AND UPPER(P.NOME) IN (") + marcas.join(s(", ")) + s(")");
    }
    // The second column settles ties, so the order of namesakes does not vary between runs.
    sql += cbOrdem->currentText() == s("Matrícula") ? s(" ORDER BY P.NUMMATRIC, P.NOME") : s(" ORDER BY P.NOME, P.NUMMATRIC");
    // Shows the marks, not the values bound to them.
    memoSql->setPlainText(sql);
    Query.close();
    Query.setSql(sql);
    // Drops the values of the previous run; SEXO, for one, may have been set then and be absent
    // from the new statement.
    Query.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Query.setParam(it.key(), it.value());
    Query.open();
    // 4
    if (exportar) {
        // Export takes the rows just read, so it obeys the same filters and order as the letters.
        TfExport::exporta(Query, this);
        return;
    }
    DataSetSource linhas(Query);
    visualizaRelatorio(recadastramento::cartas(recadastramento::Tipo::Pensionistas, periodo, linhas), windowTitle(),
                       this);
}

void TFormRelRecadastramentoPension::BtnBrancoClick()
{
    // A source with no rows yields the blank letter; the name, sex and campus filters play no
    // part.
    report::VectorSource nenhuma(QList<QVariantMap>{});
    visualizaRelatorio(recadastramento::cartas(recadastramento::Tipo::Pensionistas, Periodos->periodo(), nenhuma),
                       windowTitle(), this);
}

void TFormRelRecadastramentoPension::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    // All three modifiers must be held. isHidden() gives the field's own state, so passing it to
    // setVisible() flips it.
    if (k == Qt::Key_F12 && e->modifiers() == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        memoSql->setVisible(memoSql->isHidden());
        return;
    }
    if (e->modifiers() == Qt::NoModifier && (k == Qt::Key_F8 || k == Qt::Key_F9 || k == Qt::Key_F10)) {
        // Brings the individual tab forward first, so the user sees the grid that the key changes,
        // and printing will then use it.
        pcNomes->setCurrentWidget(tsIndividual);
        protege([&] {
            if (k == Qt::Key_F8)
                acrescentaNome();
            else if (k == Qt::Key_F9)
                excluiNome();
            else
                excluiTodosNomes();
        });
        return;
    }
    // Other keys, such as Esc, keep their usual effect in a dialog.
    QDialog::keyPressEvent(e);
}

void TFormRelRecadastramentoPension::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Warns at the first opening only, not when the window system shows the window again.
    if (!e->spontaneous() && !m_avisouConfiguracao) {
        m_avisouConfiguracao = true;
        avisaConfiguracoesFaltantes(configuracoesVazias(recadastramento::configuracoesUsadas(
            recadastramento::Tipo::Pensionistas)));
    }
}

void TFormRelRecadastramentoPension::closeEvent(QCloseEvent *e)
{
    // Releases the letters' rows and both name lists; the lists are opened only in the
    // constructor.
    Query.close();
    qryPensionistasOrd.close();
    qryPensionistasDesc.close();
    QDialog::closeEvent(e);
}

} // namespace rh
