/*
 * Builds the window that prints either a list of dependents or address labels of their holders,
 * and turns its choices into the statement, order and layout the base window works with. The
 * constructor only creates the controls; nothing is decided until BtnImprimirClick reads them
 * through tipoEscolhido, condicao and formatoEscolhido. It then fills Where, sqlORIG, OrderBy and
 * ppReport and hands over to the base class's BtnImprimirClick, so these have to be set before
 * that call.
 */
#include "reports/treldepend.h"

#include "platform/dialogs/dialogos.h"
#include "reports/layoutscatalogo2.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rh {

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

// The position in this list is also the index in cbTipoDependencia: condicao uses the combo's
// index to pick the code here, so the all-kinds item must stay first.
QList<QPair<QString, QString>> TFormRelDepend::tiposDependencia()
{
    // The items keep the blanks they were written with.
    return {{s("<< TODOS >>"), s("TODOS")}, {s("filho(a) "), s("FIL")}, {s("enteado(a)  "), s("ENT")},
            {s("mãe      "), s("MÃE")},     {s("pai      "), s("PAI")}, {s("sobrinho(a) "), s("SOB")},
            {s("sogra    "), s("SGA")},     {s("sogro    "), s("SGO")}, {s("Conjuge "), s("CON")},
            {s("Neto (a)"), s("NET")}};
}

QString TFormRelDepend::condicaoMes(int inicial, int final)
{
    // Whole numbers of the months only: nothing typed reaches the statement as text.
    if (inicial < 1 || inicial > 12 || final < 1 || final > 12)
        return {};
    if (inicial <= final)
        return s(" AND MESNASC BETWEEN %1 AND %2").arg(inicial).arg(final);
    // The brackets keep the OR inside its own condition: AND binds tighter, so without them a row
    // with MESNASC <= 2 would pass a range of 11 to 2 whatever the other conditions say.
    return s(" AND (MESNASC >= %1 OR MESNASC <= %2)").arg(inicial).arg(final);
}

TFormRelDepend::TFormRelDepend(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(s("TFormRelDepend"));
    setWindowTitle(s("Relatório de Dependentes"));
    Query.setSql(s("SELECT * FROM ZENT_VW_DEPENDENTES where 0=0"));
    // Its rows are read only by the report: streamed.
    setLinhasEmFluxo(true);
    Query.defineField(s("NUMMATRIC"), s("Matrícula"));
    Query.defineField(s("NOME"), s("Nome"));
    Query.defineField(s("NOMEDEPENDENTE"), s("Nome do Dependente"));
    Query.defineField(s("DATANASCIMENTO"), s("Dt.Nasc."));

    auto *h = new QHBoxLayout(extras());
    h->setContentsMargins(0, 0, 0, 0);

    rgTipoRelatorio = new QGroupBox(s("Tipo do Relatório"));
    rgTipoRelatorio->setObjectName(s("rgTipoRelatorio"));
    auto *vr = new QVBoxLayout(rgTipoRelatorio);
    bgTipoRelatorio = new QButtonGroup(this);
    rbRelacao = new QRadioButton(s("Relação de Dependentes"));
    rbEtiquetas = new QRadioButton(s("Etiquetas de endereço do titular"));
    // The enum values serve as button ids, so checkedId() can be cast back to Tipo. No button
    // starts checked, which leaves the id at -1, the value of Nenhum.
    bgTipoRelatorio->addButton(rbRelacao, Relacao);
    bgTipoRelatorio->addButton(rbEtiquetas, Etiquetas);
    vr->addWidget(rbRelacao);
    vr->addWidget(rbEtiquetas);
    h->addWidget(rgTipoRelatorio);

    rgTipoEtiqueta = new QGroupBox(s("Tipo da Etiqueta"));
    rgTipoEtiqueta->setObjectName(s("rgTipoEtiqueta"));
    auto *ve = new QVBoxLayout(rgTipoEtiqueta);
    bgTipoEtiqueta = new QButtonGroup(this);
    const QStringList formatos = etiquetas::nomesFormatosEndereco();
    // Each button's id is its position in the list of names, and formatoEscolhido casts that id to
    // FormatoEndereco, so the names must come in the order of the enum.
    for (int i = 0; i < formatos.size(); ++i) {
        auto *rb = new QRadioButton(formatos.at(i));
        bgTipoEtiqueta->addButton(rb, i);
        ve->addWidget(rb);
        rbEtiqueta << rb;
    }
    rbEtiqueta.at(int(etiquetas::FormatoEndereco::E8x2))->setChecked(true);
    rgTipoEtiqueta->setEnabled(false);
    h->addWidget(rgTipoEtiqueta);

    auto *direita = new QVBoxLayout;
    auto *dep = new QHBoxLayout;
    cbTipoDependencia = new QComboBox;
    cbTipoDependencia->setObjectName(s("cbTipoDependencia"));
    for (const auto &[item, codigo] : tiposDependencia())
        cbTipoDependencia->addItem(item, codigo);
    cbTipoDependencia->setCurrentIndex(0);
    auto *lDep = new QLabel(s("Tipo de Dependência:"));
    lDep->setBuddy(cbTipoDependencia);
    dep->addWidget(lDep);
    dep->addWidget(cbTipoDependencia, 1);
    direita->addLayout(dep);

    gbMesNascimento = new QGroupBox(s("MÊS DE NASCIMENTO:"));
    auto *gm = new QGridLayout(gbMesNascimento);
    edMesInicial = new QSpinBox;
    edMesFinal = new QSpinBox;
    int coluna = 0;
    for (auto [sb, texto] : {std::pair{edMesInicial, "Mês Inicial:"}, std::pair{edMesFinal, "Mês Final:"}}) {
        // Month 0 is the starting value in both boxes and lies outside 1 to 12, so condicaoMes
        // adds nothing until both are filled in.
        sb->setRange(0, 12);
        sb->setValue(0);
        auto *l = new QLabel(s(texto));
        l->setBuddy(sb);
        gm->addWidget(l, 0, coluna);
        gm->addWidget(sb, 1, coluna);
        gm->addWidget(new QLabel(s("<0 p/ todos>")), 2, coluna);
        ++coluna;
    }
    direita->addWidget(gbMesNascimento);
    h->addLayout(direita);
    h->addStretch();

    // The sheet format matters only for the labels.
    connect(bgTipoRelatorio, &QButtonGroup::idToggled, this,
            [this](int, bool) { rgTipoEtiqueta->setEnabled(rbEtiquetas->isChecked()); });
}

