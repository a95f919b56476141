/*
 * Sets up the windows that choose the rows and layout of four kinds of label reports, leaving the
 * filters and the print run to TMasterRelatorio. Each constructor gives the base a statement, the
 * named fields and a ppReport factory that builds the layout when called. Mailing and tab labels
 * add controls of their own, and their BtnImprimirClick turns the choices into Where before
 * handing over to the base, an order that must hold. For tab labels antesDeImprimir also parses
 * the typed measures into m_config, which the factory then reads.
 */
#include "reports/tetiquetas.h"
#include "reports/treldepend.h"

#include "platform/dialogs/dialogos.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rh {

namespace {

// Captions here are plain char literals with accented letters, so they are decoded explicitly as
// UTF-8.
QString S(const char *t) { return QString::fromUtf8(t); }

// The caption the base put beside a control.
QLabel *rotuloDe(QWidget *janela, QWidget *controle)
{
    // The buddy link is the only tie between a caption and its control. The search goes through
    // the whole window, nested group boxes included, and the first match wins.
    const auto rotulos = janela->findChildren<QLabel *>();
    for (QLabel *l : rotulos)
        if (l->buddy() == controle)
            return l;
    // Null means that no label has this control as its buddy; callers test for it before touching
    // the label.
    return nullptr;
}

void escondeRotulo(QWidget *janela, QWidget *controle)
{
    if (QLabel *l = rotuloDe(janela, controle))
        l->hide();
}

// The condition that is true for every row lets further conditions be appended as plain " AND ..."
// text, whether or not there are any.
const QString SQL_NOMES = QStringLiteral("SELECT NOME FROM ZENT_VW_SERVIDORES where 0=0");

} // namespace

// ---------------------------------------------------------------------------------------------
TFormEtqNomeServidores::TFormEtqNomeServidores(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(S("TFormEtqNomeServidores"));
    setWindowTitle(S("ETIQUETAS COM NOME DOS SERVIDORES"));
    Query.setSql(SQL_NOMES);
    Query.defineField(S("NOME"), S("Nome"));
    // The order is the base's by name: its choice goes, with its caption.
    escondeRotulo(this, cbOrdem);
    cbOrdem->hide();
    // Pensioners' names print on labels as well as servants'.
    OferecePensionistas = true;
    // Nothing chosen in the window affects the layout, so the factory captures nothing.
    ppReport = [] { return etiquetas::relatorioNomes(); };
    // Its rows are read only by the labels: streamed.
    setLinhasEmFluxo(true);
}

// ---------------------------------------------------------------------------------------------
TFormEtiquetaPasta::TFormEtiquetaPasta(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(S("TFormEtiquetaPasta"));
    setWindowTitle(S("ETIQUETAS PARA PASTAS COM NOME DOS SERVIDORES"));
    Query.setSql(SQL_NOMES);
    Query.defineField(S("NOME"), S("Nome"));
    // The caption goes with the box; hiding the box alone would leave a label pointing at nothing.
    escondeRotulo(this, cbOrdem);
    cbOrdem->hide();
    OferecePensionistas = true;
    ppReport = [] { return etiquetas::relatorioPastas(); };
    // Its rows are read only by the labels: streamed.
    setLinhasEmFluxo(true);
}

