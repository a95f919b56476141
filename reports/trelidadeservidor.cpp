/*
 * Sets up the report of servants by age entirely in the constructor: the statements and captions
 * go to the base form, along with a function that builds the layout on demand. Reading, filtering
 * and output are left to the base.
 */
#include "reports/trelidadeservidor.h"

#include "reports/layoutslistas.h"

#include <QComboBox>

namespace rh {

TFormRelIdadeServidor::TFormRelIdadeServidor(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelIdadeServidor"));
    setWindowTitle(QStringLiteral("Relação dos Servidores por Idade"));
    Query.setSql(QStringLiteral(
        "SELECT NUMMATRIC, NOME, DTNASC, IDADE, SITUACAOSERVIDOR FROM ZENT_VW_SERVIDORES where 0=0"));
    // Pensioners by age: the same columns from the pensioners.
    OferecePensionistas = true;
    // CODUSUARIO comes in addition to the servants' five columns and gets no caption below.
    SqlPensionistas = QStringLiteral("SELECT NUMMATRIC, NOME, DTNASC, IDADE, SITUACAOSERVIDOR, CODUSUARIO FROM ") +
                      relatorio::fontePensionistas() + QStringLiteral(" where 0 = 0");
    Query.defineField(QStringLiteral("NUMMATRIC"), QStringLiteral("Matrícula"));
    Query.defineField(QStringLiteral("NOME"), QStringLiteral("Nome"));
    Query.defineField(QStringLiteral("DTNASC"), QStringLiteral("Dt.Nasc."));
    Query.defineField(QStringLiteral("IDADE"), QStringLiteral("Idade"));
    Query.defineField(QStringLiteral("SITUACAOSERVIDOR"), QStringLiteral("Situação"));
    // Runs when a report is wanted, not here, so the filter labels and the unit's text are those
    // of that moment. The rows are measured through a source of their own before the layout is
    // built.
    ppReport = [this] {
        // The columns are sized for the rows found.
        const auto linhas = novasLinhas();
        return listas::relatorioIdade({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, cbUnidade->currentText()},
                                      listas::medeIdade(*linhas));
    };
    setLinhasEmFluxo(true);
}

} // namespace rh
