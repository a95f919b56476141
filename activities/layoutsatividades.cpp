/*
 * Builds report layouts for activities and the hours worked in them, plus the standard wording of
 * the declaration and the reading of a typed date. The layouts hold no rows: they name the fields
 * to print and leave small functions that format a value or look up a total for the row at hand.
 * Totals are summed beforehand by Totais::de and shared with the layouts that print them, so they
 * must come from the same rows the report prints. The declaration takes its opening as HTML with
 * placeholders and fills them in anew for each servant.
 */
#include "activities/layoutsatividades.h"

#include "data/dataset.h"
#include "data/relatorios/moldura.h"
#include "platform/report/measure.h"
#include "platform/richtext/placeholders.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace rh::atividades {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Null and unreadable values both count as zero, so a sum over many rows never has to stop at one
// of them.
Decimal decimal(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Decimal::deInteiro(0);
    return Decimal::deVariant(v).value_or(Decimal::deInteiro(0));
}

// Null prints as nothing rather than as a zero. A value that cannot be read as a decimal is shown
// as it came, so it stays visible on paper.
QString textoDecimal(const QVariant &v, int casas)
{
    if (v.isNull() || !v.isValid())
        return {};
    const auto d = Decimal::deVariant(v);
    return d ? d->textoBr(casas) : v.toString();
}

