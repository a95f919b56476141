/*
 * Builds the layouts of four kinds of staff report over rows that arrive already ordered. Each
 * builder calls cabecalho first, because that sets up the page whose width the rest reads, then
 * carries a running y in millimetres down the page header and fixes the header height once its
 * last line is placed. One list of columns feeds both legendas and valores, which walk it the same
 * way, so captions and values share their x positions. Group levels are counted from 0 in the
 * order the groups are added, and level -1 stands for the whole report.
 */
#include "reports/layoutscatalogo2.h"

#include "data/relatorios/moldura.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"

namespace rh::catalogo {

using report::Element;
using report::Font;

namespace {

// Captions and field names are written as UTF-8 literals and decoded here, so the accented letters
// survive.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

const Font fonteTitulo = Font::sans(11, true);
const Font fonteLegenda = Font::sans(7, true);
const Font fonteValor = Font::sans(7);
const Font fonteGrupo = Font::sans(8, true);
const Font fonteTotal = Font::sans(8, true);

// Smallest sizes before a value wraps or a caption stops shrinking.
constexpr double pisoValor = 5.5;
constexpr double pisoLegenda = 4.5;
// Blank kept on each side of a text inside its column.
constexpr double folga = 0.6;
constexpr double alturaLinha = 3.4;

// A value in a box: smaller when long and, still too long, wrapped (the band grows).
Element valor(const QRectF &r, const QString &campo, const Font &fonte = fonteValor)
{
    // The text goes through textoLista, so date columns print as dates. A caller that wants
    // another text calls formatted again on the result, as cargaHoraria does for the campus in
    // capitals.
    return Element::data(r, campo).withFont(fonte).shrinkToFit(pisoValor).wrapped(true).formatted(listas::textoLista);
}

// A caption followed, one blank apart, by a value that takes the rest up to `ate`;
// returns the value's box.
QRectF rotuloEValor(report::Band &b, double x, double y, double ate, const QString &rotulo, const Font &fonte)
{
    // A caption written with its trailing blank keeps it as the gap.
    const double w = report::textWidthMm(rotulo, fonte) + 0.3;
    b.add(Element::label({x, y, w, 4.5}, rotulo).withFont(fonte));
    // "Total: " already carries its blank inside w, so the value starts right at x + w; "Pág.:"
    // has none, so the width of one blank in the same font is added.
    const double xv = x + w + (rotulo.endsWith(u' ') ? 0.0 : report::textWidthMm(s(" "), fonte));
    // The box is at least 2 mm wide even when the caption leaves no room, so in that case it can
    // end beyond `ate`.
    return QRectF(xv, y, std::max(2.0, ate - xv), 4.5);
}

// Adds up QTD over the rows of group `nivel`: 0 is the first group added, 1 the one nested in it,
// and -1 the whole report.
Element soma(const QRectF &r, int nivel, Qt::Alignment a = Qt::AlignRight)
{
    return Element::sum(r, s("QTD"), nivel).withFont(fonteTotal).aligned(a);
}

// Counts rows instead of adding QTD, with the same level numbers as soma.
Element contagem(const QRectF &r, int nivel, const Font &fonte = fonteTotal)
{
    return Element::count(r, nivel).withFont(fonte);
}

// A rule across the band.
void fio(report::Band &b, double largura, double y)
{
    b.add(Element::line({0, y}, {largura, y}, 0.2));
}

} // namespace

// ---------------------------------------------------------------------------------------------
double cabecalho(report::Report &r, QPageLayout::Orientation o, bool comFaxUrl, const QString &titulo)
{
    // The frame goes in before anything else. Dropping FAX_URL removes the last element of the
    // header band, so the title may be added only after that step, or the title itself would be
    // removed.
    molduraA4(r, o);
    // The frame's last heading line is FAX_URL.
    if (!comFaxUrl)
        r.pageHeader.elements.pop_back();
    rodape(r);
    const double largura = r.page.contentWidthMm();
    const double y = r.pageHeader.heightMm + 1;
    r.pageHeader.add(
        Element::label({0, y, largura, 6}, titulo).withFont(fonteTitulo).aligned(Qt::AlignHCenter).shrinkToFit(7));
    // The next line starts 1 mm below the 6 mm title. The band's height is still the frame's own
    // here, so the caller must set pageHeader.heightMm after placing its last header line.
    return y + 7;
}

// Works in two passes: the first measures what all the pairs need side by side, the second places
// them on one line or stacked.
double linhasFiltro(report::Band &b, double largura, double y, const TextosFiltro &f, bool comCategoria)
{
    const Font rotulo = Font::sans(8, true);
    const Font valorF = Font::sans(8);
    QList<QPair<QString, QString>> pares;
    if (comCategoria)
        pares << qMakePair(s("Categoria:"), f.categoria);
    pares << qMakePair(s("Situação:"), f.situacao) << qMakePair(s("Sexo:"), f.sexo);
    const double entre = 4;
    double precisa = 0;
    for (const auto &[r, t] : pares)
        precisa += report::textWidthMm(r, rotulo) + 1.5 + report::textWidthMm(t, valorF) + 0.5 + entre;
    // `precisa` holds a gap after each pair, the last included, so one gap is taken off again.
    // Pairs of 60, 40 and 30 mm give 142 with their gaps; 138 is then compared with the width.
    const bool umaLinha = precisa - entre <= largura;
    double x = 0;
    for (const auto &[r, t] : pares) {
        // On one line a box ends just past its own text, so the next pair can start 4 mm further
        // on. Stacked, it runs to the right edge, and a text still too long shrinks down to 6
        // points.
        const double fimTexto =
            umaLinha ? x + report::textWidthMm(r, rotulo) + 1.5 + report::textWidthMm(t, valorF) + 0.6 : largura;
        const QRectF caixa = rotuloEValor(b, x, y, fimTexto, r, rotulo);
        b.add(Element::label(caixa, t).withFont(valorF).shrinkToFit(6));
        if (umaLinha)
            x = caixa.right() + entre;
        else
            y += 4.5;
    }
    // Stacked pairs have already moved y below the last of them, while a single line has not moved
    // it at all. From y = 40, one line returns 45.5 and three stacked lines return 40 + 13.5 + 1 =
    // 54.5.
    return y + (umaLinha ? 5.5 : 1);
}

double legendas(report::Band &b, double largura, double y, const QList<Coluna> &colunas)
{
    double x = 0;
    for (const Coluna &c : colunas) {
        // A width of 0 takes the rest of the line, so it belongs to the last column only: after it
        // x stands at the right edge and nothing is left to share. Widths 90, 70 and 0 on a 190 mm
        // line give the last column 30 mm.
        const double w = c.largura > 0 ? c.largura : largura - x;
        if (!c.titulo.isEmpty())
            b.add(Element::label({x + folga, y, w - 2 * folga, 4}, c.titulo)
                      .withFont(fonteLegenda)
                      .shrinkToFit(pisoLegenda)
                      .aligned(c.alinhamento));
        x += w;
    }
    return y + 4;
}

// Repeats the walk of legendas with the same widths and the same blank on each side. A change to
// how x advances in one of them has to be made in the other, or the values leave their captions.
void valores(report::Band &b, double largura, double y, const QList<Coluna> &colunas, int nivelContagem, double pontos)
{
    const Font fonte = Font::sans(pontos);
    double x = 0;
    for (const Coluna &c : colunas) {
        const double w = c.largura > 0 ? c.largura : largura - x;
        const QRectF r(x + folga, y, w - 2 * folga, alturaLinha);
        // The count is tested before the field, since a counting column has no field and would
        // otherwise be taken for an empty spacer.
        if (c.tipo == Coluna::Tipo::Contagem)
            b.add(contagem(r, nivelContagem, fonte).aligned(c.alinhamento));
        else if (!c.campo.isEmpty())
            b.add(valor(r, c.campo, fonte).aligned(c.alinhamento));
        x += w;
    }
}

void rodape(report::Report &r)
{
    const double largura = r.page.contentWidthMm();
    const Font f = Font::sans(8);
    // Starts from an empty band, so nothing the frame may have put in the footer is printed along
    // with these elements.
    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    const QRectF pagina = rotuloEValor(r.pageFooter, 0, 1.5, 30, s("Pág.:"), f);
    r.pageFooter.add(Element::system(pagina, report::SysVar::PageNumber).withFont(f));
    const QRectF data = rotuloEValor(r.pageFooter, largura - 30, 1.5, largura, s("Data:"), f);
    r.pageFooter.add(Element::system(data, report::SysVar::Date).withFont(f).aligned(Qt::AlignRight));
}

// ---------------------------------------------------------------------------------------------
namespace {
const QString TITULO_ESCOLARIDADE = QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS POR ESCOLARIDADE");
} // namespace

// Expects rows already totalled per level and campus, with the rows of a level next to each other,
// since a change of ESCOLARIDADE closes the group.
report::Report escolaridadeResumido(const TextosFiltro &f)
{
    report::Report r;
    double y = cabecalho(r, QPageLayout::Portrait, false, TITULO_ESCOLARIDADE);
    const double largura = r.page.contentWidthMm();
    // The first column has a caption but no field: the level is printed once in the group header,
    // and the rows below leave that place blank.
    const QList<Coluna> colunas{{s("Escolaridade"), {}, 90},
                                {s("Unidade"), s("UNIDADE"), 70},
                                {s("Quantidade"), s("QTD"), 0, Coluna::Tipo::Dado, Qt::AlignRight}};
    y = linhasFiltro(r.pageHeader, largura, y, f);
    fio(r.pageHeader, largura, y);
    y = legendas(r.pageHeader, largura, y + 0.5, colunas);
    fio(r.pageHeader, largura, y + 0.5);
    r.pageHeader.heightMm = y + 1.5;

    report::Group &g = r.addGroup(s("ESCOLARIDADE"));
    g.keepTogether = true;
    g.header.heightMm = 5.5;
    g.header.add(valor({folga, 1, 160 - 2 * folga, 4.5}, s("ESCOLARIDADE"), fonteGrupo));
    r.detail.heightMm = alturaLinha + 1;
    // Nothing counts in these columns; the -1 is passed only to reach the last argument, the 8
    // point size.
    valores(r.detail, largura, 0.4, colunas, -1, 8);
    g.footer.heightMm = 7;
    fio(g.footer, largura, 0.5);
    const QRectF nivel = rotuloEValor(g.footer, folga, 1.5, 160, s("Total do grupo: "), fonteTotal);
    g.footer.add(valor(nivel, s("ESCOLARIDADE"), fonteTotal));
    // 160 is the sum of the first two widths, 90 + 70, so the total stands under "Quantidade".
    // Changing either width means changing the 160 here, in the group header and in the summary.
    g.footer.add(soma({160, 1.5, largura - 160 - folga, 4.5}, 0));

    r.summary.heightMm = 8;
    fio(r.summary, largura, 1);
    r.summary.add(Element::label({folga, 2.5, 60, 4.5}, s("TOTAL GERAL")).withFont(fonteTotal));
    r.summary.add(soma({160, 2.5, largura - 160 - folga, 4.5}, -1));
    return r;
}

report::Report escolaridadeDetalhado(bool todasUnidades)
{
    report::Report r;
    double y = cabecalho(r, QPageLayout::Landscape, false, TITULO_ESCOLARIDADE);
    const double largura = r.page.contentWidthMm();
    // Sized for the longest texts of their columns: 40-letter names, "DEDICAÇÃO
    // EXCLUSIVA", 40-letter levels, 15-letter sector codes.
    QList<Coluna> colunas{{{}, {}, 11, Coluna::Tipo::Contagem, Qt::AlignRight},
                          {s("Nome do Servidor"), s("NOME"), 78},
                          {s("Reg.Trabalho"), s("CARGAHORARIA"), 33},
                          {s("Matrícula"), s("NUMMATRIC"), 18},
                          {s("Escolaridade"), s("ESCOLARIDADE"), 62},
                          {s("Lotação"), s("IDENTSETOR"), 30},
                          {s("Unidade"), s("UNIDADE"), 0}};
    r.detail.heightMm = alturaLinha + 0.6;
    // For a single campus selection the captions belong to the page header and the campus stays as
    // the last column of each row.
    if (!todasUnidades) {
        fio(r.pageHeader, largura, y);
        y = legendas(r.pageHeader, largura, y + 0.5, colunas);
        fio(r.pageHeader, largura, y + 0.5);
        r.pageHeader.heightMm = y + 1.5;
        valores(r.detail, largura, 0.3, colunas);
    } else {
        // With a group per campus the page header ends below the title, because the captions move
        // into the group header.
        r.pageHeader.heightMm = y;
        // The campus is named in the group header, so its column goes. It is the one of width 0;
        // the six left are fixed and add up to 232 mm, so they keep their places.
        colunas.removeLast();
        report::Group &g = r.addGroup(s("UNIDADE"));
        // The captions live in this header, so without repeating it a campus that runs onto
        // another page would continue there with no captions.
        g.repeatHeader = true;
        const QRectF un = rotuloEValor(g.header, 0, 1.5, largura, s("Unidade:"), Font::sans(9, true));
        g.header.add(valor(un, s("UNIDADE"), Font::sans(9, true)));
        fio(g.header, largura, 6.5);
        const double yl = legendas(g.header, largura, 7, colunas);
        fio(g.header, largura, yl + 0.5);
        g.header.heightMm = yl + 1.5;
        // The row number counts at the default level -1, so it runs on from one campus to the
        // next, while the footer's count at level 0 covers its own campus.
        valores(r.detail, largura, 0.3, colunas);
        g.footer.heightMm = 7;
        fio(g.footer, largura, 0.5);
        const QRectF total = rotuloEValor(g.footer, folga, 1.5, 70, s("TOTAL POR UNIDADE:"), fonteTotal);
        g.footer.add(contagem(total, 0));
        const QRectF un2 = rotuloEValor(g.footer, 70, 1.5, largura, s("Unidade:"), fonteTotal);
        g.footer.add(valor(un2, s("UNIDADE"), fonteTotal));
    }
    r.summary.heightMm = 8;
    fio(r.summary, largura, 1);
    const QRectF total = rotuloEValor(r.summary, folga, 2.5, 90, s("TOTAL DE REGISTROS: "), fonteTotal);
    r.summary.add(contagem(total, -1));
    return r;
}

// Two nested groups, campus and then category. The rows must come ordered by both, or the same
// campus or category would be closed and opened again with partial totals.
report::Report cargaHoraria(const TextosFiltro &f)
{
    report::Report r;
    double y = cabecalho(r, QPageLayout::Portrait, true, s("RELATÓRIO DE FUNCIONÁRIOS POR  CARGA HORÁRIA"));
    const double largura = r.page.contentWidthMm();
    const double recuo = 16;
    const QList<Coluna> colunas{{{}, {}, recuo},
                                {s("Carga Horária"), s("CARGAHORARIA"), 110},
                                {s("Quantidade"), s("QTD"), 0, Coluna::Tipo::Dado, Qt::AlignRight}};
    y = linhasFiltro(r.pageHeader, largura, y, f, false);
    fio(r.pageHeader, largura, y);
    y = legendas(r.pageHeader, largura, y + 0.5, colunas);
    fio(r.pageHeader, largura, y + 0.5);
    r.pageHeader.heightMm = y + 1.5;
    // Right edge of the workload column, 16 + 110 = 126 mm. All three totals start here, under
    // "Quantidade".
    const double xTotal = recuo + 110;

    report::Group &un = r.addGroup(s("UNIDADE"));
    un.keepTogether = true;
    un.header.heightMm = 6.5;
    const QRectF nome = rotuloEValor(un.header, folga, 1.5, largura, s("Unidade:"), Font::sans(9, true));
    un.header.add(valor(nome, s("UNIDADE"), Font::sans(9, true)).formatted(report::fmt::upper()));
    un.footer.heightMm = 8;
    fio(un.footer, largura, 0.5);
    // Only the caption is wanted, so the returned box is dropped; the sum has its own box at
    // xTotal.
    rotuloEValor(un.footer, folga, 1.5, xTotal, s("TOTAL POR UNIDADE:"), fonteTotal);
    un.footer.add(soma({xTotal, 1.5, largura - xTotal - folga, 4.5}, 0));

    // Added after the campus group, which makes it level 1, the level its footer's sum uses.
    // Swapping the two addGroup calls would swap the totals.
    report::Group &cat = r.addGroup(s("CATEGORIASERVIDOR"));
    cat.keepTogether = true;
    cat.header.heightMm = 5;
    const QRectF c = rotuloEValor(cat.header, 6, 0.5, largura, s("Categoria:"), fonteGrupo);
    cat.header.add(valor(c, s("CATEGORIASERVIDOR"), fonteGrupo));
    cat.footer.heightMm = 6;
    fio(cat.footer, largura, 0.5);
    const QRectF tc = rotuloEValor(cat.footer, recuo, 1, xTotal, s("Total: "), fonteTotal);
    cat.footer.add(valor(tc, s("CATEGORIASERVIDOR"), fonteTotal));
    cat.footer.add(soma({xTotal, 1, largura - xTotal - folga, 4.5}, 1));

    r.detail.heightMm = alturaLinha + 1;
    valores(r.detail, largura, 0.4, colunas, -1, 8);

    r.summary.heightMm = 9;
    r.summary.add(Element::line({0, 1}, {largura, 1}, 0.4));
    r.summary.add(Element::label({folga, 2.5, 60, 4.5}, s("TOTAL GERAL:")).withFont(fonteTotal));
    r.summary.add(soma({xTotal, 2.5, largura - xTotal - folga, 4.5}, -1));
    return r;
}

report::Report formacao(const TextosFiltro &f)
{
    report::Report r;
    double y = cabecalho(r, QPageLayout::Landscape, true, s("RELATÓRIO DE FORMAÇÕES"));
    const double largura = r.page.contentWidthMm();
    // Captions of two lines of columns; the third line of a record has none.
    const QList<Coluna> linha1{{s("MATRÍCULA"), s("NUMMATRIC"), 18},
                               {s("NOME DO SERVIDOR"), s("NOME"), 56},
                               {s("ESCOLARIDADE"), s("ESCOLARIDADE"), 42},
                               {s("INSTITUIÇÃO CADASTRADA?"), s("INSTITUICAO_CADASTRADA"), 33},
                               {s("TP.INSTITUI ÇÃO CADASTR"), s("TIPO_INSTITUICAO_CADASTRADA"), 33},
                               {s("NOME INSTITUIÇÃO"), s("NOME_INSTITUICAO"), 72},
                               {s("SIGLA"), s("SIGLA_INSTITUICAO"), 0}};
    // The fixed widths add up to 254 mm on the first line and 256 mm on this one; the last column
    // of each gets only what remains, so widening another column narrows it.
    const QList<Coluna> linha2{{s("CIDADE"), s("CIDADE"), 40},
                               {s("UF"), s("SIGLAESTADO"), 8},
                               {s("CODMEC"), s("CODMEC"), 15},
                               {s("RECONHECIDO?"), s("RECONHECIDO_CAPES"), 22},
                               {s("ÁREA CA-  DASTRADA?"), s("AREA_CADASTRADA"), 29},
                               {s("DESCRIÇÃO ÁREA"), s("DES_AREA"), 72},
                               {s("CÓD. ÁREA"), s("CODIGOAREA"), 20},
                               {s("DT.INÍCIO TITULAÇ."), s("DT_INICIOTITULACAO"), 25},
                               {s("DT.TÉRM. TITULAÇÃO"), s("DT_TERMINOTITULACAO"), 25},
                               {s("DT.OBTEN. TITULAÇ."), s("DT_OBTENCAOTITULACAO"), 0}};
    const QList<Coluna> linha3{{{}, s("NOMESETOR"), 124}, {{}, s("UNIDADE"), 60}, {{}, s("CARGAHORARIA"), 0}};
    y = linhasFiltro(r.pageHeader, largura, y, f);
    fio(r.pageHeader, largura, y);
    y = legendas(r.pageHeader, largura, y + 0.5, linha1);
    // Starts at the bottom of the first caption line with no gap, so the two lines read as one
    // block between the rules.
    y = legendas(r.pageHeader, largura, y, linha2);
    fio(r.pageHeader, largura, y + 0.5);
    r.pageHeader.heightMm = y + 1.5;

    valores(r.detail, largura, 0.4, linha1);
    // The lines of a record are 3.7 mm apart: they start at 0.4, 4.1 and 7.8 mm, which puts the
    // closing rule at 11.9 and the band's end at 12.4.
    valores(r.detail, largura, 0.4 + alturaLinha + 0.3, linha2);
    valores(r.detail, largura, 0.4 + 2 * (alturaLinha + 0.3), linha3);
    const double fim = 0.4 + 3 * (alturaLinha + 0.3) + 0.4;
    // A dotted-looking thin rule between records, moved down with the record.
    r.detail.add(Element::line({0, fim}, {largura, fim}, 0.1).withColor(Qt::gray));
    r.detail.heightMm = fim + 0.5;
    return r;
}

report::Report dependentes(const TextosFiltro &f)
{
    report::Report r;
    double y = cabecalho(r, QPageLayout::Portrait, true, s("RELATÓRIO DE DEPENDENTES"));
    const double largura = r.page.contentWidthMm();
    const double recuo = 8;
    const QList<Coluna> colunas{{{}, {}, recuo},
                                {s("NOME DO DEPENDENTE"), s("NOMEDEPENDENTE"), 90},
                                {s("DT.NASC."), s("DATANASCIMENTO"), 25},
                                {s("DEP.IR"), s("DEPIMPOSTORENDA"), 16},
                                {s("GRAU"), s("GRAU"), 0}};
    y = linhasFiltro(r.pageHeader, largura, y, f);
    fio(r.pageHeader, largura, y);
    y = legendas(r.pageHeader, largura, y + 0.5, colunas);
    fio(r.pageHeader, largura, y + 0.5);
    r.pageHeader.heightMm = y + 1.5;

    // Groups by registration number rather than by name, so two holders with the same name, one
    // after the other, keep separate headings.
    report::Group &g = r.addGroup(s("NUMMATRIC"));
    g.keepTogether = true;
    g.header.heightMm = 6;
    const QRectF nome = rotuloEValor(g.header, folga, 1.2, 120, s("Servidor:"), fonteGrupo);
    g.header.add(valor(nome, s("NOME"), fonteGrupo));
    // The three pairs share one line and end at 120 mm, 168 mm and the right edge. Each starts 1
    // mm after the limit of the one before, and a long value shrinks or wraps inside its own box.
    const QRectF mat = rotuloEValor(g.header, 121, 1.2, 168, s("Matrícula:"), fonteGrupo);
    g.header.add(valor(mat, s("NUMMATRIC"), fonteGrupo));
    const QRectF idade = rotuloEValor(g.header, 169, 1.2, largura, s("Idade:"), fonteGrupo);
    g.header.add(valor(idade, s("IDADE"), fonteGrupo));
    g.footer.heightMm = 1.5;
    fio(g.footer, largura, 0.7);

    r.detail.heightMm = alturaLinha + 1;
    valores(r.detail, largura, 0.4, colunas, -1, 8);
    return r;
}

} // namespace rh::catalogo
