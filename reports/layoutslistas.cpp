/*
 * Lays out the staff lists, the plain register list and the financial record sheet. For the staff
 * lists, column definitions by list type drive both steps: mede or medeIdade first measures the
 * rows' printed texts, then relatorioGeral or relatorioIdade takes those measures and sizes the
 * columns. The private function lista puts the page together from top to bottom, passing y from
 * the title to the filter line and the captions, and its final value becomes the header height.
 * Measuring and printing share textoLista and the detail font, so the widths fit what is printed.
 */
#include "reports/layoutslistas.h"

#include "data/relatorios/moldura.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"

namespace rh::listas {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Decides what colunas puts in the detail band: a running count, the text of a field, or a rule to
// sign on.
enum class Tipo { Ordem, Dado, Assinatura };

// A column: its caption, its field, what it is sized for before any row was
// measured, and whether it takes what the page has to spare.
struct Coluna
{
    QString titulo;
    // Empty for the order and signature columns, which read nothing from the row; camposDe leaves
    // those out of the measuring.
    QString campo;
    // Sample text that gives the column its width when there are no measured rows.
    QString tipico;
    bool elastica = false;
    Tipo tipo = Tipo::Dado;
    // Least width in millimetres. The signature column needs it, having neither a field nor a
    // sample text to be sized by.
    double minimo = 0;
};

const Font fonteTitulo = Font::sans(11, true);
const Font fonteFiltro = Font::sans(8);
const Font fonteFiltroRotulo = Font::sans(8, true);
const Font fonteCabecalhoColuna = Font::sans(7, true);
const Font fonteDetalhe = Font::sans(7);

// Smallest sizes a value or a caption is printed in before it wraps.
constexpr double pisoDetalhe = 5.5;
constexpr double pisoCabecalho = 5.0;
// Blank kept on each side of a value inside its column.
constexpr double folgaColuna = 0.6;

// A value in its column: a long one is printed smaller and, still too long,
// wrapped onto more lines (the row grows), never cut or run into the next column.
Element dadoNaColuna(const QRectF &r, const QString &campo, const Font &fonte)
{
    // The blank is taken from both sides, so a 20 mm column leaves 18.8 mm for text and
    // neighbouring values stay 1.2 mm apart.
    const QRectF dentro = r.adjusted(folgaColuna, 0, -folgaColuna, 0);
    return Element::data(dentro, campo)
        .withFont(fonte)
        .shrinkToFit(pisoDetalhe)
        .wrapped(true)
        .formatted(textoLista);
}

// The footer of the lists: a rule, "Pág.:" with the page number at the left and
// "Data:" with the print date at the right.
void rodapeLista(report::Report &r)
{
    const double largura = r.page.contentWidthMm();
    const Font f = Font::sans(8);
    // Replaces the whole footer band, so nothing set there earlier is printed with it.
    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    r.pageFooter.add(Element::label({0, 1.5, 9, 4}, s("Pág.:")).withFont(f));
    r.pageFooter.add(Element::system({9, 1.5, 15, 4}, report::SysVar::PageNumber).withFont(f));
    r.pageFooter.add(Element::label({largura - 31, 1.5, 9, 4}, s("Data:")).withFont(f));
    // The caption starts 31 mm from the right edge and is 9 mm wide, so the date takes the last 22
    // mm exactly.
    r.pageFooter.add(Element::system({largura - 22, 1.5, 22, 4}, report::SysVar::Date).withFont(f));
}

// The standard header; the last heading line (FAX_URL) only where the list prints it.
void cabecalhoPadrao(report::Report &r, QPageLayout::Orientation o, bool comFaxUrl)
{
    // FAX_URL is dropped as the last element of the band, so this has to run before a title or any
    // other element is added to the header.
    molduraA4(r, o);
    if (!comFaxUrl)
        r.pageHeader.elements.pop_back();
}

// The title followed by the campus abbreviation, centred together and one
// blank apart (a title that ends in blanks gets no wider gap); returns the bottom.
double titulo(report::Band &b, double largura, double y, const QString &texto, const QString &sigla)
{
    // A copy that the loop below may shrink. Both lambdas read it by reference, so each
    // measurement uses the current size.
    Font fonte = fonteTitulo;
    const QString aparado = texto.trimmed();
    auto larguraDe = [&fonte](const QString &t) { return t.isEmpty() ? 0.0 : report::textWidthMm(t, fonte); };
    auto total = [&] { return larguraDe(aparado) + (sigla.isEmpty() ? 0 : larguraDe(s(" ")) + larguraDe(sigla)); };
    // Goes down half a point at a time from 11 and stops at 7 even if the line is still too wide;
    // the abbreviation alone can then shrink further to fit what is left.
    while (total() > largura && fonte.pointSize > 7)
        fonte.pointSize -= 0.5;
    const double wt = larguraDe(aparado);
    // Centres title and abbreviation as one piece: 150 mm of text on a 190 mm line starts at 20. A
    // line still too wide starts at the left edge instead of at a negative position.
    const double esquerda = std::max(0.0, (largura - total()) / 2);
    // The box holds the text as given, trailing blanks included; they print nothing.
    b.add(Element::label({esquerda, y, std::max(wt, larguraDe(texto)) + 0.2, 6}, texto).withFont(fonte));
    if (!sigla.isEmpty()) {
        // Measured from the trimmed title, not from the box above, which may be wider by the
        // trailing blanks. That keeps the gap at a single blank however the title ends.
        const double x = esquerda + wt + larguraDe(s(" "));
        b.add(Element::label({x, y, std::max(1.0, largura - x), 6}, sigla).withFont(fonte).shrinkToFit(7));
    }
    return y + 7;
}

// "Categoria:", "Situação:" and "Sexo:" with the texts chosen: on one line when
// the three fit, each taking what its text needs; otherwise one line each.
double linhasFiltro(report::Band &b, double largura, double y, const TextosFiltro &f)
{
    const QList<QPair<QString, QString>> pares{
        {s("Categoria:"), f.categoria}, {s("Situação:"), f.situacao}, {s("Sexo:"), f.sexo}};
    const double espaco = 1.0;
    QList<double> rotulos, textos;
    double precisa = 0;
    for (const auto &[rotulo, texto] : pares) {
        rotulos << report::textWidthMm(rotulo, fonteFiltroRotulo) + 0.5;
        // An empty filter text takes no width, though its caption is still printed.
        textos << (texto.isEmpty() ? 0.0 : report::textWidthMm(texto, fonteFiltro) + 0.5);
        precisa += rotulos.last() + espaco + textos.last();
    }
    const double entre = 4.0;
    // Three pairs have two gaps, 8 mm in all. If the pairs need 140 mm on a 190 mm line, 148 fits
    // and 42 mm are left over, so each text box gets 14 mm more than its text.
    const bool umaLinha = precisa + entre * (pares.size() - 1) <= largura;
    // What is left over on one line is shared among the three texts.
    const double sobra = umaLinha ? (largura - precisa - entre * (pares.size() - 1)) / pares.size() : 0;
    double x = 0;
    for (qsizetype i = 0; i < pares.size(); ++i) {
        b.add(Element::label({x, y, rotulos[i], 4}, pares[i].first).withFont(fonteFiltroRotulo));
        const double xt = x + rotulos[i] + espaco;
        // Stacked, the text may use everything up to the right edge; beyond that it shrinks down
        // to 6 points.
        const double wt = umaLinha ? textos[i] + sobra : largura - xt;
        b.add(Element::label({xt, y, wt, 4}, pares[i].second).withFont(fonteFiltro).shrinkToFit(6));
        if (umaLinha) {
            x = xt + wt + entre;
        } else {
            y += 4;
        }
    }
    // When stacked, y has already passed the last line, so only 1 mm is added. From y = 40 the
    // result is 45 for one line and 53 for three.
    return y + (umaLinha ? 5 : 1);
}

// Hands the printing fonts, floors and blank to the width calculation, so both work with the same
// values. It must stay below the fonts, because objects at this scope are initialised in the order
// they are declared.
const colunaslista::Estilo estilo{fonteCabecalhoColuna, fonteDetalhe, pisoCabecalho, pisoDetalhe, folgaColuna};

// Column captions (one line per detail line) in the page header and the values in
// the detail band, each line's columns sized for the values in `medidas`; returns
// the caption block's bottom.
double colunas(report::Report &r, double y, const QList<QList<Coluna>> &linhas, bool ordPorGrupo,
               double alturaLinhaDetalhe, const colunaslista::Medidas &medidas)
{
    const double largura = r.page.contentWidthMm();
    const double alturaLinha = 4;
    const double alturaDado = 3.1;
    r.pageHeader.add(Element::line({0, y}, {largura, y}, 0.2));
    double yc = y + 0.5;
    // Two positions advance side by side: yc for the caption lines in the page header and yd for
    // the value lines in the detail band.
    double yd = 0.25;
    for (const QList<Coluna> &linha : linhas) {
        QList<colunaslista::Coluna> defs;
        for (const Coluna &c : linha)
            defs << colunaslista::Coluna{c.titulo, c.campo, c.tipico, c.minimo, c.elastica};
        // Each line is sized on its own against the full page width, so the columns of a second
        // line need not stand under those of the first.
        const QList<double> larguras = colunaslista::larguras(defs, medidas, largura, estilo);
        double x = 0;
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const Coluna &c = linha[i];
            const double w = larguras[i];
            r.pageHeader.add(Element::label({x + folgaColuna, yc, w - 2 * folgaColuna, alturaLinha}, c.titulo)
                                 .withFont(fonteCabecalhoColuna)
                                 .shrinkToFit(pisoCabecalho));
            const QRectF rd(x, yd, w, alturaDado);
            switch (c.tipo) {
            case Tipo::Ordem:
                // Level 0 is the campus group that lista adds afterwards, so the numbers start
                // again with each campus; without that group, -1 numbers the rows through the
                // whole list.
                r.detail.add(Element::count(rd.adjusted(folgaColuna, 0, -folgaColuna, 0), ordPorGrupo ? 0 : -1)
                                 .withFont(fonteDetalhe));
                break;
            case Tipo::Dado:
                r.detail.add(dadoNaColuna(rd, c.campo, fonteDetalhe));
                break;
            case Tipo::Assinatura:
                // The rule lies 1.5 mm above the bottom of the line: with a line of 8 mm it is
                // drawn at 0.25 + 8 - 1.5 = 6.75. A signature column therefore needs a line height
                // to be given, since with 0 the rule would fall above the row.
                r.detail.add(Element::line({x + 2, yd + alturaLinhaDetalhe - 1.5},
                                           {x + w - 2, yd + alturaLinhaDetalhe - 1.5}, 0.2));
                break;
            }
            x += w;
        }
        yc += alturaLinha;
        // A line takes at least the 3.1 mm of its text. Two ordinary lines make a row of 6.7 mm
        // with the blank above and below, and one signature line makes 8.5.
        yd += std::max(alturaDado, alturaLinhaDetalhe);
    }
    r.pageHeader.add(Element::line({0, yc + 0.5}, {largura, yc + 0.5}, 0.2));
    r.detail.heightMm = yd + 0.25;
    // Leaves 1 mm below the closing rule; lista uses this value as the height of the page header.
    return yc + 1.5;
}