QString textoData(const QVariant &v)
{
    if (v.isNull())
        return {};
    // A date column may arrive as a plain date or with a time; the time is dropped. An invalid
    // date ends as empty text, because QDate gives an empty string for it.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// A field of the row; nothing for NULL (a typed null number would read "0").
QString texto(const report::RowContext &c, const char *campo)
{
    const QVariant v = c.value(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

const Font fTitulo = Font::sans(11, true);
const Font fRotulo = Font::sans(8, true);
const Font fTexto = Font::sans(8);
const Font fColuna = Font::sans(7, true);
const Font fDetalhe = Font::sans(7);

} // namespace

// Adds up hours and amounts in one pass, per servant and overall. Two rows of one servant with 10
// and 5 hours and a third of another with 4 give 15, 4 and a grand total of 19. With no rows the
// grand total stays at the zero set here and the map stays empty.
Totais Totais::de(const DataSet &linhas)
{
    Totais t;
    t.geral = {Decimal::deInteiro(0), Decimal::deInteiro(0)};
    for (int r = 0; r < linhas.recordCount(); ++r) {
        const Decimal h = decimal(linhas.value(r, QStringLiteral("QTDEHORAS")));
        // Rows without a VALOR column are accepted and add zero, so the same totals can serve a
        // report that shows hours alone.
        const Decimal v = linhas.hasField(QStringLiteral("VALOR")) ? decimal(linhas.value(r, QStringLiteral("VALOR")))
                                                                    : Decimal::deInteiro(0);
        // The map creates the entry at a servant's first row. The key is the text of NUMMATRIC,
        // and the layouts must look totals up by that same text.
        Soma &soma = t.porServidor[linhas.value(r, QStringLiteral("NUMMATRIC")).toString()];
        soma.horas += h;
        soma.valor += v;
        t.geral.horas += h;
        t.geral.valor += v;
    }
    return t;
}

// The totals must not be null: the summary reads them while the layout is being built. The footers
// read them later, so they keep their own share of the pointer and the totals live as long as the
// report does.
report::Report relatorioAtividadesDesenvolvidas(const TextosFiltro &filtro, std::shared_ptr<const Totais> totais)
{
    report::Report r;
    molduraA4(r, QPageLayout::Landscape);
    const double w = r.page.contentWidthMm();
    // The frame has already given the page header a height; the title starts 1 mm below it, and
    // the height is set again once the last heading line is placed.
    double y = r.pageHeader.heightMm + 1;
    r.pageHeader.add(Element::label({0, y, w, 6}, s("RELATÓRIO DE ATIVIDADES DESENVOLVIDAS"))
                         .withFont(fTitulo)
                         .aligned(Qt::AlignHCenter));
    y += 7;
    const double terco = w / 3;
    const QList<QPair<QString, QString>> pares{
        {s("Categoria:"), filtro.categoria}, {s("Situacao: "), filtro.situacao}, {s("Sexo:"), filtro.sexo}};
    double x = 0;
    for (const auto &[rotulo, texto] : pares) {
        // The label is measured so that its value starts right after it. The value takes what is
        // left of its third of the page, less 1 mm that keeps it apart from the next pair.
        const double wr = report::textWidthMm(rotulo, fRotulo) + 1;
        r.pageHeader.add(Element::label({x, y, wr, 4}, rotulo).withFont(fRotulo));
        r.pageHeader.add(Element::label({x + wr + 1, y, terco - wr - 2, 4}, texto).withFont(fTexto));
        x += terco;
    }
    y += 5;
    struct Col
    {
        QString titulo;
        QString campo;
        double largura;
        Qt::Alignment al = Qt::AlignLeft;
    };
    // An empty field name marks the running row number. A width of 0 means the rest of the line,
    // so that column has to stay last: the others take 248 mm, and a content width of 270 mm would
    // leave 22 for DATA.
    const QList<Col> cols{{s("ORDEM"), QString(), 14, Qt::AlignRight},
                          {s("PAGAMENTO DE CURSO/CONCURSO"), s("DESCRATIVIDADE"), 100},
                          {s("EDITAL Nº"), s("NREDITAL"), 34},
                          {s("PROCESSO Nº"), s("NRPROCESSO"), 48},
                          {s("QTDE HORAS"), s("QTDEHORAS"), 22, Qt::AlignRight},
                          {s("VALOR"), s("VALOR"), 30, Qt::AlignRight},
                          {s("DATA"), s("DATA"), 0, Qt::AlignHCenter}};
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    r.detail.heightMm = 4.5;
    x = 0;
    // Left edges of the two summed columns, noted while the columns are laid out so that the
    // totals below line up with them even if widths change. With the present widths they are 196
    // and 218 mm.
    double xHoras = 0, xValor = 0;
    for (const Col &c : cols) {
        const double cw = c.largura > 0 ? c.largura : w - x;
        r.pageHeader.add(Element::label({x + 1, y + 0.5, cw - 2, 4}, c.titulo).withFont(fColuna).aligned(c.al));
        // Same left edge and width as the heading above it, 1 mm inside the column on either side.
        const QRectF rd(x + 1, 0.3, cw - 2, 4);
        if (c.campo.isEmpty()) {
            r.detail.add(Element::count(rd, -1).withFont(fDetalhe).aligned(c.al));
        } else {
            Element e = Element::data(rd, c.campo).withFont(fDetalhe).aligned(c.al);
            if (c.campo == QLatin1String("VALOR"))
                e.formatted([](const QVariant &v) { return textoDecimal(v, 2); });
            else if (c.campo == QLatin1String("QTDEHORAS"))
                e.formatted([](const QVariant &v) { return textoDecimal(v, 0); });
            else if (c.campo == QLatin1String("DATA"))
                e.formatted(textoData);
            r.detail.add(e);
        }
        if (c.campo == QLatin1String("QTDEHORAS"))
            xHoras = x;
        if (c.campo == QLatin1String("VALOR"))
            xValor = x;
        x += cw;
    }
    y += 5;
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    r.pageHeader.heightMm = y + 1;

    report::Group &g = r.addGroup(s("NUMMATRIC"));
    g.keepHeaderWithDetail = true;
    g.header.heightMm = 6;
    g.header.add(Element::data({1, 1, w / 2, 4.5}, s("NOME")).withFont(Font::sans(8, true)));
    g.header.add(Element::data({w / 2, 1, 40, 4.5}, s("NUMMATRIC")).withFont(Font::sans(8)));
    // Finds the totals of the current row's servant without adding an entry. The pointer refers
    // into the shared map, which the captured totals keep alive; it is null when the servant is
    // not there, and the footer then stays blank.
    auto somaDe = [totais](const report::RowContext &c) -> const Totais::Soma * {
        auto it = totais->porServidor.constFind(c.text(QStringLiteral("NUMMATRIC")));
        return it == totais->porServidor.constEnd() ? nullptr : &*it;
    };
    g.footer.heightMm = 6;
    g.footer.add(Element::line({xHoras, 0.5}, {w, 0.5}, 0.2));
    // Ends 2 mm before the hours column: 60 mm to the left of it, 58 wide.
    g.footer.add(Element::label({xHoras - 60, 1, 58, 4}, s("TOTAL DO SERVIDOR")).withFont(fColuna).aligned(Qt::AlignRight));
    g.footer.add(Element::label({xHoras + 1, 1, 20, 4}, QString()).withFont(fColuna).aligned(Qt::AlignRight).computed(
        [somaDe](const report::RowContext &c) {
            const auto *t = somaDe(c);
            return t ? t->horas.textoBr(0) : QString();
        }));
    g.footer.add(Element::label({xValor + 1, 1, 28, 4}, QString()).withFont(fColuna).aligned(Qt::AlignRight).computed(
        [somaDe](const report::RowContext &c) {
            const auto *t = somaDe(c);
            return t ? t->valor.textoBr(2) : QString();
        }));
    r.addGroup(s("NOME"));

    r.summary.heightMm = 8;
    r.summary.add(Element::line({0, 1}, {w, 1}, 0.4));
    r.summary.add(Element::label({xHoras - 60, 2, 58, 4.5}, s("TOTAL GERAL")).withFont(fRotulo).aligned(Qt::AlignRight));
    // The grand total is already known here, so it is plain text; the servants' totals have to be
    // computed at print time because they depend on the row.
    r.summary.add(Element::label({xHoras + 1, 2, 20, 4.5}, totais->geral.horas.textoBr(0))
                      .withFont(fRotulo)
                      .aligned(Qt::AlignRight));
    r.summary.add(Element::label({xValor + 1, 2, 28, 4.5}, totais->geral.valor.textoBr(2))
                      .withFont(fRotulo)
                      .aligned(Qt::AlignRight));
    return r;
}

// Lists servants and their hours under each process number. It prints no sums and therefore takes
// no totals.
report::Report relatorioProcessosAtividades()
{
    report::Report r;
    molduraA4(r, QPageLayout::Portrait);
    const double w = r.page.contentWidthMm();
    double y = r.pageHeader.heightMm + 1;
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    r.pageHeader.add(Element::label({4, y + 0.5, 120, 4}, s("Nome")).withFont(fColuna));
    r.pageHeader.add(Element::label({130, y + 0.5, 30, 4}, s("Matrícula")).withFont(fColuna));
    r.pageHeader.add(Element::label({w - 32, y + 0.5, 30, 4}, s("Qtd.Horas")).withFont(fColuna).aligned(Qt::AlignRight));
    y += 5;
    r.pageHeader.add(Element::line({0, y}, {w, y}, 0.2));
    r.pageHeader.heightMm = y + 1;

    report::Group &g = r.addGroup(s("NRPROCESSO"));
    g.header.heightMm = 6;
    const double wr = report::textWidthMm(s("Nr. Processo:"), fRotulo) + 1;
    g.header.add(Element::label({0, 1, wr, 4.5}, s("Nr. Processo:")).withFont(fRotulo));
    g.header.add(Element::data({wr + 2, 1, 80, 4.5}, s("NRPROCESSO")).withFont(Font::sans(8, true)));
    r.detail.heightMm = 4.5;
    r.detail.add(Element::data({4, 0.3, 124, 4}, s("NOME")).withFont(fDetalhe));
    r.detail.add(Element::data({130, 0.3, 30, 4}, s("NUMMATRIC")).withFont(fDetalhe));
    // Same position and width as the "Qtd.Horas" heading, so the figures align under it on the
    // right.
    r.detail.add(Element::data({w - 32, 0.3, 30, 4}, s("QTDEHORAS"))
                     .withFont(fDetalhe)
                     .aligned(Qt::AlignRight)
                     .formatted([](const QVariant &v) { return textoDecimal(v, 0); }));
    return r;
}

// The wording here must stay the same as in the standard opening text, or the placeholder is
// printed as it stands. The decree's placeholder has no name of its own, so the words before it
// are part of the match and are written back: with 123 it becomes "decreto n° 123".
void preparaCabecalho(QTextDocument &doc, const QString &nome, const QString &matricula, const QString &cargo,
                      const QString &lotacao, const QString &decreto)
{
    // Placeholders match in their exact wording and case, the values are never searched
    // again, and each value takes the format of its placeholder's first character.
    richtext::replacePlaceholders(doc, {{s("<nome do servidor>"), nome},
                                        {s("<nº da matricula>"), matricula},
                                        {s("<cargo>"), cargo},
                                        {s("<lotação do servidor>"), lotacao},
                                        {s("decreto nº < >"), s("decreto n° ") + decreto}});
}

// The outer group is the servant's whole declaration, with the opening text as header and the
// closing text as footer. The inner group holds the table of activities and its total, which
// therefore ends before the closing text begins.
report::Report relatorioDeclaracao(const QString &cabecalhoHtml, const QString &rodapeHtml,
                                   std::shared_ptr<const Totais> totais)
{
    report::Report r;
    molduraA4(r, QPageLayout::Portrait);
    const double w = r.page.contentWidthMm();

    report::Group &g = r.addGroup(s("NUMMATRIC"));
    g.newPage = true;
    g.header.heightMm = 10;
    g.header.add(Element::richText({4, 2, w - 8, 6}, cabecalhoHtml)
                     .document([cabecalhoHtml](QTextDocument &doc, const report::RowContext &c) {
                         // The original HTML is loaded again for each servant, since the previous
                         // replacement used up the placeholders. It must come before the
                         // replacement, which works on the loaded text.
                         doc.setHtml(cabecalhoHtml);
                         preparaCabecalho(doc, texto(c, "NOME"), texto(c, "NUMMATRIC"), texto(c, "DESCRCARGO"),
                                          texto(c, "NOMESETOR"), texto(c, "NRDECRETO"));
                     }));
    g.footer.heightMm = 10;
    g.footer.add(Element::richText({4, 4, w - 8, 6}, rodapeHtml));

    // The rows must carry the field NUMMATRIC2 beside NUMMATRIC for this inner group.
    report::Group &g2 = r.addGroup(s("NUMMATRIC2"));
    g2.keepHeaderWithDetail = true;
    g2.header.heightMm = 8;
    g2.header.add(Element::box({4, 1, w - 8, 6.5}, 0.3));
    g2.header.add(Element::label({6, 2.5, 110, 4.5}, s("ATIVIDADES")).withFont(Font::sans(9, true)));
    g2.header.add(Element::label({118, 2.5, 40, 4.5}, s("INSTITUIÇÃO")).withFont(Font::sans(9, true)));
    g2.header.add(Element::label({w - 48, 2.5, 42, 4.5}, s("HORAS TRABALHADAS"))
                      .withFont(Font::sans(9, true))
                      .aligned(Qt::AlignRight));
    r.detail.heightMm = 5.5;
    r.detail.add(Element::data({6, 0.5, 110, 4.5}, s("DESCRATIVIDADE")).withFont(Font::sans(9)));
    r.detail.add(Element::data({118, 0.5, 40, 4.5}, s("UNIDADE")).withFont(Font::sans(9)));
    r.detail.add(Element::data({w - 48, 0.5, 42, 4.5}, s("QTDEHORAS"))
                     .withFont(Font::sans(9))
                     .aligned(Qt::AlignRight)
                     .formatted([](const QVariant &v) { return textoDecimal(v, 0); }));
    g2.footer.heightMm = 8;
    g2.footer.add(Element::line({4, 0.8}, {w - 4, 0.8}, 0.3));
    g2.footer.add(Element::label({6, 2, 130, 4.5}, s("TOTAL DE HORAS TRABALHADAS NO ANO EM CURSO"))
                      .withFont(Font::sans(9, true)));
    g2.footer.add(Element::label({w - 48, 2, 42, 4.5}, QString())
                      .withFont(Font::sans(9, true))
                      .aligned(Qt::AlignRight)
                      .computed([totais](const report::RowContext &c) {
                          // Looked up by NUMMATRIC, the key under which the totals were summed,
                          // although the group itself runs on NUMMATRIC2.
                          auto it = totais->porServidor.constFind(c.text(QStringLiteral("NUMMATRIC")));
                          return it == totais->porServidor.constEnd() ? QString() : it->horas.textoBr(0);
                      }));
    return r;
}

// Months count from 1, so 3 gives "março"; a number outside 1 to 12 gives empty text.
QString nomeMes(int mes)
{
    static const char *nomes[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

// The angle brackets are escaped so that the HTML reader keeps them as text: "&lt;cargo&gt;"
// becomes "<cargo>" in the document, which is the form preparaCabecalho searches for. Unescaped,
// they would be taken for tags and lost.
QString cabecalhoPadrao()
{
    return s("<html><body style=\"font-family:'Tahoma'; font-size:14pt;\">"
             "<p align=\"center\" style=\"margin:0px;\"><b>DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES</b>"
             "<br><br><br></p>"
             "<p align=\"left\" style=\"margin:0px;\">Pela presente DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES, eu "
             "&lt;nome do servidor&gt;, matricula SIAPE nº &lt;nº da matricula&gt;, ocupante do cargo de &lt;cargo&gt; do quadro Pessoal do "
             "Instituto Varcena, em exercício na (o) &lt;lotação do servidor&gt;, declaro ter participado, no ano em "
             "curso, das seguintes atividades relacionadas a curso, concurso público ou exame vestibular, previstas "
             "no art. 76-A da Lei nº 8.112, de 1990, e no decreto nº &lt; &gt;, de 2007:</p></body></html>");
}

// The date is fixed when this text is made, not when it is printed, and must be valid. The city is
// escaped because it goes into HTML; when it is empty its comma goes too, and the line starts with
// the day.
QString rodapePadrao(const QDate &hoje, const QString &cidade)
{
    return s("<html><body style=\"font-family:'Tahoma'; font-size:14pt;\">"
             "<p align=\"left\" style=\"margin:0px;\">Declaro, sob minha inteira responsabilidade, serem exatas e "
             "verdadeiras as informações aqui prestadas, sob pena de responsabilidades administrativa, civil e penal.<br></p>"
             "<p align=\"center\" style=\"margin:0px;\">") +
           (cidade.isEmpty() ? QString() : cidade.toHtmlEscaped() + QStringLiteral(", ")) +
           QString::number(hoje.day()) + s(" de ") +
           nomeMes(hoje.month()) + s(" de ") + QString::number(hoje.year()) +
           s("<br><br>_____________________________________</p></body></html>");
}

// Blank input and wrong input both return a null date, so the caller must look at valida to tell
// them apart: true for blank, false for wrong. The pointer is written on every path and must not
// be null.
QDate dataDigitada(const QString &texto, bool *valida)
{
    const QString t = texto.trimmed();
    // Blanks and slashes alone count as empty, so an input mask left unfilled, such as "  /  /
    // ", is accepted as no date.
    static const QRegularExpression vazio(QStringLiteral("^[\\s/]*$"));
    if (vazio.match(t).hasMatch()) {
        *valida = true;
        return {};
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) {
        *valida = false;
        return {};
    }
    int ano = m.captured(3).toInt();
    // The number of digits decides, not the value: "24" becomes 2024 and "98" becomes 2098, while
    // "1998" is kept.
    if (m.captured(3).size() == 2)
        ano += 2000;
    // The pattern checks the shape alone; QDate rejects days that do not exist, such as 31/02, and
    // valida then becomes false.
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    *valida = d.isValid();
    return d;
}

} // namespace rh::atividades