// ---------------------------------------------------------------------------------------------
TFormEtqMalaDireta::TFormEtqMalaDireta(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(S("TFormEtqMalaDireta"));
    setWindowTitle(S("ETIQUETAS PARA MALA DIRETA"));
    Query.setSql(S("SELECT NUMMATRIC, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP FROM ZENT_VW_SERVIDORES "
                   "where 0=0"));
    Query.defineField(S("NUMMATRIC"), S("Matrícula"));
    Query.defineField(S("NOME"), S("Nome"));
    Query.defineField(S("ENDERECO"), S("Endereço"));
    Query.defineField(S("BAIRRO"), S("Bairro"));
    Query.defineField(S("CIDADE"), S("Cidade"));
    Query.defineField(S("ESTADO"), S("UF"));
    // Its rows are read only by the labels: streamed.
    setLinhasEmFluxo(true);
    Query.defineField(S("CEP"), S("CEP"));
    // Letters go to pensioners too; the month of birth applies to them as well.
    OferecePensionistas = true;

    auto *h = new QHBoxLayout(extras());
    h->setContentsMargins(0, 0, 0, 0);
    gbMesNascimento = new QGroupBox(S("MÊS DE NASCIMENTO:"));
    auto *gm = new QGridLayout(gbMesNascimento);
    edMesInicial = new QSpinBox;
    edMesFinal = new QSpinBox;
    for (QSpinBox *sb : {edMesInicial, edMesFinal}) {
        // Zero stands for no month chosen. Both boxes open on it, so the window starts without a
        // birth-month filter.
        sb->setRange(0, 12);
        sb->setValue(0);
    }
    auto *lIni = new QLabel(S("Mês Inicial:"));
    lIni->setBuddy(edMesInicial);
    auto *lFim = new QLabel(S("Mês Final:"));
    lFim->setBuddy(edMesFinal);
    gm->addWidget(lIni, 0, 0);
    gm->addWidget(edMesInicial, 1, 0);
    gm->addWidget(lFim, 0, 1);
    gm->addWidget(edMesFinal, 1, 1);
    h->addWidget(gbMesNascimento);

    rgTipoEtiqueta = new QGroupBox(S("Tipo da Etiqueta"));
    auto *vt = new QVBoxLayout(rgTipoEtiqueta);
    bgTipoEtiqueta = new QButtonGroup(this);
    const QStringList nomes = etiquetas::nomesFormatosEndereco();
    for (int i = 0; i < nomes.size(); ++i) {
        auto *rb = new QRadioButton(nomes.at(i));
        // The button's id is its index, and formatoEscolhido casts it straight back to
        // FormatoEndereco. The names must therefore come in the order of the enum's values.
        bgTipoEtiqueta->addButton(rb, i);
        vt->addWidget(rb);
        rbTipos << rb;
    }
    // The enum value is used as an index into the buttons just made, so the list of names has to
    // reach at least as far as E8x2.
    rbTipos.at(int(etiquetas::FormatoEndereco::E8x2))->setChecked(true);
    h->addWidget(rgTipoEtiqueta);
    h->addStretch();
}

etiquetas::FormatoEndereco TFormEtqMalaDireta::formatoEscolhido() const
{
    // checkedId gives -1 when no button is checked; that case falls back to E8x2, the format the
    // window opens with.
    const int id = bgTipoEtiqueta->checkedId();
    return id < 0 ? etiquetas::FormatoEndereco::E8x2 : etiquetas::FormatoEndereco(id);
}

QString TFormEtqMalaDireta::condicaoMes() const
{
    // Whole numbers from the spin boxes only: nothing typed reaches the statement as text.
    const int ini = edMesInicial->value(), fim = edMesFinal->value();
    // Both ends are needed. With 3 and 0 there is no filter at all, not "from March on".
    if (ini == 0 || fim == 0)
        return {};
    // The dependents report reads the range the same way: 11 to 2 is November to February.
    return TFormRelDepend::condicaoMes(ini, fim);
}

void TFormEtqMalaDireta::BtnImprimirClick(bool exportar)
{
    // Rebuilt on every click, since the months may have changed since the last one. The same text
    // is glued after "where 0 = 0" in the pensioners' statement below, so it has to be either
    // empty or a condition opening with its own AND.
    Where = condicaoMes();
    // The base leaves Where out for pensioners: their statement carries the months.
    SqlPensionistas = S("SELECT NUMMATRIC, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, SEXO, CODUSUARIO FROM ")
                      + relatorio::fontePensionistas() + S(" where 0 = 0") + Where;
    // The format is read now and captured by value, so the factory keeps the choice made at this
    // click even if another button is checked before it runs.
    const etiquetas::FormatoEndereco f = formatoEscolhido();
    ppReport = [f] { return etiquetas::relatorioEndereco(f); };
    TMasterRelatorio::BtnImprimirClick(exportar);
}

// ---------------------------------------------------------------------------------------------
QStringList TFrmRelEtqPendular::situacoes()
{
    // These texts are also the keys condicaoSituacao compares with, accents included. Rewording
    // one here without changing it there makes that choice filter nothing.
    return {S("TODAS AS SITUAÇÕES"), S("Ativo Permanente"), S("Inativo"), S("Temporário"),
            S("Contrato Rescindido"), S("Exonerado"), S("Redistribuido"), S("Falecido"),
            S("Instituidor de Pensão"), S("Estagiário"), S("Outros"), S("Cedido")};
}

