/*
 * Supplies the statements and captions of the financial sheet to the base form, and replaces its
 * printing step with direct output to a printer. On a print run the base fills Query, then the
 * same rows are laid out and sent to impressora. Whether Query is open afterwards is the only sign
 * that the base got as far as reading.
 */
#include "reports/trelfichafinanceira.h"

#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "reports/layoutslistas.h"

#include <QPrinter>

namespace rh {

TFormRelFichaFinanceira::TFormRelFichaFinanceira(QWidget *parent)
    : TMasterRelatorio(parent), impressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TFormRelFichaFinanceira"));
    setWindowTitle(QStringLiteral("Ficha Financeira"));
    Query.setSql(QStringLiteral("SELECT NOME, NUMMATRIC, DTADMISSAO, FONERES, CARGAHORARIA, CATEGORIASERVIDOR "
                                "FROM ZENT_VW_SERVIDORES where 0=0"));
    // Pensioners are paid too: their sheet, with the servant's data they lack left blank.
    OferecePensionistas = true;
    SqlPensionistas = QStringLiteral("SELECT NOME, NUMMATRIC, DTADMISSAO, FONERES, CARGAHORARIA, CATEGORIASERVIDOR, "
                                     "CODUSUARIO FROM ") +
                      relatorio::fontePensionistas() + QStringLiteral(" where 0 = 0");
    Query.defineField(QStringLiteral("NOME"), QStringLiteral("Nome"));
    Query.defineField(QStringLiteral("NUMMATRIC"), QStringLiteral("Matrícula"));
    Query.defineField(QStringLiteral("DTADMISSAO"), QStringLiteral("Dt.Admissão"));
    Query.defineField(QStringLiteral("FONERES"), QStringLiteral("Fone"));
    Query.defineField(QStringLiteral("CARGAHORARIA"), QStringLiteral("Carga Horária"));
    Query.defineField(QStringLiteral("CATEGORIASERVIDOR"), QStringLiteral("Cargo"));
    // No preview: the sheets are printed directly below.
    ppReport = nullptr;
}

// Defined here, where QPrinter is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete the printer.
TFormRelFichaFinanceira::~TFormRelFichaFinanceira() = default;

void TFormRelFichaFinanceira::BtnImprimirClick(bool exportar)
{
    if (exportar) {
        TMasterRelatorio::BtnImprimirClick(true);
        return;
    }
    // The base reads the rows (or stops with its message); the query is left
    // closed when it stopped before reading.
    Query.close();
    TMasterRelatorio::BtnImprimirClick(false);
    if (!Query.isOpen() || Query.isEmpty())
        return;
    const report::Report rel = listas::relatorioFichaFinanceira();
    // Set before the dialog opens, so the user's choice starts from a sheet 14 inches wide and 8.5
    // high. A false result from the dialog ends the run with nothing printed.
    impressora->setPageOrientation(QPageLayout::Landscape);
    impressora->setPageSize(QPageSize(QPageSize::Legal));
    if (!Dialogos::instancia().escolherImpressora(impressora.get(), this))
        return;
    // Reads from Query itself, so Query has to stay open until the printing is done.
    DataSetSource linhas(Query);
    report::print(rel.render(linhas), *impressora);
}

} // namespace rh
