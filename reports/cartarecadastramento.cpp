/*
 * Builds the re-registration letters for retirees or pensioners, and the small panel where their
 * period is typed. The panel turns its controls into a Periodo and checks it; the same Periodo
 * then feeds the SQL month filter and the letter's text. The text is laid out once and measured,
 * the page layout reserves a box of that height at the top of each letter, the rows are rendered,
 * and the reserved boxes are finally swapped for the shared text. Measuring therefore has to come
 * before the layout, and swapping after the rendering. The addresses, telephones and signatory
 * come from the settings, and a blank one shortens the letter instead of stopping it.
 */
#include "reports/cartarecadastramento.h"
#include "reports/configuracaofaltante.h"

#include "data/binder.h"
#include "data/relatorios/moldura.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"
#include "platform/settings/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace rh::recadastramento {

using report::Element;
using report::Font;

namespace {

// The literals hold accented Portuguese text in UTF-8. Read as Latin-1, each accented letter would
// become two characters.
QString s(const char *t) { return QString::fromUtf8(t); }

const Font fonteLegenda = Font::sans(6.5, true);
const Font fonteValor = Font::sans(8);
// The height must hold both lines of a box: the caption runs from 0.4 to 3.4 mm and the value from
// 3.3 to 7.3 mm, inside 7.5.
constexpr double alturaCaixaMm = 7.5;
constexpr double alturaLinhaDependenteMm = 5;
// Colour that marks, in the laid-out pages, the place of the shared body.
const QColor marcaCorpo(1, 2, 3, 0);

// Text of a column in the current row. Dates and date-times both go through the date formatter, so
// a birth date looks the same whichever type the driver delivers; other values take the report's
// default text.
QString campo(const report::RowContext &ctx, const QString &c)
{
    static const report::fmt::Formatter data = report::fmt::date();
    const QVariant v = ctx.value(c);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return data(v);
    return report::fmt::defaultText(v);
}

// One captioned box of a form line. An automatic width (0) belongs on the last box of a line,
// because it uses up all the space that is left.
struct Caixa
{
    const char *legenda;
    QString coluna;        // empty: blank box
    double largura;        // 0: the rest of the line
    QString coluna2 = {};  // printed after the first, separated by " / "
};

// Adds a line of adjoining boxes to the band, from x0 and `largura` mm wide, and returns the y
// just below it, so that calls can be chained. With widths 45, 30 and 0, the third box starts at
// x0 + 75 and is `largura` - 75 wide.
double linhaDeCaixas(report::Band &b, double x0, double largura, double y, const QList<Caixa> &caixas)
{
    double x = x0;
    for (const Caixa &c : caixas) {
        const double w = c.largura > 0 ? c.largura : x0 + largura - x;
        b.add(Element::box({x, y, w, alturaCaixaMm}, 0.2));
        b.add(Element::label({x + 0.8, y + 0.4, w - 1.6, 3}, s(c.legenda)).withFont(fonteLegenda));
        if (!c.coluna.isEmpty()) {
            // The names are copied because the lambda runs during rendering, when the list of
            // boxes no longer exists.
            const QString c1 = c.coluna, c2 = c.coluna2;
            b.add(Element::label({x + 0.8, y + 3.3, w - 1.6, 4}, {}).withFont(fonteValor).computed(
                [c1, c2](const report::RowContext &ctx) {
                    const QString a = campo(ctx, c1);
                    const QString b2 = c2.isEmpty() ? QString() : campo(ctx, c2);
                    // The separator appears only when both values are there: two telephones give
                    // "a / b", a single one stands alone, and none leaves the box empty.
                    return a.isEmpty() || b2.isEmpty() ? a + b2 : a + QStringLiteral(" / ") + b2;
                }));
        }
        x += w;
    }
    return y + alturaCaixaMm;
}

// Adds a bold section title and returns the y below it. The label starts 1 mm down and is 4 mm
// high, so the next line of boxes begins right under it, at y + 5.
double titulo(report::Band &b, double largura, double y, const char *texto)
{
    b.add(Element::label({0, y + 1, largura, 4}, s(texto)).withFont(Font::sans(8, true)));
    return y + 5;
}

// The heading: logo and, centred, the ministry, the secretariat, the
// institution and the office's address and fax/web lines.
void cabecalho(report::Report &r, Tipo t)
{
    const double largura = r.page.contentWidthMm();
    report::Band &h = r.pageHeader;
    h.add(elementoLogo(0));
    const bool ap = t == Tipo::Aposentados;
    QList<LinhaCabecalho> linhas{{{}, s("MINISTÉRIO DA EDUCAÇÃO"), Font::sans(9, true), 4.5},
                                 {{}, s("SECRETARIA DE EDUCAÇÃO PROFISSIONAL E TECNOLÓGICA"), Font::sans(9, true), 4.5},
                                 {{}, Settings::value(chave::INSTITUICAO_NOME).toUpper(), Font::sans(9, true), 4.5}};
    // An address or fax line left unset is left out, not printed as a gap.
    for (const char *chave : {ap ? RECAD_ENDERECO_APOSENTADOS : RECAD_ENDERECO_PENSIONISTAS,
                              ap ? RECAD_FAX_SITE_APOSENTADOS : RECAD_FAX_SITE_PENSIONISTAS}) {
        const QString texto = Settings::value(chave).trimmed();
        if (!texto.isEmpty())
            linhas.append({{}, texto, Font::sans(8), 4});
    }
    const double y = adicionaLinhasCabecalho(h, largura, 0, linhas);
    // The logo and the text lines stand side by side, so the taller of the two sets the height.
    // With few address lines the logo would otherwise run into the letter; the 3 mm are the gap
    // below.
    h.heightMm = std::max(y, moldura::logoAlturaMm) + 3;
}

// Describes the whole report for one kind of letter: page header, group header, detail lines and
// group footer. `alturaCorpoMm` must be the measured height of the laid-out text, since everything
// in the group header is placed below it. Retirees are grouped by NUMMATRIC, so a person's
// dependents, one per row, share a letter.
report::Report layout(Tipo t, double alturaCorpoMm)
{
    const bool ap = t == Tipo::Aposentados;
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Portrait, moldura::margemMm);
    cabecalho(r, t);
    const double largura = r.page.contentWidthMm();

