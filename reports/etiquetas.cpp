/*
 * Builds label sheets as reports: a sheet's geometry becomes page, margins and columns, and the
 * elements added to the detail band make up one label. Name, folder and address sheets pass
 * through folha(), while the hanging-folder sheet sets its page from the user's settings. What
 * depends on the row or on the label's place waits for beforePrint, which finds elements by index,
 * so the order of adding them matters.
 */
#include "reports/etiquetas.h"

#include "platform/report/measure.h"

#include <cmath>

namespace rh::etiquetas {

using namespace report;

namespace {

Font fonte(const char *familia, double pt, bool negrito = false)
{
    return {QString::fromLatin1(familia), pt, negrito, false, false};
}

// A sheet as a report: page, margins and the columns of the detail band.
Report folha(const Folha &f, bool descendo)
{
    Report r;
    r.page.size = f.papel;
    r.page.orientation = QPageLayout::Portrait;
    r.page.margins(f.topo, f.base, f.esquerda, f.direita);
    r.columns.count = int(f.colunas.size());
    r.columns.widthMm = f.larguraColuna;
    // Sheets give column starts from the paper's edge, the report takes them from the left margin:
    // for the name labels 4 and 111 become 0 and 107. A start left of the margin comes out
    // negative, as 6.35 - 12.35 = -6 on the 7 x 2 sheet.
    for (double c : f.colunas)
        r.columns.leftsMm << c - f.esquerda;
    r.columns.down = descendo;
    r.columns.topSpaceMm = f.faixaTopo;
    r.detail.heightMm = f.alturaEtiqueta;
    return r;
}

// Tells whether the text wraps into the box with its words whole. A word wider than the box fails
// at once, since it would have to break inside; the 1e-6 keeps rounding from refusing an exact
// fit.
bool cabeNaCaixa(const QString &texto, const Font &f, const QSizeF &caixa)
{
    const QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts);
    for (const QString &p : palavras)
        if (textWidthMm(p, f) > caixa.width() + 1e-6)
            return false;
    const qsizetype linhas = wrapText(texto, f, caixa.width()).size();
    return linhas * lineHeightMm(f) <= caixa.height() + 1e-6;
}

// A name that does not wrap into its box at the designed size is printed
// smaller, in half points down to `piso`, rather than cut.
void ajustaAoQuadro(Element &e, const RowContext &ctx, double piso)
{
    // The size is only lowered here, so each label must receive its elements at the designed size.
    // From 16 points with a floor of 8 the last step is 8.5 to 8, where the loop ends whether or
    // not the name fits.
    const QString texto = ctx.text(e.field);
    while (e.font.pointSize - 0.5 >= piso - 1e-6 && !cabeNaCaixa(texto, e.font, e.rect.size()))
        e.font.pointSize -= 0.5;
}

} // namespace

// ---------------------------------------------------------------------------------------------
Folha folhaNomes()
{
    // Ten rows take 13 + 10 x 25.4 = 267 mm of Letter's 279.4; an eleventh would need 292.4. The
    // row count is kept in step by hand, as folha() does not read it.
    return {QPageSize(QPageSize::Letter), 0, 0, 4, 4, 13, {4, 111}, 101, 25.4, 10};
}

Folha folhaPastas()
{
    return {QPageSize(QPageSize::Letter), 12.7, 0, 4, 4, 0, {4, 56, 108, 160}, 52, 28.046, 9};
}

Report relatorioNomes()
{
    Report r = folha(folhaNomes(), false);
    r.detail.add(Element::data({5, 5.3, 93.7, 14.3}, QStringLiteral("NOME")).withFont(fonte("Arial", 16, true)))
        .wrapped(false);
    r.detail.beforePrint = [](const RowContext &ctx, std::vector<Element> &els) { ajustaAoQuadro(els[0], ctx, 8); };
    return r;
}

Report relatorioPastas()
{
    Report r = folha(folhaPastas(), false);
    r.detail.add(Element::data({2.1, 3.7, 47.4, 22}, QStringLiteral("NOME")).withFont(fonte("Arial", 16, true)))
        .wrapped(false)
        .aligned(Qt::AlignHCenter | Qt::AlignTop);
    r.detail.beforePrint = [](const RowContext &ctx, std::vector<Element> &els) { ajustaAoQuadro(els[0], ctx, 8); };
    return r;
}

// ---------------------------------------------------------------------------------------------
QStringList nomesFormatosEndereco()
{
    return {QStringLiteral("Etiqueta 7 x 2"), QStringLiteral("Etiqueta 8 x 2"), QStringLiteral("Etiqueta 10 x 2")};
}