// Breaks the list by campus. The rows must be ordered by UNIDADE first, as ordemQuebraUnidade
// does, because each change of value starts a new page.
void grupoUnidade(report::Report &r)
{
    report::Group &g = r.addGroup(s("UNIDADE"));
    g.newPage = true;
    // A campus running over several pages is named again on each.
    g.repeatHeader = true;
    g.header.heightMm = 7;
    const Font fonte = Font::sans(9, true);
    const double wr = report::textWidthMm(s("Unidade:"), fonte) + 0.5;
    g.header.add(Element::label({0, 1.5, wr, 5}, s("Unidade:")).withFont(fonte));
    g.header.add(Element::data({wr + 1.5, 1.5, r.page.contentWidthMm() - wr - 1.5, 5}, s("UNIDADE"))
                     .withFont(fonte)
                     .shrinkToFit(6));
}

// Page header of a list: the standard heading, the title with the campus, the
// filter lines and the captions of `linhas`.
report::Report lista(QPageLayout::Orientation o, bool comFaxUrl, const QString &textoTitulo,
                     const TextosFiltro &f, const QList<QList<Coluna>> &linhas, bool quebraUnidade,
                     const colunaslista::Medidas &medidas, double alturaLinhaDetalhe = 0)
{
    report::Report r;
    cabecalhoPadrao(r, o, comFaxUrl);
    const double largura = r.page.contentWidthMm();
    // The frame's own height is read before anything is added below it, and the sum of all the
    // blocks replaces it once the captions are placed.
    double y = r.pageHeader.heightMm + 1;
    y = titulo(r.pageHeader, largura, y, textoTitulo, f.siglaUnidade);
    y = linhasFiltro(r.pageHeader, largura, y, f);
    y = colunas(r, y, linhas, quebraUnidade, alturaLinhaDetalhe, medidas);
    r.pageHeader.heightMm = y;
    // The flag was already used by colunas to number rows at level 0, so the group has to be added
    // under the same condition and as the first one.
    if (quebraUnidade)
        grupoUnidade(r);
    rodapeLista(r);
    return r;
}