    // Header of each letter: the body, the person's boxes, the dependents' heading.
    report::Band &g = r.addGroup(ap ? QStringLiteral("NUMMATRIC")
                                     : QString())
                          .header;
    if (!ap) {
        // A letter per row: the key is the row itself.
        r.groups.back().field.clear();
        // The key holds the values of all the columns, so a difference in any one of them starts a
        // new letter.
        r.groups.back().key = [](const report::Row &row) { return QVariant(row.values()); };
    }
    r.groups.back().newPage = true;
    // Only reserves the space: cartas() finds this box by its colour and puts the text in its
    // rectangle. No other box may use that colour, or it would be replaced too.
    g.add(Element::box({0, 0, largura, alturaCorpoMm}, 0).withColor(marcaCorpo));
    double y = alturaCorpoMm + 2;
    const double foto = 28;
    const double esquerda = largura - foto - 2;
    // Kept so that the photograph's box can span exactly the lines beside it: four lines for
    // retirees (4 x 7.5 = 30 mm), three for pensioners (22.5 mm). Those lines are only `esquerda`
    // wide, which leaves the photograph its 28 mm and a 2 mm gap.
    const double topoFoto = y;
    y = linhaDeCaixas(g, 0, esquerda, y, {{"Nome:", s("NOME"), 0}});
    if (ap)
        y = linhaDeCaixas(g, 0, esquerda, y, {{"Filiação:", s("FILIACAO"), 0}});
    QList<Caixa> linha3{{"Matrícula Siape nº:", s("NUMMATRIC"), 45}};
    if (ap)
        linha3.append({"Tipo Sanguíneo:", s("TIPOSANGUINEO"), 30});
    linha3.append({"Data de nascimento:", s("DTNASC"), 0});
    y = linhaDeCaixas(g, 0, esquerda, y, linha3);
    y = linhaDeCaixas(g, 0, esquerda, y,
                      {{"Sexo:", s("SEXO"), 35}, {"Estado Civil:", s("ESTADOCIVIL"), 50}, {"CPF:", s("CPF"), 0}});
    // The photograph's box beside the first lines.
    g.add(Element::box({largura - foto, topoFoto, foto, y - topoFoto}, 0.2));
    // The label is 4 mm high and starts 2 mm above the middle of the box, which centres it
    // whatever the number of lines beside it.
    g.add(Element::label({largura - foto, topoFoto + (y - topoFoto) / 2 - 2, foto, 4}, s("Foto 3x4"))
              .withFont(fonteValor)
              .aligned(Qt::AlignHCenter | Qt::AlignVCenter));
    QList<Caixa> titulo5{{"Título de Eleitor nº:", s("TITELEITOR"), 45}};
    if (ap)
        titulo5.append({"Cidade de Expedição:", s("CIDADEELEITORAL"), 50});
    titulo5.append({"Zona:", s("ZONAELEITORAL"), 20});
    // For pensioners this is the last box and takes the rest of the line. For retirees the issue
    // date still follows, so the width is fixed: 45 + 50 + 20 + 20 = 135 mm, and the date gets
    // what remains.
    titulo5.append({"Seção:", s("SECAOELEITORAL"), ap ? 20.0 : 0.0});
    if (ap)
        titulo5.append({"Expedido em:", s("DTEMISTITELEITORAL"), 0});
    y = linhaDeCaixas(g, 0, largura, y, titulo5);
    y = linhaDeCaixas(g, 0, largura, y,
                      {{"Carteira de Identidade nº:", s("IDENTIDADE"), 70},
                       {"Órgão Expedidor:", s("ORGAOEMISSOR"), 60},
                       {"Data de expedição:", s("DTEMISSAO"), 0}});
    y = linhaDeCaixas(g, 0, largura, y, {{"Endereço:", s("ENDERECO"), 130}, {"Bairro:", s("BAIRRO"), 0}});
    y = linhaDeCaixas(g, 0, largura, y,
                      {{"Cidade:", s("CIDADE"), 70},
                       {"UF:", s("ESTADO"), 15},
                       {"CEP:", s("CEP"), 30},
                       {"Telefone(s):", s("FONERES"), 0, s("CELULAR")}});
    if (ap)
        y = linhaDeCaixas(g, 0, largura, y,
                          {{"Banco nº:", s("BANCO"), 50}, {"Agência nº:", s("AGENCIA"), 50},
                           {"Conta corrente nº:", s("CONTA"), 0}});
    y = titulo(g, largura, y, "ATUALIZAÇÃO DE ENDEREÇO (Caso se faça necessário):");
    // Boxes without a column get a caption and no value, leaving room to write the new address by
    // hand.
    y = linhaDeCaixas(g, 0, largura, y, {{"Endereço:", {}, 130}, {"Bairro:", {}, 0}});
    y = linhaDeCaixas(g, 0, largura, y, {{"Cidade:", {}, 70}, {"UF:", {}, 15}, {"CEP:", {}, 30}, {"Telefone(s):", {}, 0}});
    // Unlike the blank address boxes above, the two e-mail boxes are filled from the row.
    if (ap)
        y = linhaDeCaixas(g, 0, largura, y,
                          {{"Email no VLM:", s("EMAIL"), largura / 2}, {"Email alternativo:", s("EMAIL_ALTERNATIVO"), 0}});
    y = titulo(g, largura, y, "ATUALIZAÇÃO DE DEPENDENTES:");
    // Dependents' table: heading, then a line per dependent.
    const QList<QPair<QStringList, double>> colunas{{{s("Nome:")}, 95},
                                                    {{s("Parentesco:")}, 35},
                                                    {{s("Data de"), s("nascimento:")}, 30},
                                                    {{s("Dependente"), s("no IR?")}, 0}};
    double x = 0;
    QList<QPair<double, double>> xs;
    for (const auto &[legendas, w0] : colunas) {
        const double w = w0 > 0 ? w0 : largura - x;
        g.add(Element::box({x, y, w, 7}, 0.2));
        for (int i = 0; i < legendas.size(); ++i)
            g.add(Element::label({x + 0.8, y + 0.4 + i * 3, w - 1.6, 3}, legendas.at(i)).withFont(fonteLegenda));
        // The resolved positions and widths are kept for the detail lines, so that their cells
        // stay under the headings. The first three columns take 95 + 35 + 30 = 160 mm and the last
        // one gets the rest.
        xs << qMakePair(x, w);
        x += w;
    }
    g.heightMm = y + 7;