Folha folhaEndereco(FormatoEndereco f)
{
    // E10x2 leaves the switch and gets its sheet from the return below, which also covers a value
    // outside the enum.
    switch (f) {
    case FormatoEndereco::E7x2:
        return {QPageSize(QPageSize::Letter), 6.35, 6.35, 12.35, 6.35, 17, {6.35, 107.95}, 101.6, 33.9, 7};
    case FormatoEndereco::E8x2:
        return {QPageSize(QPageSize::A4), 6.35, 6.35, 12.35, 6.35, 10.054, {12.35, 108}, 95.65, 33.9, 8};
    case FormatoEndereco::E10x2:
        break;
    }
    return {QPageSize(QPageSize::A4), 6.35, 6.35, 5, 0, 10, {5, 107.5}, 96.65, 25.4, 10};
}

Report relatorioEndereco(FormatoEndereco f)
{
    // Distances inside one label: the tops of the name, address, neighbourhood and city lines,
    // then the left edges of the text, the state and the postal code. The table is indexed by
    // int(f), so its rows must follow the enum's order.
    struct Linhas
    {
        double topo[4];
        double texto, estado, cep;
    };
    static const Linhas linhas[] = {
        {{9.26, 14.29, 19.32, 25.14}, 6.35, 65.1, 75.9},
        {{4.5, 10.3, 16.1, 22.0}, 3.7, 62.2, 72.0},
        {{4.5, 9.0, 13.5, 17.7}, 2.9, 71.4, 77.5},
    };
    const Folha folhaF = folhaEndereco(f);
    const Linhas &l = linhas[int(f)];
    Report r = folha(folhaF, false);
    const Font arial = fonte("Arial", 9);
    const double h = 4.0;
    const double direita = folhaF.larguraColuna - 1;
    auto campo = [&](double x, double topo, double ate, const char *nome) -> Element & {
        r.detail.add(Element::data({x, topo, ate - x, h}, QString::fromLatin1(nome)).withFont(arial)).shrinkToFit(6);
        return r.detail.elements.back();
    };
    // An address that does not fit its line at the usual size takes the neighbourhood's
    // line too: the address and the neighbourhood wrap over both lines, in a smaller
    // type only when two lines at the usual size are not enough. Nothing is cut.
    const double larguraTexto = direita - l.texto;
    // Captures copies because the report keeps this test and runs it after the function has
    // returned. The single lines and the two-line area use it with opposite answers, so a label
    // shows one form or the other.
    auto longo = [arial, larguraTexto](const RowContext &ctx) {
        return report::textWidthMm(ctx.text(QStringLiteral("ENDERECO")), arial) > larguraTexto + 1e-6;
    };
    campo(l.texto, l.topo[0], direita, "NOME");
    campo(l.texto, l.topo[1], direita, "ENDERECO").visibleWhen([longo](const RowContext &c) { return !longo(c); });
    campo(l.texto, l.topo[2], direita, "BAIRRO").visibleWhen([longo](const RowContext &c) { return !longo(c); });
    // Runs from the address line to 0.3 mm above the city line: on the 7 x 2 sheet from 14.29 to
    // 24.84, a height of 10.55 mm.
    const QRectF area(l.texto, l.topo[1], larguraTexto, l.topo[3] - l.topo[1] - 0.3);
    r.detail.add(Element::memoText(area, {})
                     .withFont(arial)
                     .computed([](const RowContext &c) {
                         const QString endereco = c.text(QStringLiteral("ENDERECO")).trimmed();
                         const QString bairro = c.text(QStringLiteral("BAIRRO")).trimmed();
                         return bairro.isEmpty() ? endereco : endereco + QStringLiteral(" - ") + bairro;
                     })
                     .visibleWhen(longo));
    r.detail.elements.back().wordWrap = true;
    r.detail.elements.back().grows = false;
    // Index of the area just added, 3 here; it has to be taken before the next field is added.
    const size_t longoIdx = r.detail.elements.size() - 1;
    campo(l.texto, l.topo[3], l.estado - 1, "CIDADE");
    campo(l.estado, l.topo[3], l.cep - 0.5, "ESTADO");
    campo(l.cep, l.topo[3], direita, "CEP");
    r.detail.beforePrint = [longoIdx, longo](const RowContext &ctx, std::vector<Element> &elementos) {
        if (longoIdx >= elementos.size() || !longo(ctx))
            return;
        Element &e = elementos[longoIdx];
        // Measures the joined address and neighbourhood, the same text that is printed.
        const QString texto = e.textFn ? e.textFn(ctx) : e.text;
        // The largest type whose lines fit the area, down to 5 points.
        while (e.font.pointSize > 5
               && report::wrapText(texto, e.font, e.rect.width()).size() * report::lineHeightMm(e.font)
                      > e.rect.height() + 1e-6)
            e.font.pointSize -= 0.5;
    };
    return r;
}

