/*
 * Builds two printed lists as report::Report values without reading a single row. Each builder
 * starts from molduraA4, stacks its own headings below the header height that call leaves, and
 * binds detail elements to columns by name. The small formatters at the top are handed to those
 * elements and turn a field's value into text. Positions are absolute and in millimetres, so the
 * headings and the detail line stay aligned because both take their x and width from the same
 * numbers.
 */
#include "organisation/layoutsorganizacao.h"

#include "data/relatorios/moldura.h"

#include <QDate>
#include <QDateTime>

namespace rh::organizacao {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Null and invalid values print as nothing. A QDate is used as it is; other types go through
// toDateTime, which drops the time of day: 5 March 2024 14:30 prints as 05/03/2024.
QString textoData(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The null test comes first because a null number would otherwise turn into "0".
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// One entry describes both the heading and the detail cell of a column, so the two cannot drift
// apart.
struct Coluna
{
    const char *titulo;
    // Read with fromLatin1, unlike the title, which is UTF-8; column names must stay plain ASCII.
    const char *campo;
    // In mm; 0 means the rest of the page width, which works for the last column alone.
    double largura;
    Qt::Alignment alinhamento;
    // Chooses textoData over texto as the formatter.
    bool data;
};

} // namespace

report::Report relatorioChefias()
{
    report::Report r;
    molduraA4(r, QPageLayout::Landscape);
    const double w = r.page.contentWidthMm();
    // y runs down the page header from the height molduraA4 left, here called h: title at h + 1,
    // upper rule at h + 8, lower rule at h + 16.
    double y = r.pageHeader.heightMm + 1;
    r.pageHeader.add(Element::label({0, y, w, 6}, s("RELAÇÃO DE CHEFIAS"))
                         .withFont(Font::sans(11, true))
                         .aligned(Qt::AlignHCenter));
    y += 7;
    // The ten fixed widths add up to 252 mm, so the last column starts there and gets w - 252.
    // Widening one of them narrows "Data da Exclusão" by the same amount.
    const Coluna colunas[] = {
        {"Nome do Servidor", "NOMESERVIDOR", 58, Qt::AlignLeft, false},
        {"Matrícula", "NUMMATRIC", 17, Qt::AlignLeft, false},
        {"Função", "DENOMINACAO", 52, Qt::AlignLeft, false},
        {"CD/FG", "CODFUNCAO", 12, Qt::AlignHCenter, false},
        {"Nº Portaria de Entrada", "NUMPORTARIA", 22, Qt::AlignLeft, false},
        {"Data da Portaria", "DATAPORTARIA", 18, Qt::AlignLeft, true},
        {"Nº Portaria de Saída", "NUMPORTARIASAIDA", 22, Qt::AlignLeft, false},
        {"Data da Portaria", "DATAPORTARIASAIDA", 18, Qt::AlignLeft, true},
        {"Chefia ativa", "SITUACAO_CHEFIA", 15, Qt::AlignHCenter, false},
        {"Data da Inclusão", "DATAINCLUSAO", 18, Qt::AlignLeft, true},
        {"Data da Exclusão", "DATAEXCLUSAO", 0, Qt::AlignLeft, true},
    };
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    const Font cab = Font::sans(7, true);
    const Font det = Font::sans(7);
    r.detail.heightMm = 4.2;
    double x = 0;
    for (const Coluna &c : colunas) {
        // x still holds the sum of the columns already placed, so w - x is what remains.
        const double cw = c.largura > 0 ? c.largura : w - x;
        r.pageHeader.add(Element::label({x + 0.5, y + 0.5, cw - 1, 7}, s(c.titulo))
                             .withFont(cab)
                             .aligned(c.alinhamento | Qt::AlignVCenter)
                             .wrapped(false));
        // Same x and width as the heading above it: 0.5 mm of air on each side, hence cw - 1.
        Element e = Element::data({x + 0.5, 0.3, cw - 1, 3.8}, QString::fromLatin1(c.campo))
                        .withFont(det)
                        .aligned(c.alinhamento)
                        .shrinkToFit(5.5);
        if (c.data)
            e.formatted(textoData);
        else
            e.formatted(texto);
        r.detail.add(e);
        x += cw;
    }
    y += 8;
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    // The height is set after y has passed the last rule, leaving 1 mm between that rule and the
    // first detail line.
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
    // The columns are placed from the right edge and the denomination takes what is left. With w =
    // 190: ordinance at 156, holder at 94, CD at 80, and a denomination 77.1 mm wide, or 63.4 mm
    // with the outline column.
    const double wPortaria = 34, wTitular = 62, wCd = 14;
    const double xPortaria = w - wPortaria;
    const double xTitular = xPortaria - wTitular;
    const double xCd = xTitular - wCd;
    const double wDenominacao = xCd - xDenominacao - 1;

    // The column headings sit in the group header, not in the page header, because they belong
    // under the campus name; repeatHeader is set so that a campus running over several pages keeps
    // them.
    report::Group &g = r.addGroup(s("UNIDADEESCOLAR"));
    g.newPage = true;
    g.repeatHeader = true;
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
    // Room for two 4 mm lines, at 0.5 and at 4.5: the ordinance number above and its date below.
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
                         // The number "123" prints as "123, de" and the date follows on the line
                         // below. Without a number the text is empty, so no lone ", de" appears.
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