    // A line per dependent (retirees), or four numbered empty lines (pensioners).
    report::Band &d = r.detail;
    const int linhas = ap ? 1 : 4;
    // The band is 5 mm high for a retiree's single dependent line and 20 mm for the four pensioner
    // lines.
    d.heightMm = alturaLinhaDependenteMm * linhas;
    // In the same order as the headings in `colunas`: the cell loop uses one index for both, so a
    // column added or moved in one list must be changed in the other.
    const QStringList campos{s("NOMEDEPENDENTE"), s("GRAUPARENTESCO"), s("DATANASCIMENTO"), s("DEPIMPOSTORENDA")};
    for (int l = 0; l < linhas; ++l) {
        const double yl = l * alturaLinhaDependenteMm;
        for (int c = 0; c < xs.size(); ++c) {
            const auto [xc, w] = xs.at(c);
            d.add(Element::box({xc, yl, w, alturaLinhaDependenteMm}, 0.2));
            if (ap) {
                const QString coluna = campos.at(c);
                d.add(Element::label({xc + 0.8, yl + 0.8, w - 1.6, 3.6}, {}).withFont(fonteValor).computed(
                    [coluna, c](const report::RowContext &ctx) {
                        const QString v = campo(ctx, coluna);
                        // The count numbers the first column's lines.
                        return c == 0 ? QString::number(ctx.count(0)) + QStringLiteral("- ") + v : v;
                    }));
            } else {
                d.add(Element::label({xc + 0.8, yl + 0.8, w - 1.6, 3.6}, QString::number(l + 1) + QStringLiteral("-"))
                          .withFont(fonteValor));
            }
        }
    }