// ---------------------------------------------------------------------------------------------
ConfigPendular configTelos() { return {24, 83, 100, 2, 0}; }
ConfigPendular configOutro() { return {24, 59, 83, 0, 18}; }

int linhasPendular(double margemSuperiorMm)
{
    // The 0.1 is the bottom margin set in relatorioPendular. With a top margin of 0, 296.9 / 34.7
    // = 8.56 gives 8 rows; with 20, 276.9 / 34.7 = 7.98 gives 7. The 1e-9 keeps an exact multiple
    // from losing a row to rounding.
    const double util = 297.0 - margemSuperiorMm - 0.1;
    return util < ALTURA_PENDULAR - 1e-6 ? 0 : int(std::floor(util / ALTURA_PENDULAR + 1e-9));
}

int correcaoColunaPendular(int coluna)
{
    switch (coluna) {
    case 0: return 5;
    case 3: return -3;
    default: return 0;
    }
}

Report relatorioPendular(const ConfigPendular &c)
{
    Report r;
    r.page = PageSetup::a4(QPageLayout::Portrait);
    // Side margins of 16 and 10 mm leave 184 mm of the A4 width, exactly four columns of 46.
    r.page.margins(c.margemSuperior, 0.1, 16, 10);
    r.columns.count = COLUNAS_PENDULAR;
    r.columns.widthMm = LARGURA_PENDULAR;
    r.columns.down = true;
    r.detail.heightMm = ALTURA_PENDULAR;

    // Designed positions in points of 1/96 inch, as the sheet was measured.
    const Font tahoma = fonte("Tahoma", 9);
    const Font courier = fonte("Courier New", 7, true);
    // A name too wide for one line is printed smaller and, at the smallest
    // size, on two lines: whole, never cut.
    const double alturaNome = 16;
    r.detail.add(Element::data({px96ToMm(8), 0, px96ToMm(145), px96ToMm(alturaNome)}, QStringLiteral("NOME"))
                     .withFont(tahoma)
                     .wrapped(false)
                     .shrinkToFit(5));
    for (int i = 0; i < CAIXAS_PENDULAR; ++i) {
        Element letra = Element::label({px96ToMm(8 + 12 * i), 0, px96ToMm(8), px96ToMm(16)}, QString())
                            .withFont(courier)
                            .rotated(90)
                            .aligned(Qt::AlignCenter);
        if (i < LETRAS_PENDULAR)
            letra.computed([i](const RowContext &ctx) {
                // Letters are characters as read, not UTF-16 halves or loose accents.
                const QList<uint> nome =
                    ctx.text(QStringLiteral("NOME")).normalized(QString::NormalizationForm_C).toUcs4();
                if (i >= nome.size())
                    return QString();
                const char32_t c = nome.at(i);
                const QString letra = QString::fromUcs4(&c, 1);
                return letra.trimmed().isEmpty() ? QString() : letra;
            });
        r.detail.add(std::move(letra));
    }
    // Must stay the last element: beforePrint tells the second name line from the letter boxes by
    // its position.
    r.detail.add(Element::data({px96ToMm(8), 0, px96ToMm(145), px96ToMm(alturaNome)}, QStringLiteral("NOME"))
                     .withFont(tahoma)
                     .wrapped(false)
                     .shrinkToFit(5));

    // Has to match the rows the report lays in a column, since a label's row is worked out from
    // it; 0 is raised to 1.
    const int linhas = std::max(1, linhasPendular(c.margemSuperior));
    r.detail.beforePrint = [c, linhas](const RowContext &ctx, std::vector<Element> &els) {
        // Everything follows from the label's place on the page: its column
        // and its row in the column (the last three rows stand lower).
        const int linha = ctx.labelOnPage - 1 - ctx.column * linhas;
        const int desce = linha >= linhas - 3 ? 8 : 3;
        const double dx = px96ToMm(c.esquerda + correcaoColunaPendular(ctx.column));
        const double topos[3] = {px96ToMm(c.linha1 + desce), px96ToMm(c.linha2 + desce), px96ToMm(c.linha3 + desce)};
        for (size_t i = 0; i < els.size(); ++i) {
            const double topo = i == 0 ? topos[0] : i + 1 == els.size() ? topos[2] : topos[1];
            els[i].rect.moveTo(els[i].rect.left() + dx, topo);
        }
    };
    return r;
}

} // namespace rh::etiquetas
