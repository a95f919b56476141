#pragma once
// Assets every printed report shares: the institution's logo, the heading of
// the current campus and the standard A4 page frames (portrait and landscape).
//
// A report window starts from a frame and adds its own bands:
//
//     report::Report r;
//     rh::molduraA4(r, QPageLayout::Landscape);      // page, heading band, footer band
//     r.pageHeader.heightMm += 8;                     // room for the report's own title
//     r.pageHeader.add(report::Element::label({0, rh::moldura::alturaCabecalhoMm, larg, 6},
//                                             QStringLiteral("RELAÇÃO ..."))...);
//     r.detail ...
//     rh::visualizaRelatorio(r.render(rows), titulo, this);
//
// The heading lines are read from TDM::QryUnidadeSEDE when the report is
// rendered, so a report rendered after "Mudar Campus" carries the new campus.
#include "platform/report/report.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

namespace rh {

namespace moldura {
// The logo: stretched keeping its aspect into this box, left edge 4.23 mm.
inline constexpr double logoLarguraMm = 37.042;
inline constexpr double logoAlturaMm = 23.019;
inline constexpr double logoEsquerdaMm = 4.23;
// Margins of the standard frames, on every side.
inline constexpr double margemMm = 6.35;
// Height of the heading band a frame sets; a report adds its own title below.
inline constexpr double alturaCabecalhoMm = 25.0;
inline constexpr double alturaRodapeMm = 6.0;
// The rule above the footer: 0.75 point.
inline constexpr double espessuraFioMm = 0.75 * 25.4 / 72.0;
} // namespace moldura

// The installation's logo (the picture named by the LOGO_FILE setting), or the
// emblem shipped with the program when the setting is empty or the file
// cannot be read as a picture.
QImage logoInstituicao();

// The heading image of a report: the logo at the left edge (4.23 mm from the
// band's left), `topoMm` below the band's top.
report::Element elementoLogo(double topoMm = 0);

// A column of the current campus heading (NOMEMINISTERIO, NOMESECRETARIA,
// NOME, ENDERECO, SIGLA, FAX_URL): the current row of TDM::QryUnidadeSEDE,
// opened for the session's campus when nobody opened it yet. Empty without a
// data module.
QString cabecalhoUnidade(const QString &coluna);

// A text element showing a column of the campus heading, read at render time.
report::Element dadoUnidade(const QRectF &rectMm, const QString &coluna);

// One centred line of a heading: a column of the campus heading, or a fixed text.
struct LinhaCabecalho
{
    QString coluna;      // campus heading column; empty for a fixed text
    QString texto;
    report::Font fonte;
    double alturaMm = 4.5;
};

// Adds heading lines one under another from `topoMm`, centred on the band of
// `larguraMm` and kept clear of the logo on both sides. A line too long for
// that space is printed in a smaller font, down to 6.5 pt; one still too long
// takes the whole width (down to 5 pt), so nothing is cut off. Returns the
// bottom of the last line.
double adicionaLinhasCabecalho(report::Band &band, double larguraMm, double topoMm,
                               const QList<LinhaCabecalho> &linhas);

// Standard page frame: A4 in the given orientation, margins 6.35 mm; heading
// band with the logo and the five centred campus lines (NOMEMINISTERIO,
// NOMESECRETARIA, NOME, ENDERECO, FAX_URL); footer band with a 0.75 pt rule
// across the page, "Data:" with the print date centred and "Pág.:" with the
// page number at the right. Replaces the report's page, pageHeader and
// pageFooter; the other bands stay the report's own.
void molduraA4(report::Report &r, QPageLayout::Orientation orientacao);
inline void molduraA4Retrato(report::Report &r) { molduraA4(r, QPageLayout::Portrait); }
inline void molduraA4Paisagem(report::Report &r) { molduraA4(r, QPageLayout::Landscape); }

} // namespace rh