    // The end of each letter.
    report::Band &f = r.groups.back().footer;
    // `yf` is the top of the current footer line and goes 3, 13, 19, 29, 35; the band then ends at
    // 39 mm. Ruled lines lie 3.8 mm below it and their captions 4.3 mm, just under the rule.
    double yf = 3;
    f.add(Element::label({0, yf, 30, 4}, s("Local e Data:")).withFont(fonteValor));
    f.add(Element::line({22, yf + 3.8}, {95, yf + 3.8}, 0.2));
    f.add(Element::line({105, yf + 3.8}, {largura, yf + 3.8}, 0.2));
    f.add(Element::label({105, yf + 4.3, largura - 105, 3.5},
                         ap ? s("Assinatura do aposentado ou Representante Legal")
                            : s("Assinatura do aposentado/pensionista ou Representante Legal"))
              .withFont(Font::sans(7))
              .aligned(Qt::AlignHCenter));
    yf += 10;
    f.add(Element::label({0, yf, largura, 4}, s("DADOS DA ATUALIZAÇÃO:")).withFont(Font::sans(8, true)));
    yf += 6;
    f.add(Element::label({0, yf, 30, 4}, s("Recebido no(a):")).withFont(fonteValor));
    f.add(Element::line({25, yf + 3.8}, {95, yf + 3.8}, 0.2));
    f.add(Element::label({25, yf + 4.3, 70, 3.5}, s("(Nome do Órgão)")).withFont(Font::sans(7)).aligned(Qt::AlignHCenter));
    f.add(Element::label({105, yf, 10, 4}, s("Por:")).withFont(fonteValor));
    f.add(Element::line({113, yf + 3.8}, {largura, yf + 3.8}, 0.2));
    f.add(Element::label({113, yf + 4.3, largura - 113, 3.5}, s("(Assinatura/carimbo do(a) servidor(a))"))
              .withFont(Font::sans(7))
              .aligned(Qt::AlignHCenter));
    yf += 10;
    f.add(Element::label({0, yf, largura, 4}, s("Em, _______ / _______ / _______.")).withFont(fonteValor));
    yf += 6;
    f.add(Element::label({0, yf, largura, 4},
                         s("* Para a inclusão de novos dependentes, anexar cópia do R.G. ou Certidão de Nascimento."))
              .withFont(Font::sans(7, true)));
    f.heightMm = yf + 4;
    return r;
}

} // namespace

