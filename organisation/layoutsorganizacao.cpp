/*
 * Builds the descriptions of two printed lists, a landscape one of head terms and a portrait one
 * of function holders, by adding positioned elements to the page, group and detail bands of a
 * Report. Both take their content width and the height of the page heading from molduraA4 and put
 * their own headings below that height. In the heads list, values are measured first, column
 * widths are fixed next, and captions and fields are then placed from the same widths, so a change
 * to the sizing moves both together. The other list uses fixed widths and a group heading. The
 * small text helpers turn nulls into blanks, both when measuring and when printing.
 */
#include "organisation/layoutsorganizacao.h"

#include "data/relatorios/moldura.h"

#include <QDate>
#include <QDateTime>

#include "platform/report/measure.h"

#include <algorithm>
#include <iterator>

namespace rh::organizacao {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

QString textoData(const QVariant &v)
{
    // A missing date prints as a blank cell.
    if (v.isNull() || !v.isValid())
        return {};
    // Columns may arrive as a plain date or with a time. The time part is dropped, and a value
    // that converts to neither gives an invalid date, whose text is empty.
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// One column of the heads list. The table below fills it by position, so the order of these fields
// must match the order of the values there.
struct Coluna
{
    const char *titulo;
    // Field name, read as Latin-1 and so kept to plain ASCII. The captions carry accents and go
    // through s() as UTF-8.
    const char *campo;
    Qt::Alignment alinhamento;
    bool data;
    bool elastica;      // wraps and takes what the page has to spare
    const char *tipico; // sized for when no rows are measured
};

// Repeated blanks give no empty words, so every word measured has some text.
QStringList palavras(const QString &t) { return t.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

report::Report relatorioChefias(report::RowSource *medir)
{
    report::Report r;
    // Must come first: the width and the heading height read next are taken from what it sets in
    // the report.
    molduraA4(r, QPageLayout::Landscape);
    const double w = r.page.contentWidthMm();
    double y = r.pageHeader.heightMm + 1;
    r.pageHeader.add(Element::label({0, y, w, 6}, s("RELAÇÃO DE CHEFIAS"))
                         .withFont(Font::sans(11, true))
                         .aligned(Qt::AlignHCenter));
    y += 7;
    // Left to right order on the page. Only the name and the function are elastic; the last text
    // of each entry is used only when no row source is given.
    const Coluna colunas[] = {
        {"Nome do Servidor", "NOMESERVIDOR", Qt::AlignLeft, false, true, "MARIA APARECIDA DOS SANTOS OLIVEIRA"},
        {"Matrícula", "NUMMATRIC", Qt::AlignLeft, false, false, "9999999"},
        {"Função", "DENOMINACAO", Qt::AlignLeft, false, true,
         "COORDENADOR(A) - COORDENAÇÃO - PESQUISA E EXTENSÃO"},
        {"CD/FG", "CODFUNCAO", Qt::AlignHCenter, false, false, "CD-99"},
        {"Nº Portaria de Entrada", "NUMPORTARIA", Qt::AlignLeft, false, false, "9999/2020-GR"},
        {"Data da Portaria", "DATAPORTARIA", Qt::AlignLeft, true, false, "00/00/0000"},
        {"Nº Portaria de Saída", "NUMPORTARIASAIDA", Qt::AlignLeft, false, false, "9999/2020-GR"},
        {"Data da Portaria", "DATAPORTARIASAIDA", Qt::AlignLeft, true, false, "00/00/0000"},
        {"Chefia ativa", "SITUACAO_CHEFIA", Qt::AlignHCenter, false, false, "NÃO"},
        {"Data da Inclusão", "DATAINCLUSAO", Qt::AlignLeft, true, false, "00/00/0000"},
        {"Data da Exclusão", "DATAEXCLUSAO", Qt::AlignLeft, true, false, "00/00/0000"},
    };
    const int n = int(std::size(colunas));
    const Font cab = Font::sans(7, true);
    const Font det = Font::sans(7);
    const double folga = 1.4; // blank inside a column, both sides together

    // The widest value of each column and its widest word, over the rows (or typical texts).
    QList<double> maior(n, 0), palavra(n, 0);
    // Keeps two maxima per column: the whole value, for a one-line fit, and the widest single
    // word, below which a wrapped column cannot go. Both use the detail font, so a change of the
    // printed font must go through `det`.
    auto mede = [&](int i, const QString &v) {
        if (v.isEmpty())
            return;
        maior[i] = std::max(maior[i], report::textWidthMm(v, det));
        for (const QString &p : palavras(v))
            palavra[i] = std::max(palavra[i], report::textWidthMm(p, det));
    };
    // Reads the source to its end, and nothing here rewinds it. A source without rows leaves the
    // maxima at zero, so the widths then come from the captions and the 10 mm floor of the elastic
    // columns.
    if (medir) {
        report::Row row;
        while (medir->fetch(row))
            for (int i = 0; i < n; ++i) {
                const QVariant v = row.value(QString::fromLatin1(colunas[i].campo));
                mede(i, colunas[i].data ? textoData(v) : texto(v).trimmed());
            }
    } else {
        for (int i = 0; i < n; ++i)
            mede(i, s(colunas[i].tipico));
    }
    // Captions wrap at their words (two lines at most) in the heading.
    QList<double> largura(n, 0);
    double fixas = 0, naturalElasticas = 0;
    for (int i = 0; i < n; ++i) {
        // The narrowest width that holds the caption in two lines.
        const QStringList pc = palavras(s(colunas[i].titulo));
        // Starts from the caption on one line, then tries each break between words; the wider half
        // decides what a break costs, and the cheapest break wins. "Nº Portaria de Entrada" has
        // three possible breaks, while a caption of one word keeps its full width.
        double cap = report::textWidthMm(pc.join(QLatin1Char(' ')), cab);
        for (int k = 1; k < pc.size(); ++k)
            cap = std::min(cap, std::max(report::textWidthMm(pc.mid(0, k).join(QLatin1Char(' ')), cab),
                                         report::textWidthMm(pc.mid(k).join(QLatin1Char(' ')), cab)));
        if (!colunas[i].elastica) {
            // A caption needing 12 mm over values up to 15 mm gives 15 + 1.4 + 0.2 = 16.6 mm.
            largura[i] = std::max(cap, maior[i]) + folga + 0.2; // what the wrap may lose to rounding
            fixas += largura[i];
        } else {
            largura[i] = std::max({cap, palavra[i], 10.0}) + folga + 0.2; // at least its widest word
            // Sum of what the elastic columns would take on one line, used as the divisor when
            // sharing the rest. It cannot be zero, as each of them adds at least 11.6 mm.
            naturalElasticas += std::max(largura[i], maior[i] + folga);
        }
    }
    // The names and functions share what the short columns leave, in proportion to what
    // they need on one line, never below their widest word.
    const double resto = std::max(0.0, w - fixas);
    double minimos = 0;
    for (int i = 0; i < n; ++i)
        if (colunas[i].elastica)
            minimos += largura[i];
    // When the short columns leave less than the minimums, nothing is shared out and the elastic
    // columns keep their minimum widths.
    if (resto >= minimos) {
        for (int i = 0; i < n; ++i)
            if (colunas[i].elastica) {
                const double natural = std::max(largura[i], maior[i] + folga);
                // With 120 mm to share and needs of 50 and 100 mm on one line, the columns get 40
                // and 80 mm.
                largura[i] = std::max(largura[i], resto * natural / naturalElasticas);
            }
        // What rounding leaves goes to the last elastic column.
        double soma = 0;
        for (double l : largura)
            soma += l;
        for (int i = n - 1; i >= 0; --i)
            if (colunas[i].elastica) {
                // Makes the widths add up to exactly `w`, so the last column ends where the
                // horizontal rules end.
                largura[i] += w - soma;
                break;
            }
    }

    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    r.detail.heightMm = 4.2;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        const Coluna &c = colunas[i];
        const double cw = largura[i];
        r.pageHeader.add(Element::label({x + folga / 2, y + 0.5, cw - folga, 7}, s(c.titulo))
                             .withFont(cab)
                             .aligned(c.alinhamento | Qt::AlignVCenter)
                             .wrapped(false));
        // Half of the blank goes on each side: a column of 16.6 mm starting at 0 gets a box of
        // 15.2 mm at 0.7, which leaves a 15 mm value its 0.2 mm of slack. The caption above uses
        // the same left edge and width.
        const QRectF caixa{x + folga / 2, 0.3, cw - folga, 3.6};
        Element e = c.elastica ? Element::memo(caixa, QString::fromLatin1(c.campo))
                               : Element::data(caixa, QString::fromLatin1(c.campo));
        e.withFont(det).aligned(c.alinhamento | Qt::AlignTop);
        // The same conversions as in the measuring pass, so the widths were taken from the text
        // that is printed.
        e.formatted(c.data ? textoData : texto);
        r.detail.add(e);
        x += cw;
    }
    y += 8;
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    // Set last, once `y` has passed the captions and the lower rule: the heading grows by 1 + 7 +
    // 8 + 1 = 17 mm over the height molduraA4 left.
    r.pageHeader.heightMm = y + 1;
    return r;
}

report::Report relatorioServidoresFuncoes(bool hierarquia)
{
    report::Report r;
    molduraA4(r, QPageLayout::Portrait);
    const double w = r.page.contentWidthMm();
    double y = r.pageHeader.heightMm;
    r.pageHeader.add(Element::label({0, y, w, 5}, s("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"))
                         .withFont(Font::sans(9, true))
                         .aligned(Qt::AlignHCenter));
    r.pageHeader.heightMm = y + 7;

    // Columns: outline (hierarchy only), denomination, CD, holder, ordinance.
    const double xDenominacao = hierarquia ? 15.6 : 1.9;
    // Fixed widths are taken off from the right edge and the denomination gets what is left. With
    // 190 mm of content, the ordinance starts at 156, the holder at 94 and the CD at 80; the
    // denomination has 77.1 mm, or 63.4 mm when the outline column is printed.
    const double wPortaria = 34, wTitular = 62, wCd = 14;
    const double xPortaria = w - wPortaria;
    const double xTitular = xPortaria - wTitular;
    const double xCd = xTitular - wCd;
    const double wDenominacao = xCd - xDenominacao - 1;

    report::Group &g = r.addGroup(s("UNIDADEESCOLAR"));
    g.newPage = true;
    g.repeatHeader = true;
    // Has to cover the lower rule at 18.3 mm; lines added to this heading need it raised.
    g.header.heightMm = 19;
    g.header.add(Element::label({0, 0.5, w, 5.5}, s("RELAÇÃO DE SERVIDORES DETENTORES DE FUNÇÃO"))
                     .withFont(Font::sans(11, true))
                     .aligned(Qt::AlignHCenter));
    g.header.add(Element::data({0, 6.5, w, 5}, s("UNIDADEESCOLAR"))
                     .withFont(Font::sans(10, true))
                     .aligned(Qt::AlignHCenter));
    const Font cab = Font::sans(8, true);
    g.header.add(Element::line({0, 12.5}, {w, 12.5}, 0.2));
    if (hierarquia)
        g.header.add(Element::label({0.5, 13.2, xDenominacao - 1, 4.5}, s("Nível")).withFont(cab));
    g.header.add(Element::label({xDenominacao, 13.2, wDenominacao, 4.5}, s("Denominação do Cargo / Função")).withFont(cab));
    g.header.add(Element::label({xCd, 13.2, wCd, 4.5}, s("CD")).withFont(cab).aligned(Qt::AlignHCenter));
    g.header.add(Element::label({xTitular + 1, 13.2, wTitular - 1, 4.5}, s("Titular do Cargo / Função")).withFont(cab));
    g.header.add(Element::label({xPortaria, 13.2, wPortaria, 4.5}, s("Portaria Nº")).withFont(cab).aligned(Qt::AlignHCenter));
    g.header.add(Element::line({0, 18.3}, {w, 18.3}, 0.2));

    const Font det = Font::sans(8);
    // Room for two lines of 4 mm starting at 0.5 and 4.5, since the ordinance prints its number
    // above its date.
    r.detail.heightMm = 9;
    if (hierarquia)
        r.detail.add(Element::data({0.5, 0.5, xDenominacao - 1, 4}, s("NIVEL")).withFont(det).shrinkToFit(5.5).formatted(texto));
    r.detail.add(Element::memo({xDenominacao, 0.5, wDenominacao, 4}, s("DENOMINACAO")).withFont(det));
    r.detail.add(Element::data({xCd, 0.5, wCd, 4}, s("CODFUNCAO")).withFont(det).aligned(Qt::AlignHCenter).formatted(texto));
    r.detail.add(Element::memo({xTitular + 1, 0.5, wTitular - 1, 4}, s("NOMESERVIDOR")).withFont(det));
    r.detail.add(Element::label({xPortaria, 0.5, wPortaria, 4}, QString())
                     .withFont(det)
                     .aligned(Qt::AlignHCenter)
                     .shrinkToFit(5.5)
                     .computed([](const report::RowContext &c) {
                         const QString n = texto(c.value(s("NUMPORTARIA")));
                         return n.isEmpty() ? QString() : n + s(", de");
                     }));
    r.detail.add(Element::data({xPortaria, 4.5, wPortaria, 4}, s("DATAPORTARIA"))
                     .withFont(det)
                     .aligned(Qt::AlignHCenter)
                     .formatted(textoData));
    return r;
}

} // namespace rh::organizacao