const QString ORD = QStringLiteral("ORD");

} // namespace

QString nomeTipoGeral(TipoGeral t)
{
    switch (t) {
    case TipoGeral::ClasseNivelPadrao: return s("Relação com classe/nível/padrão");
    case TipoGeral::Completa: return s("Relação Completa");
    case TipoGeral::Resumida: return s("Relação Resumida");
    case TipoGeral::ComAssinatura: return s("Relação c/assinatura");
    case TipoGeral::Email: return s("Relação de Email");
    case TipoGeral::CargaHoraria: return s("Relação com Carga Horário");
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets the
    // compiler warn when a new type is left out.
    return {};
}

// Titles that end in a dash expect the campus abbreviation after it; their uneven trailing blanks
// do not show, because titulo measures the trimmed text.
QString tituloTipoGeral(TipoGeral t)
{
    switch (t) {
    case TipoGeral::Completa: return s("RELAÇÃO DOS SERVIDORES - ");
    case TipoGeral::Email: return s("RELAÇÃO DE EMAIL  -");
    case TipoGeral::CargaHoraria: return s("RELATÓRIO DE CARGA HORÁRIA");
    // The class and level, short and signature lists share this title.
    default: return s("RELAÇÃO DOS SERVIDORES -");
    }
}

// Gives the sort columns for a list broken by campus. UNIDADE comes first so that each campus
// forms one group; the workload list by registration number gives "UNIDADE, CARGAHORARIA,
// NUMMATRIC".
QString ordemQuebraUnidade(TipoGeral t, bool porMatricula)
{
    const QString servidor = porMatricula ? s("NUMMATRIC") : s("NOME");
    if (t == TipoGeral::CargaHoraria)
        return s("UNIDADE, CARGAHORARIA, ") + servidor;
    return s("UNIDADE, ") + servidor;
}

namespace {

// Each layout's columns, line by line; the typical texts size a column when no
// row was measured (the longest category, workload and situation texts among them).
QList<QList<Coluna>> colunasGeral(TipoGeral t)
{
    const Coluna ord{ORD, {}, s("9999"), false, Tipo::Ordem};
    const Coluna nome{s("NOME DO SERVIDOR"), s("NOME"), s("MARIA APARECIDA DOS SANTOS SILVA"), true};
    const Coluna matricula{s("MATRÍCULA"), s("NUMMATRIC"), s("9999999")};
    // Reads the same field as the registration column above; only the caption differs between
    // layouts.
    const Coluna siape{s("SIAPE"), s("NUMMATRIC"), s("9999999")};
    const Coluna admissao{s("DT.ADMIS"), s("DTADMISSAO"), s("00/00/0000")};
    const Coluna unidade{s("UNIDADE"), s("UNIDADE"), s("ANÁPOLIS")};
    const Coluna categoria{s("CAR"), s("CATEG"), s("PROFESSOR CAIXA ESCOLAR")};
    const Coluna carga{s("C.H."), s("CARGAHORARIA"), s("DEDICAÇÃO EXCLUSIVA")};
    const Coluna cpf{s("CPF"), s("CPF"), s("99999999999")};
    const Coluna situacao{s("SITUAÇÃO"), s("SITUACAOSERVIDOR"), s("CONTRATO TEMPORÁRIO")};
    const Coluna endereco{s("ENDEREÇO"), s("ENDERECO"), s("RUA DAS FLORES, QUADRA 10, LOTE 5"), true};
    const Coluna bairro{s("BAIRRO"), s("BAIRRO"), s("SETOR CENTRAL")};
    const Coluna cidade{s("CIDADE"), s("CIDADE"), s("GOIÂNIA")};
    const Coluna uf{s("UF"), s("ESTADO"), s("GO")};
    const Coluna cep{s("CEP"), s("CEP"), s("74000-000")};
    const Coluna telefone{s("TELEFONE"), s("FONERES"), s("(62) 99999-9999")};
    switch (t) {
    case TipoGeral::ClasseNivelPadrao:
        // Each inner list is one printed line, so here a servant takes two lines: the work data
        // first, then address, class, level and standard.
        return {{ord, nome, siape, admissao, unidade, categoria, carga, cpf, situacao},
                {endereco, bairro, cidade, uf, cep, telefone, {s("CLASSE"), s("CLASSE"), s("D")},
                 {s("NÍVEL"), s("NIVEL"), s("104")}, {s("PADRÃO"), s("PADRAO"), s("IV")}}};
    case TipoGeral::Completa:
        // Fifteen columns on a single line, which is why relatorioGeral turns this type to
        // landscape.
        return {{ord, nome, siape, admissao, unidade, categoria, carga, cpf, endereco, bairro, cidade, uf, cep,
                 telefone, situacao}};
    case TipoGeral::Resumida:
        return {{ord, nome, matricula}};
    case TipoGeral::ComAssinatura:
        // The signature column is elastic like the name and is given a minimum of 60 mm to write
        // in.
        return {{ord, nome, matricula, {s("ASSINATURA"), {}, {}, true, Tipo::Assinatura, 60}}};
    case TipoGeral::Email:
        return {{ord, nome, matricula, {s("EMAIL CORPORATIVO"), s("EMAIL"), s("maria.santos@varcena.edu.br"), true},
                 {s("EMAIL ALTERNATIVO"), s("EMAIL_ALTERNATIVO"), s("maria.santos@varcena.edu.br"), true}}};
    case TipoGeral::CargaHoraria:
        return {{ord, nome, matricula, {s("CARGA HORÁRIA"), s("CARGAHORARIA"), s("DEDICAÇÃO EXCLUSIVA")}}};
    }
    return {};
}

QList<QList<Coluna>> colunasIdade()
{
    return {{{ORD, {}, s("9999"), false, Tipo::Ordem},
             {s("NOME DO SERVIDOR"), s("NOME"), s("MARIA APARECIDA DOS SANTOS SILVA"), true},
             {s("MATRÍCULA"), s("NUMMATRIC"), s("9999999")},
             {s("DT.NASC."), s("DTNASC"), s("00/00/0000")},
             {s("IDADE"), s("IDADE"), s("99")},
             {s("SITUAÇÃO"), s("SITUACAOSERVIDOR"), s("CONTRATO TEMPORÁRIO")}}};
}

// Lists each field once, in the order of first appearance, so a field used by two columns is not
// asked for twice.
QStringList camposDe(const QList<QList<Coluna>> &linhas)
{
    QStringList r;
    for (const QList<Coluna> &l : linhas)
        for (const Coluna &c : l)
            if (!c.campo.isEmpty() && !r.contains(c.campo))
                r << c.campo;
    return r;
}

} // namespace

// Call this with the same type that is later passed to relatorioGeral: only the fields of that
// type's columns are measured.
colunaslista::Medidas mede(report::RowSource &linhas, TipoGeral t)
{
    return colunaslista::mede(linhas, camposDe(colunasGeral(t)), fonteDetalhe, textoLista);
}

colunaslista::Medidas medeIdade(report::RowSource &linhas)
{
    return colunaslista::mede(linhas, camposDe(colunasIdade()), fonteDetalhe, textoLista);
}

report::Report relatorioGeral(TipoGeral t, bool quebra, const TextosFiltro &f, const colunaslista::Medidas &medidas)
{
    const auto P = QPageLayout::Portrait, L = QPageLayout::Landscape;
    // The full list and the e-mail list are the wide ones; the others print in portrait.
    const bool paisagem = t == TipoGeral::Completa || t == TipoGeral::Email;
    // These lists leave out FAX_URL. Only the signature list asks for a line height, 8 mm to sign
    // in; the 0 of the others falls back to the height of the text.
    return lista(paisagem ? L : P, false, tituloTipoGeral(t), f, colunasGeral(t), quebra, medidas,
                 t == TipoGeral::ComAssinatura ? 8 : 0);
}

report::Report relatorioIdade(const TextosFiltro &f, const colunaslista::Medidas &medidas)
{
    // There is no campus break here, so the rows are numbered through the whole report, and the
    // FAX_URL heading line is kept.
    return lista(QPageLayout::Portrait, true, s("RELAÇÃO DOS SERVIDORES POR IDADE"), f, colunasIdade(), false,
                 medidas);
}

// Prints one numbered DESCRICAO per row. It does not go through lista: the two columns are fixed,
// so no rows need to be measured first.
report::Report relatorioCadastro(const QString &nomePlural)
{
    report::Report r;
    cabecalhoPadrao(r, QPageLayout::Portrait, true);
    const double largura = r.page.contentWidthMm();
    double y = r.pageHeader.heightMm + 0.5;
    r.pageHeader.add(Element::label({0, y, largura, 5}, s("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"))
                         .withFont(Font::sans(9, true))
                         .aligned(Qt::AlignHCenter));
    y += 6;
    r.pageHeader.add(Element::label({0, y, largura, 6}, s("RELATÓRIO DE ") + nomePlural)
                         .withFont(fonteTitulo)
                         .aligned(Qt::AlignHCenter));
    const Font f = Font::sans(8);
    // Date and page number share the title's line at the right edge: the caption starts 40 mm from
    // it, the date 31 and the page number 12.
    r.pageHeader.add(Element::label({largura - 40, y, 9, 4}, s("Data:")).withFont(f));
    r.pageHeader.add(Element::system({largura - 31, y, 18, 4}, report::SysVar::Date).withFont(f));
    r.pageHeader.add(Element::system({largura - 12, y, 12, 4}, report::SysVar::PageNumber).withFont(f)
                         .aligned(Qt::AlignRight));
    y += 8;
    r.pageHeader.add(Element::line({0, y}, {largura, y}, 0.2));
    r.pageHeader.add(Element::label({0, y + 0.5, 15, 4}, s("Ordem")).withFont(Font::sans(8, true)));
    r.pageHeader.add(Element::label({18, y + 0.5, largura - 18, 4}, s("Descricão")).withFont(Font::sans(8, true)));
    r.pageHeader.add(Element::line({0, y + 5}, {largura, y + 5}, 0.2));
    r.pageHeader.heightMm = y + 6;
    r.detail.heightMm = 4.5;
    r.detail.add(Element::count({0, 0.25, 15, 4}).withFont(f));
    r.detail.add(Element::data({18, 0.25, largura - 18, 4}, s("DESCRICAO")).withFont(f).shrinkToFit(6).wrapped(true));
    // The date and page number are already in the header, so the footer is emptied.
    r.pageFooter = report::Band();
    return r;
}

report::Report relatorioFichaFinanceira()
{
    report::Report r;
    // Legal paper (8.5 x 14 in), landscape.
    r.page = report::PageSetup::custom(355.6, 215.9, 10);
    const double largura = r.page.contentWidthMm();
    const Font rotulo = Font::sans(9, true);
    const Font valor = Font::sans(9);
    r.detail.heightMm = 18;
    // The frame stretches with the band, because a long value may wrap and make the record taller.
    r.detail.add(Element::box({0, 1, largura, 15}, 0.3).stretching());
    struct Par
    {
        const char *caption;
        const char *campo;
    };
    const Par linha1[] = {{"NOME2:", "NOME"}, {"MATRÍCULA:", "NUMMATRIC"}, {"DATA DE ADMISSÃO:", "DTADMISSAO"}};
    const Par linha2[] = {{"FONE:", "FONERES"}, {"CARGO:", "CATEGORIASERVIDOR"}, {"CARGA HORÁRIA:", "CARGAHORARIA"}};
    // Both lines use these widths, so their pairs line up at 3, 173 and 243 mm; the 0 takes the
    // rest of the line less a 3 mm margin.
    const double larguras[] = {170, 70, 0};
    auto linha = [&](const Par (&pares)[3], double y) {
        double x = 3;
        for (int i = 0; i < 3; ++i) {
            const double w = larguras[i] > 0 ? larguras[i] : largura - x - 3;
            const QString c = QString::fromUtf8(pares[i].caption);
            const double wc = report::textWidthMm(c, rotulo) + 1;
            r.detail.add(Element::label({x, y, wc, 5}, c).withFont(rotulo));
            // The value starts 1.5 mm after its caption and ends 3 mm before the next pair: in the
            // first column it stops at 170 and the next caption starts at 173.
            r.detail.add(Element::data({x + wc + 1.5, y, w - wc - 4.5, 5}, QString::fromUtf8(pares[i].campo))
                             .withFont(valor)
                             .shrinkToFit(6.5)
                             .wrapped(true)
                             .formatted(textoLista));
            x += w;
        }
    };
    linha(linha1, 3);
    // The second line runs from 9.5 to 14.5 mm, inside the frame that spans 1 to 16.
    linha(linha2, 9.5);
    return r;
}

// Used both to measure and to print the lists' values, so a change here alters the column widths
// as well as the text.
QString textoLista(const QVariant &v)
{
    // Built on the first call and kept, since this runs for each value measured or printed.
    static const report::fmt::Formatter data = report::fmt::date();
    const int tipo = v.typeId();
    // A date may arrive as a plain date or with a time, and both go to the same date format; other
    // types get the default text.
    return tipo == QMetaType::QDateTime || tipo == QMetaType::QDate ? data(v) : report::fmt::defaultText(v);
}

} // namespace rh::listas