TFormRelDepend::Tipo TFormRelDepend::tipoEscolhido() const
{
    return Tipo(bgTipoRelatorio->checkedId());
}

etiquetas::FormatoEndereco TFormRelDepend::formatoEscolhido() const
{
    const int id = bgTipoEtiqueta->checkedId();
    return id < 0 ? etiquetas::FormatoEndereco::E8x2 : etiquetas::FormatoEndereco(id);
}

// Each part starts with AND because the statements end in where 0=0. For the list with the second
// item and months 3 to 5 it gives AND GRAUPARENTESCO = 'FIL' AND MESNASC BETWEEN 3 AND 5; for
// labels only the months count.
QString TFormRelDepend::condicao() const
{
    QString c;
    // The code comes from the fixed list, never from typed text.
    const int i = cbTipoDependencia->currentIndex();
    const auto tipos = tiposDependencia();
    if (tipoEscolhido() == Relacao && i > 0 && i < tipos.size())
        c = s(" AND GRAUPARENTESCO = '%1'").arg(tipos.at(i).second);
    return c + condicaoMes(edMesInicial->value(), edMesFinal->value());
}

void TFormRelDepend::BtnImprimirClick(bool exportar)
{
    const Tipo tipo = tipoEscolhido();
    if (tipo == Nenhum) {
        Dialogos::instancia().informacao(s("SELECIONAR O TIPO DO RELATÓRIO"));
        rgTipoRelatorio->setFocus();
        return;
    }
    Where = condicao();
    if (tipo == Relacao) {
        sqlORIG = relatorio::comPlaceholders(s("SELECT * FROM ZENT_VW_DEPENDENTES where 0=0"));
        // The holder's number keeps a holder's dependents together when two holders
        // share a name.
        OrderBy = s(", NUMMATRIC, DATANASCIMENTO");
        ppReport = [this] { return catalogo::dependentes({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, {}}); };
    } else {
        // DISTINCT over the address columns leaves one label for a holder with several dependents:
        // three children under the same address give three equal rows, printed as one.
        sqlORIG = relatorio::comPlaceholders(
            s("SELECT DISTINCT NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP FROM ZENT_VW_DEPENDENTES where 0=0"));
        // SELECT DISTINCT can be ordered only by columns it selects, so the tail left by an
        // earlier list is dropped and the order choice goes back to its first entry.
        OrderBy.clear();
        cbOrdem->setCurrentIndex(0);
        const etiquetas::FormatoEndereco f = formatoEscolhido();
        ppReport = [f] { return etiquetas::relatorioEndereco(f); };
    }
    TMasterRelatorio::BtnImprimirClick(exportar);
}

} // namespace rh