// Pairs each setting the letter reads for this kind with what the reader will notice when it is
// blank. The texts describe what cabecalho() and corpoCarta() do, so a change in how they treat a
// blank value has to be made here too.
QList<QPair<QString, QString>> configuracoesUsadas(Tipo t)
{
    const bool ap = t == Tipo::Aposentados;
    auto nome = [](const char *c) { return QString::fromLatin1(c); };
    return {{nome(ap ? RECAD_ENDERECO_APOSENTADOS : RECAD_ENDERECO_PENSIONISTAS),
             s("o cabeçalho sai sem a linha do endereço.")},
            {nome(ap ? RECAD_FAX_SITE_APOSENTADOS : RECAD_FAX_SITE_PENSIONISTAS),
             s("o cabeçalho sai sem a linha do fax e do sítio.")},
            {nome(ap ? RECAD_TELEFONES_APOSENTADOS : RECAD_TELEFONES_PENSIONISTAS),
             s("a carta sai sem os números de telefone.")},
            {nome(RECAD_SIGNATARIO), s("a carta sai com uma linha em branco para a assinatura.")}};
}

// Month names in calendar order. Both the combo boxes and the letter's text rely on January being
// at index 0, that is, on month number minus one.
QStringList meses()
{
    return {s("Janeiro"), s("Fevereiro"), s("Março"),    s("Abril"),   s("Maio"),     s("Junho"),
            s("Julho"),   s("Agosto"),    s("Setembro"), s("Outubro"), s("Novembro"), s("Dezembro")};
}

// Checks the months first, then the two dates, and returns the first failure with the number of
// the control at fault: 0 for the months, 1 and 2 for the dates. An empty message means that
// everything passed. Equal months are accepted, but a range cannot cross the new year: November to
// February (11 to 2) is refused.
Falha verifica(const Periodo &p)
{
    if (p.mesAte < p.mesDe)
        return {s("Período de Aniversário está inválido!"), 0};
    // A date must convert without error and also give a real value, so a field that converts to
    // null is refused as well.
    auto valida = [](const QString &t) {
        bool ok = true;
        const QVariant v = Binder::valorDeData(t, &ok);
        return ok && !v.isNull() && v.toDate().isValid();
    };
    if (!valida(p.dataDe))
        return {s("Data Inicial do Recadastramento está inválido!"), 1};
    if (!valida(p.dataAte))
        return {s("Data Final do Recadastramento está inválido!"), 2};
    return {};
}

// SQL condition on the birth month, both ends included: months 3 to 5 give "BETWEEN 3 AND 5". The
// numbers are held within 1 to 12, so an unselected combo box, which yields 0, counts as January.
QString condicaoMes(const Periodo &p, const QString &colunaNascimento)
{
    return QStringLiteral("EXTRACT(MONTH FROM %1) BETWEEN %2 AND %3")
        .arg(colunaNascimento)
        .arg(std::clamp(p.mesDe, 1, 12))
        .arg(std::clamp(p.mesAte, 1, 12));
}