QString TFrmRelEtqPendular::condicaoSituacao(const QString &situacao)
{
    // Situation codes as the servant register gives them meaning; trainees have
    // no code of their own, so they are found by the description of theirs.
    static const QList<QPair<QString, QString>> codigos = {
        {S("Ativo Permanente"), S("A")}, {S("Inativo"), S("I")},     {S("Temporário"), S("T")},
        {S("Contrato Rescindido"), S("C")}, {S("Exonerado"), S("Q")}, {S("Redistribuido"), S("S")},
        {S("Falecido"), S("E")},         {S("Instituidor de Pensão"), S("B")}, {S("Cedido"), S("7")},
    };
    // The pattern stops before the accented letter, so descriptions spelled "Estagiário" and
    // "ESTAGIARIO" are both found.
    const QString estagiarios = S("SELECT CODSITUACAO FROM RECH_SITUACAOSERVIDORES WHERE UPPER(DESCRICAO) LIKE "
                                  "'ESTAGI%'");
    if (situacao == S("Estagiário"))
        return S(" AND SITUACAO IN (%1)").arg(estagiarios);
    if (situacao == S("Outros")) {
        // "Outros" is the complement of the table above plus the trainees. Being built from that
        // table, it drops a code as soon as the code gets an entry of its own.
        QStringList todos;
        for (const auto &c : codigos)
            todos << S("'%1'").arg(c.second);
        // In SQL, NOT IN on a null SITUACAO is neither true nor false and would drop the row, so
        // servants without a situation are let in by the IS NULL test.
        return S(" AND (SITUACAO IS NULL OR (SITUACAO NOT IN (%1) AND SITUACAO NOT IN (%2)))")
            .arg(todos.join(S(", ")), estagiarios);
    }
    // "Inativo", for example, yields " AND SITUACAO = 'I'".
    for (const auto &c : codigos)
        if (c.first == situacao)
            return S(" AND SITUACAO = '%1'").arg(c.second);
    // The first entry of the list, and any text that is not in it, ends here with no condition.
    return {};
}

TFrmRelEtqPendular::TFrmRelEtqPendular(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(S("TFrmRelEtqPendular"));
    setWindowTitle(S("Imprime Etiqueta Pendular"));
    Query.setSql(SQL_NOMES);
    Query.defineField(S("NOME"), S("Nome"));

    // The category list of the base offers situations here, and filters by them.
    cbSituacaoEtiqueta = new QComboBox;
    cbSituacaoEtiqueta->addItems(situacoes());
    cbSituacaoEtiqueta->setMinimumWidth(300);
    if (auto *g = qobject_cast<QGridLayout *>(gbFiltros->layout())) {
        int linha = 0, coluna = 0, ls = 0, cs = 0;
        // The new box takes the grid cell of cbCategoria. Both then share it, and only the hiding
        // of cbCategoria below keeps them from overlapping.
        g->getItemPosition(g->indexOf(cbCategoria), &linha, &coluna, &ls, &cs);
        g->addWidget(cbSituacaoEtiqueta, linha, coluna);
    }
    // The caption stays visible and now belongs to the new box. After this, rotuloDe no longer
    // finds it through cbCategoria.
    if (QLabel *l = rotuloDe(this, cbCategoria))
        l->setBuddy(cbSituacaoEtiqueta);
    cbCategoria->hide();

    gbFormulario = new QGroupBox(S("Formulário de Etiqueta:"));
    auto *hf = new QHBoxLayout(gbFormulario);
    auto *gbTipo = new QGroupBox(S("Selecione o tipo:"));
    auto *vt = new QVBoxLayout(gbTipo);
    rbTelos = new QRadioButton(S("Telos"));
    rbOutro = new QRadioButton(S("Outro"));
    vt->addWidget(rbTelos);
    vt->addWidget(rbOutro);
    hf->addWidget(gbTipo);

    // This only limits the characters that can be typed: an empty text, "-" or "1-2" still passes,
    // and antesDeImprimir makes the real check. One validator serves the five edits, and since
    // setValidator takes no ownership, the window is its parent.
    const auto *validador = new QRegularExpressionValidator(QRegularExpression(S("[-0-9]*")), this);
    auto edicao = [validador] {
        auto *e = new QLineEdit;
        e->setValidator(validador);
        e->setMaximumWidth(60);
        return e;
    };
    auto linhaDe = [](QGridLayout *g, int r, const QString &texto, QLineEdit *e) {
        auto *l = new QLabel(texto);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r, 1);
    };
    auto *gbAltura = new QGroupBox(S("Configurar altura:"));
    auto *ga = new QGridLayout(gbAltura);
    edLinha1 = edicao();
    edLinha2 = edicao();
    edLinha3 = edicao();
    linhaDe(ga, 0, S("1ª Linha:"), edLinha1);
    linhaDe(ga, 1, S("2ª Linha:"), edLinha2);
    linhaDe(ga, 2, S("3ª Linha:"), edLinha3);
    hf->addWidget(gbAltura);
    auto *gbOutras = new QGroupBox(S("Outras configurações:"));
    auto *go = new QGridLayout(gbOutras);
    edEsquerda = edicao();
    edMargemSuperior = edicao();
    linhaDe(go, 0, S("Posição esquerda dos nomes:"), edEsquerda);
    linhaDe(go, 1, S("Tamanho margem superior:"), edMargemSuperior);
    hf->addWidget(gbOutras);
    auto *v = new QVBoxLayout(extras());
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(gbFormulario);

    // Checking a button from code does not emit clicked, so the values of the initial type are
    // filled in by the next call.
    rbTelos->setChecked(true);
    preencheTipo(etiquetas::configTelos());
    // The clicked signal also comes when the button is already checked, so clicking the current
    // type again puts its values back over whatever was typed.
    connect(rbTelos, &QRadioButton::clicked, this, [this] { preencheTipo(etiquetas::configTelos()); });
    connect(rbOutro, &QRadioButton::clicked, this, [this] { preencheTipo(etiquetas::configOutro()); });
    // m_config is read when the factory runs, not here, so it carries the values last accepted by
    // antesDeImprimir.
    ppReport = [this] { return etiquetas::relatorioPendular(m_config); };
}

