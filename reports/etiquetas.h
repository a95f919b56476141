#pragma once
// Label sheets: the servant name labels, the folder labels, the three address
// label formats (also used by the dependents report) and the hanging-folder tab
// labels. Plain builders, so that tests and benchmarks lay them out over rows
// of their own.
//
// Column starts are measured from the paper's left edge, as the sheets are
// printed; name, folder and address labels fill each row across before going
// down (reading order), hanging-folder labels fill each column down.
#include "platform/report/report.h"

#include <QString>
#include <QStringList>

namespace rh::etiquetas {

// Sheet geometry of a format, in millimetres.
struct Folha
{
    QPageSize papel;
    double topo, base, esquerda, direita; // margins
    double faixaTopo;                     // empty band at the top of each column
    QList<double> colunas;                // column starts from the paper's left edge
    double larguraColuna;
    double alturaEtiqueta;
    int linhas;                           // rows of labels on a sheet
};

// ---- name and folder labels (column NOME) ----
Folha folhaNomes();
Folha folhaPastas();
report::Report relatorioNomes();
report::Report relatorioPastas();

// ---- address labels (NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP) ----
enum class FormatoEndereco { E7x2 = 0, E8x2, E10x2 };
// "Etiqueta 7 x 2", "Etiqueta 8 x 2", "Etiqueta 10 x 2", in this order.
QStringList nomesFormatosEndereco();
Folha folhaEndereco(FormatoEndereco f);
report::Report relatorioEndereco(FormatoEndereco f);

// ---- hanging-folder tab labels (column NOME) ----
// The five settings of "Formulário de Etiqueta:", in screen points of 1/96 inch
// except the top margin, in millimetres.
struct ConfigPendular
{
    int linha1 = 24;
    int linha2 = 83;
    int linha3 = 100;
    int esquerda = 2;
    int margemSuperior = 0;
    bool operator==(const ConfigPendular &) const = default;
};
ConfigPendular configTelos();
ConfigPendular configOutro();

inline constexpr int LETRAS_PENDULAR = 12;     // letters of the name printed one per box
inline constexpr int CAIXAS_PENDULAR = 13;     // the last box always stays empty
inline constexpr double LARGURA_PENDULAR = 46;
inline constexpr double ALTURA_PENDULAR = 34.7;
inline constexpr int COLUNAS_PENDULAR = 4;

// Rows of labels in each column with this top margin (0 when none fits).
int linhasPendular(double margemSuperiorMm);
// Horizontal correction of a column, in points: the first column stands 5
// points right of the designed position, the fourth 3 points left of it.
int correcaoColunaPendular(int coluna);

// Sheet of the hanging-folder labels. Each label holds, in this order, the
// first name line, the thirteen letter boxes and the second name line; their
// positions depend only on the label's place on the page, so laying the same
// rows out twice (preview, then print) gives the same pages.
report::Report relatorioPendular(const ConfigPendular &c);

} // namespace rh::etiquetas