// Writes the letter's text with the formats set piece by piece. The width comes from the same page
// setup and margin as in layout(); if they differed, the measured height would not match the space
// reserved on the page.
std::shared_ptr<QTextDocument> corpoCarta(Tipo t, const Periodo &p)
{
    const bool ap = t == Tipo::Aposentados;
    const double largura = report::PageSetup::a4(QPageLayout::Portrait, moldura::margemMm).contentWidthMm();
    auto doc = report::newDocument(Font{QStringLiteral("Tahoma"), 10, false, false, false}, largura);
    QTextCursor c(doc.get());
    // Each piece in the style in force when it is written: Tahoma 10.
    auto estilo = [](bool negrito, bool sublinhado) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Tahoma")});
        f.setFontPointSize(10);
        f.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
        f.setFontUnderline(sublinhado);
        return f;
    };
    const QTextCharFormat regular = estilo(false, false), negrito = estilo(true, false),
                          negritoSublinhado = estilo(true, true), sublinhado = estilo(false, true);
    QTextBlockFormat esquerda;
    esquerda.setAlignment(Qt::AlignLeft);
    c.setBlockFormat(esquerda);
    c.setBlockCharFormat(regular);
    // Starts a new paragraph that keeps the current alignment but goes back to regular characters,
    // so bold or underline does not carry over.
    auto quebra = [&] { c.insertBlock(c.blockFormat(), regular); };
    // Looked up below with value(), which gives an empty string for an index out of range. Month 3
    // reads index 2, "Março".
    const QStringList nomes = meses();
    // 1
    c.insertText(ap ? s("Prezado(a) Aposentado(a),") : s("Prezado(a) Pensionista,"), regular);
    quebra();
    // 2
    c.insertText(s("     Informamos a Vossa Senhoria que, conforme disposto no Decreto nº 7.141/2010, o qual trata da "
                   "atualização cadastral de servidores ")
                     + s("aposentados e beneficiários de pensão da União, esta Diretoria de Desenvolvimento de Recursos "
                         "Humanos (DDRH) realizará o recadastramento ")
                     + s("referente ao ano de "),
                 regular);
    // 3: the year of the first date as typed
    c.insertText(p.dataDe.mid(6, 4), negrito);
    // 4
    c.insertText(s(", para os "), regular);
    c.insertText(s("aniversariantes "), negrito);
    c.insertText(s("dos meses "), regular);
    // 5
    c.insertText(s(" de ") + nomes.value(p.mesDe - 1) + s(" até ") + nomes.value(p.mesAte - 1) + s(", no período de ")
                     + p.dataDe + s(" a ") + p.dataAte,
                 negrito);
    // 6
    c.insertText(s(". Para tanto, "), regular);
    c.insertText(s("solicitamos seu comparecimento"), negritoSublinhado);
    c.insertText(s(", ou de seu representante legal, a esta DDRH, munido deste formulário devidamente preenchido e da "
                   "documentação comprobatória"),
                 sublinhado);
    // 7
    c.insertText(s(". Esclarecemos, por oportuno que, em Varcena, o recadastramento também poderá ser feito nos Campi. "
                   "Quanto aos ")
                     + s("residentes em outros Estados, estes poderão recadastrar-se nos Institutos Federais do seu "
                         "Estado, nas Representações do MEC, nas Universidades Federais, ")
                     + s("ou ainda, em qualquer órgão da Administração Federal. Cabe lembrar que o não recadastramento "
                         "acarretará, automaticamente, a suspensão dos proventos."),
                 regular);
    quebra();
    // 8
    const QString telefones = Settings::value(ap ? RECAD_TELEFONES_APOSENTADOS : RECAD_TELEFONES_PENSIONISTAS).trimmed();
    // Without telephones the whole clause ", pelos números" is dropped and the sentence still ends
    // with its full stop.
    c.insertText(s("     Para maiores informações, contactar a Diretoria de Desenvolvimento de Recursos Humanos")
                     + (telefones.isEmpty() ? QString() : s(", pelos números ") + telefones) + s("."),
                 regular);
    quebra();
    // 9: the closing, centred
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    // Centres the empty paragraph just opened; the next break copies that alignment. The closing
    // therefore starts after one blank line, and all its lines are centred.
    c.setBlockFormat(centro);
    quebra();
    c.insertText(s("Atenciosamente,"), regular);
    quebra();
    const QString signatario = Settings::value(RECAD_SIGNATARIO).trimmed();
    c.insertText(signatario.isEmpty() ? linhaAssinatura() : signatario, regular);
    quebra();
    c.insertText(ap ? s("Diretoria de Desenvolvimento de Recursos Humanos")
                    : s("Diretora de Desenvolvimento de Recursos Humanos"),
                 regular);
    quebra();
    // Laid out again now that the text is complete, because cartas() measures the height right
    // afterwards.
    report::relayout(*doc, largura);
    return doc;
}