void TFrmRelEtqPendular::preencheTipo(const etiquetas::ConfigPendular &c)
{
    // Only the edits change here; m_config stays as it was until antesDeImprimir accepts what they
    // hold.
    edLinha1->setText(QString::number(c.linha1));
    edLinha2->setText(QString::number(c.linha2));
    edLinha3->setText(QString::number(c.linha3));
    edEsquerda->setText(QString::number(c.esquerda));
    edMargemSuperior->setText(QString::number(c.margemSuperior));
}

void TFrmRelEtqPendular::BtnImprimirClick(bool exportar)
{
    // The visible text of the box is the key to the condition, so it is read afresh on each click.
    Where = condicaoSituacao(cbSituacaoEtiqueta->currentText());
    TMasterRelatorio::BtnImprimirClick(exportar);
}

bool TFrmRelEtqPendular::antesDeImprimir()
{
    // Ties an edit to the message for a bad value and to the member of the local configuration
    // that receives it.
    struct Campo
    {
        QLineEdit *edicao;
        const char *mensagem;
        int *valor;
    };
    // Values are collected in a local copy, so a bad field halfway through leaves m_config with
    // its last complete set.
    etiquetas::ConfigPendular c;
    const Campo campos[] = {
        {edEsquerda, "Posição esquerda dos nomes inválida!", &c.esquerda},
        {edLinha1, "Valor altura 1ª linha inválida!", &c.linha1},
        {edLinha2, "Valor altura 2ª linha inválida!", &c.linha2},
        {edLinha3, "Valor altura 3ª linha inválida!", &c.linha3},
        {edMargemSuperior, "Tamanho margem superior inválida!", &c.margemSuperior},
    };
    for (const Campo &campo : campos) {
        // toInt refuses an empty text, a misplaced minus sign and a number too large for an int.
        // Negative numbers are accepted for every field but the top margin.
        bool ok = false;
        *campo.valor = campo.edicao->text().trimmed().toInt(&ok);
        // A top margin above the paper, or one that leaves no room for a row of
        // labels, prints nothing where the sheet expects it.
        if (ok && campo.valor == &c.margemSuperior)
            ok = c.margemSuperior >= 0 && etiquetas::linhasPendular(c.margemSuperior) > 0;
        // The first bad field ends the check, so the user gets one message at a time and the focus
        // lands on the edit it speaks of.
        if (!ok) {
            Dialogos::instancia().informacao(S(campo.mensagem));
            campo.edicao->setFocus();
            return false;
        }
    }
    m_config = c;
    return true;
}

} // namespace rh
