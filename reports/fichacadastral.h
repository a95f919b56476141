#pragma once
// The record sheets ("FICHA CADASTRAL") of servants and of pensioners (the
// catalogue's and the pensioner register's), built by one box builder: each box
// a caption with its value below it, a long value printed smaller and then on
// two lines, never cut.
//
// The servant's registration card (ppRepServidores2),
// printed from the servant register and from the registration-card report
// window: one card per row of TDM::QryServidores, with the servant's
// dependents in order of birth and the area of the schooling row of the
// servant's level; one blank card (the form filled in by hand) when the
// selection holds no servant.
//
// Callers fill QryServidores with their selection from ZENT_VW_SERVIDORES (or
// ZENT_VW_SERVIDORES_COM_PENS), call imprimeFichaCadastral() and close
// QryServidores afterwards.
#include "platform/report/report.h"
#include "platform/report/rendered.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace rh {

class Conexao;
class TDM;

namespace ficha {
inline constexpr double margemTopoMm = 5.0;     // top and bottom
inline constexpr double margemLateralMm = 6.35; // left and right
// Situations whose sector is printed empty.
inline constexpr const char *situacoesSemLotacao = "I7ERF";
} // namespace ficha

// A box of a record sheet.
struct CaixaFicha
{
    QString titulo;
    QString campo;                                             // the value's field...
    std::function<QString(const report::RowContext &)> texto;  // ...or its text; neither: left blank
    double largura = 0;                                        // mm; 0 takes what the row leaves
    std::function<QString(const QVariant &)> formato = {};          // how the field is printed
    std::function<void(report::Band &, const QRectF &)> valores = {}; // several values side by side
};

// Sizes and type of a sheet's boxes.
struct EstiloFicha
{
    double alturaCaixaMm = 9.0;
    report::Font fonteTitulo = report::Font::sans(6);
    double alturaTituloMm = 2.8;
    report::Font fonteValor = report::Font::sans(9);
    // A long value is printed smaller down to this size, then on two lines of its box.
    double pisoValorPt = 6.0;
};

// The value of a box in `r`: centred on its height, smaller or on two lines when long.
report::Element valorDaFicha(const QRectF &r, const QString &campo, const EstiloFicha &e = {});
// Adds a row of boxes from `y` across `largura`; returns the bottom of the row.
double linhaDeCaixas(report::Band &band, double largura, double y, const QList<CaixaFicha> &caixas,
                     const EstiloFicha &e = {});

// The pensioner's sheet (A4 landscape, the standard campus heading with FAX_URL,
// "GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS", "FICHA CADASTRAL", the boxes
// and the empty dependents grid to be filled in by hand), one per row of
// RECH_PENSIONISTAS.
report::Report layoutFichaPensionista();

// The pensioner's sheet printed from the pensioner register (A4 landscape, the
// heading of the servant's card, eight rows of boxes), over the row of
// linhaFichaPensionista().
report::Report layoutFichaCadastroPensionista();
// That sheet's row of one pensioner (column names in capitals), with the
// marital-status text, the instituter's name and the plan's name; nothing when
// the pensioner does not exist. Throws DbError when the database refuses the read.
std::optional<QVariantMap> linhaFichaPensionista(Conexao &con, const QVariant &codPensionista);
report::RenderedDocument renderizaFichaPensionista(const QVariantMap &linha);

// Lays the cards out over the rows of dm.QryServidores (opened with its
// statement when closed). Throws DbError when the database refuses a read.
report::RenderedDocument renderizaFichaCadastral(TDM &dm);

// Renders the cards of TDM::instancia() and previews them.
void imprimeFichaCadastral(QWidget *pai = nullptr);

// Text rules of the card, shared with whoever shows the same values.
QString unidadeDaFicha(const QVariant &unidade);                           // in capitals, accents included
QString lotacaoDaFicha(const QVariant &situacao, const QVariant &nomeSetor); // empty for I, 7, E, R, F
// Place of birth: the city typed for a foreigner (nationality 4), else the city of
// the register's city code, else what was typed.
QString naturalidadeDaFicha(const QVariant &nacionalidade, const QString &cidadeDoCodigo, const QVariant &cidadeNasc);

} // namespace rh