// Renders all the letters. The text holds nothing personal, so one document serves every page and
// only the boxes around it change from letter to letter.
report::RenderedDocument cartas(Tipo t, const Periodo &p, report::RowSource &linhas)
{
    const std::shared_ptr<QTextDocument> corpo = corpoCarta(t, p);
    const double altura = report::documentHeightMm(*corpo);
    const report::Report r = layout(t, altura);

    // With no row, one letter with every personal field empty.
    class UmaLinhaVazia : public report::RowSource
    {
    public:
        // Only a reference to the caller's source is kept, so that source must live until render()
        // has finished.
        explicit UmaLinhaVazia(report::RowSource &fonte) : m_fonte(fonte) {}
        bool fetch(report::Row &row) override
        {
            if (m_fonte.fetch(row)) {
                m_algum = true;
                return true;
            }
            // The blank row is given only when the source ended without delivering any row, and
            // only once; otherwise this is the normal end of the data.
            if (m_algum || m_vazia)
                return false;
            m_vazia = true;
            // The row carries a single null column, NUMMATRIC, the one retirees are grouped by.
            row = report::Row(std::make_shared<report::FieldIndex>(QStringList{QStringLiteral("NUMMATRIC")}),
                              QVariantList{QVariant()});
            return true;
        }

    private:
        report::RowSource &m_fonte;
        bool m_algum = false, m_vazia = false;
    } fonte(linhas);

    report::RenderedDocument doc = r.render(fonte);
    // Every letter shows the one laid-out body.
    const QString texto = corpo->toPlainText();
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        // Changes are made on a copy of the page and reach the document only through replace(),
        // which is skipped for pages without a marked box, such as one holding only the rest of a
        // long list of dependents.
        report::Page pagina = doc.pages.at(i);
        bool mudou = false;
        for (report::Item &item : pagina.items)
            if (const auto *b = std::get_if<report::BoxItem>(&item); b && b->color == marcaCorpo) {
                // `b` points inside `item`, so its rectangle has to be read before the item is
                // overwritten. The right-hand side is built completely first, which ensures that.
                item = report::RichTextItem{b->rect, corpo, 0, texto};
                mudou = true;
            }
        if (mudou)
            doc.pages.replace(i, pagina);
    }
    return doc;
}

PainelPeriodos::PainelPeriodos(QWidget *parent) : QWidget(parent)
{
    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto *aniversario = new QGroupBox(s("Período de Aniversário (Mês)"));
    auto *ga = new QGridLayout(aniversario);
    cbMesDe = new QComboBox;
    cbMesAte = new QComboBox;
    for (QComboBox *cb : {cbMesDe, cbMesAte}) {
        // Distinct object names let the controls be found by name.
        cb->setObjectName(cb == cbMesDe ? s("cbMesDe") : s("cbMesAte"));
        cb->addItems(meses());
        cb->setCurrentIndex(0);
    }
    ga->addWidget(new QLabel(s("De:")), 0, 0);
    ga->addWidget(cbMesDe, 0, 1);
    ga->addWidget(new QLabel(s("Até:")), 0, 2);
    ga->addWidget(cbMesAte, 0, 3);
    auto *recad = new QGroupBox(s("Período de Recadastramento"));
    auto *gr = new QGridLayout(recad);
    edDataDe = new QLineEdit;
    edDataAte = new QLineEdit;
    for (QLineEdit *ed : {edDataDe, edDataAte}) {
        ed->setObjectName(ed == edDataDe ? s("edDataDe") : s("edDataAte"));
        // The mask keeps the slashes in place, so a full date such as 24/05/2010 has its year at
        // position 6, where corpoCarta() reads it. Blanks are dropped from text(), so an untouched
        // field reads "//" and not an empty string.
        ed->setInputMask(s("99/99/9999; "));
        ed->setFixedWidth(90);
    }
    gr->addWidget(new QLabel(s("De:")), 0, 0);
    gr->addWidget(edDataDe, 0, 1);
    gr->addWidget(new QLabel(s("Até:")), 0, 2);
    gr->addWidget(edDataAte, 0, 3);
    raiz->addWidget(aniversario);
    raiz->addWidget(recad);
}

// Combo indexes start at 0 and months at 1, hence the + 1. The dates are passed on as typed;
// verifica() is what checks them.
Periodo PainelPeriodos::periodo() const
{
    return {cbMesDe->currentIndex() + 1, cbMesAte->currentIndex() + 1, edDataDe->text(), edDataAte->text()};
}

// Call before using periodo(): on a failure it shows the message, moves the focus to the field
// concerned and returns false.
bool PainelPeriodos::confere()
{
    const Falha f = verifica(periodo());
    if (f.mensagem.isEmpty())
        return true;
    Dialogos::instancia().informacao(f.mensagem);
    // Follows the control numbers set by verifica(). For the months the focus goes to the first
    // combo box, although the error concerns the pair. The cast gives the combo box and the line
    // edits a common pointer type.
    QWidget *alvo = f.controle == 0 ? static_cast<QWidget *>(cbMesDe) : f.controle == 1 ? edDataDe : edDataAte;
    alvo->setFocus();
    return false;
}

} // namespace rh::recadastramento
