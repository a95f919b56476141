#include "reports/layoutslistas.h"

#include "data/relatorios/moldura.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"

namespace rh::listas {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

enum class Tipo { Ordem, Dado, Assinatura };

struct Coluna
{
    QString titulo;
    QString campo;
    double largura;
    Tipo tipo = Tipo::Dado;
};

const Font fonteTitulo = Font::sans(11, true);
const Font fonteFiltro = Font::sans(8);
const Font fonteFiltroRotulo = Font::sans(8, true);
const Font fonteCabecalhoColuna = Font::sans(7, true);
const Font fonteDetalhe = Font::sans(7);

// A value cut to its column, so that a long text never runs into the next one.
Element dadoNaColuna(const QRectF &r, const QString &campo, const Font &fonte)
{
    const double largura = r.width() - 0.5;
    return Element::data(r, campo).withFont(fonte).formatted([largura, fonte](const QVariant &v) {
        // Every date these lists print is a calendar date, whatever type the column has.
        static const report::fmt::Formatter data = report::fmt::date();
        const int tipo = v.typeId();
        QString t = tipo == QMetaType::QDateTime || tipo == QMetaType::QDate ? data(v) : report::fmt::defaultText(v);
        if (report::textWidthMm(t, fonte) <= largura)
            return t;
        while (!t.isEmpty() && report::textWidthMm(t, fonte) > largura)
            t.chop(std::max<qsizetype>(1, t.size() / 8));
        return t;
    });
}

// The footer of the lists: a rule, "Pág.:" with the page number at the left and
// "Data:" with the print date at the right.
void rodapeLista(report::Report &r)
{
    const double largura = r.page.contentWidthMm();
    const Font f = Font::sans(8);
    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    r.pageFooter.add(Element::label({0, 1.5, 9, 4}, s("Pág.:")).withFont(f));
    r.pageFooter.add(Element::system({9, 1.5, 15, 4}, report::SysVar::PageNumber).withFont(f));
    r.pageFooter.add(Element::label({largura - 31, 1.5, 9, 4}, s("Data:")).withFont(f));
    r.pageFooter.add(Element::system({largura - 22, 1.5, 22, 4}, report::SysVar::Date).withFont(f));
}

// The standard header; the last heading line (FAX_URL) only where the list prints it.
void cabecalhoPadrao(report::Report &r, QPageLayout::Orientation o, bool comFaxUrl)
{
    molduraA4(r, o);
    if (!comFaxUrl)
        r.pageHeader.elements.pop_back();
}

// The title followed by the campus abbreviation, centred together; returns the bottom.
double titulo(report::Band &b, double largura, double y, const QString &texto, const QString &sigla)
{
    const double wt = report::textWidthMm(texto, fonteTitulo) + 1;
    const double ws = sigla.isEmpty() ? 0 : report::textWidthMm(sigla, fonteTitulo) + 1;
    const double esquerda = std::max(0.0, (largura - wt - 2 - ws) / 2);
    b.add(Element::label({esquerda, y, wt, 6}, texto).withFont(fonteTitulo));
    if (!sigla.isEmpty())
        b.add(Element::label({esquerda + wt + 2, y, ws, 6}, sigla).withFont(fonteTitulo));
    return y + 7;
}

// "Categoria:", "Situação:" and "Sexo:" with the texts chosen, on one line.
double linhasFiltro(report::Band &b, double largura, double y, const TextosFiltro &f)
{
    const double terco = largura / 3;
    const QList<QPair<QString, QString>> pares{
        {s("Categoria:"), f.categoria}, {s("Situação:"), f.situacao}, {s("Sexo:"), f.sexo}};
    double x = 0;
    for (const auto &[rotulo, texto] : pares) {
        const double wr = report::textWidthMm(rotulo, fonteFiltroRotulo) + 1;
        b.add(Element::label({x, y, wr, 4}, rotulo).withFont(fonteFiltroRotulo));
        b.add(Element::label({x + wr + 1, y, terco - wr - 2, 4}, texto).withFont(fonteFiltro));
        x += terco;
    }
    return y + 5;
}

// Column captions (one line per detail line) in the page header and the values in
// the detail band; returns the caption block's bottom.
double colunas(report::Report &r, double y, const QList<QList<Coluna>> &linhas, bool ordPorGrupo,
               double alturaLinhaDetalhe)
{
    const double largura = r.page.contentWidthMm();
    const double alturaLinha = 4;
    r.pageHeader.add(Element::line({0, y}, {largura, y}, 0.2));
    double yc = y + 0.5;
    double yd = 0.5;
    for (const QList<Coluna> &linha : linhas) {
        double x = 0;
        for (const Coluna &c : linha) {
            const double w = c.largura > 0 ? c.largura : largura - x;
            r.pageHeader.add(Element::label({x, yc, w, alturaLinha}, c.titulo).withFont(fonteCabecalhoColuna));
            const QRectF rd(x, yd, w, alturaLinha);
            switch (c.tipo) {
            case Tipo::Ordem:
                r.detail.add(Element::count(rd, ordPorGrupo ? 0 : -1).withFont(fonteDetalhe));
                break;
            case Tipo::Dado:
                r.detail.add(dadoNaColuna(rd, c.campo, fonteDetalhe));
                break;
            case Tipo::Assinatura:
                r.detail.add(Element::line({x + 2, yd + alturaLinhaDetalhe - 1.5},
                                           {x + w - 2, yd + alturaLinhaDetalhe - 1.5}, 0.2));
                break;
            }
            x += w;
        }
        yc += alturaLinha;
        yd += std::max(alturaLinha, alturaLinhaDetalhe);
    }
    r.pageHeader.add(Element::line({0, yc + 0.5}, {largura, yc + 0.5}, 0.2));
    r.detail.heightMm = yd + 0.5;
    return yc + 1.5;
}

void grupoUnidade(report::Report &r)
{
    report::Group &g = r.addGroup(s("UNIDADE"));
    g.newPage = true;
    g.header.heightMm = 7;
    const double wr = report::textWidthMm(s("Unidade:"), fonteFiltroRotulo) + 1;
    g.header.add(Element::label({0, 1.5, wr, 5}, s("Unidade:")).withFont(Font::sans(9, true)));
    g.header.add(Element::data({wr + 2, 1.5, r.page.contentWidthMm() - wr - 2, 5}, s("UNIDADE"))
                     .withFont(Font::sans(9, true)));
}

// Page header of a list: the standard heading, the title with the campus, the
// filter lines and the captions of `linhas`.
report::Report lista(QPageLayout::Orientation o, bool comFaxUrl, const QString &textoTitulo,
                     const TextosFiltro &f, const QList<QList<Coluna>> &linhas, bool quebraUnidade,
                     double alturaLinhaDetalhe = 4)
{
    report::Report r;
    cabecalhoPadrao(r, o, comFaxUrl);
    const double largura = r.page.contentWidthMm();
    double y = r.pageHeader.heightMm + 1;
    y = titulo(r.pageHeader, largura, y, textoTitulo, f.siglaUnidade);
    y = linhasFiltro(r.pageHeader, largura, y, f);
    y = colunas(r, y, linhas, quebraUnidade, alturaLinhaDetalhe);
    r.pageHeader.heightMm = y;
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
    return {};
}

QString tituloTipoGeral(TipoGeral t)
{
    switch (t) {
    case TipoGeral::Completa: return s("RELAÇÃO DOS SERVIDORES - ");
    case TipoGeral::Email: return s("RELAÇÃO DE EMAIL  -");
    case TipoGeral::CargaHoraria: return s("RELATÓRIO DE CARGA HORÁRIA");
    default: return s("RELAÇÃO DOS SERVIDORES -");
    }
}

QString ordemQuebraUnidade(TipoGeral t, bool porMatricula)
{
    const QString servidor = porMatricula ? s("NUMMATRIC") : s("NOME");
    if (t == TipoGeral::CargaHoraria)
        return s("UNIDADE, CARGAHORARIA, ") + servidor;
    return s("UNIDADE, ") + servidor;
}

report::Report relatorioGeral(TipoGeral t, bool quebra, const TextosFiltro &f)
{
    const auto P = QPageLayout::Portrait, L = QPageLayout::Landscape;
    const QString T = tituloTipoGeral(t);
    switch (t) {
    case TipoGeral::ClasseNivelPadrao:
        return lista(P, false, T, f,
                     {{{ORD, {}, 8, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 58},
                       {s("SIAPE"), s("NUMMATRIC"), 13},
                       {s("DT.ADMIS"), s("DTADMISSAO"), 16},
                       {s("UNIDADE"), s("UNIDADE"), 26},
                       {s("CAR"), s("CATEG"), 8},
                       {s("C.H."), s("CARGAHORARIA"), 8},
                       {s("CPF"), s("CPF"), 20},
                       {s("SITUAÇÃO"), s("SITUACAOSERVIDOR"), 0}},
                      {{s("ENDEREÇO"), s("ENDERECO"), 56},
                       {s("BAIRRO"), s("BAIRRO"), 25},
                       {s("CIDADE"), s("CIDADE"), 25},
                       {s("UF"), s("ESTADO"), 6},
                       {s("CEP"), s("CEP"), 15},
                       {s("TELEFONE"), s("FONERES"), 22},
                       {s("CLASSE"), s("CLASSE"), 15},
                       {s("NÍVEL"), s("NIVEL"), 12},
                       {s("PADRÃO"), s("PADRAO"), 0}}},
                     quebra);
    case TipoGeral::Completa:
        return lista(L, false, T, f,
                     {{{ORD, {}, 8, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 52},
                       {s("SIAPE"), s("NUMMATRIC"), 12},
                       {s("DT.ADMIS"), s("DTADMISSAO"), 15},
                       {s("UNIDADE"), s("UNIDADE"), 22},
                       {s("CAR"), s("CATEG"), 7},
                       {s("C.H."), s("CARGAHORARIA"), 7},
                       {s("CPF"), s("CPF"), 19},
                       {s("ENDEREÇO"), s("ENDERECO"), 42},
                       {s("BAIRRO"), s("BAIRRO"), 22},
                       {s("CIDADE"), s("CIDADE"), 20},
                       {s("UF"), s("ESTADO"), 6},
                       {s("CEP"), s("CEP"), 14},
                       {s("TELEFONE"), s("FONERES"), 19},
                       {s("SITUAÇÃO"), s("SITUACAOSERVIDOR"), 0}}},
                     quebra);
    case TipoGeral::Resumida:
        return lista(P, false, T, f,
                     {{{ORD, {}, 12, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 110},
                       {s("MATRÍCULA"), s("NUMMATRIC"), 0}}},
                     quebra);
    case TipoGeral::ComAssinatura:
        return lista(P, false, T, f,
                     {{{ORD, {}, 12, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 90},
                       {s("MATRÍCULA"), s("NUMMATRIC"), 20},
                       {s("ASSINATURA"), {}, 0, Tipo::Assinatura}}},
                     quebra, 8);
    case TipoGeral::Email:
        return lista(L, false, T, f,
                     {{{ORD, {}, 12, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 85},
                       {s("MATRÍCULA"), s("NUMMATRIC"), 20},
                       {s("EMAIL CORPORATIVO"), s("EMAIL"), 85},
                       {s("EMAIL ALTERNATIVO"), s("EMAIL_ALTERNATIVO"), 0}}},
                     quebra);
    case TipoGeral::CargaHoraria:
        return lista(P, false, T, f,
                     {{{ORD, {}, 12, Tipo::Ordem},
                       {s("NOME DO SERVIDOR"), s("NOME"), 110},
                       {s("MATRÍCULA"), s("NUMMATRIC"), 30},
                       {s("CARGA HORÁRIA"), s("CARGAHORARIA"), 0}}},
                     quebra);
    }
    return {};
}

report::Report relatorioIdade(const TextosFiltro &f)
{
    return lista(QPageLayout::Portrait, true, s("RELAÇÃO DOS SERVIDORES POR IDADE"), f,
                 {{{ORD, {}, 12, Tipo::Ordem},
                   {s("NOME DO SERVIDOR"), s("NOME"), 85},
                   {s("MATRÍCULA"), s("NUMMATRIC"), 20},
                   {s("DT.NASC."), s("DTNASC"), 20},
                   {s("IDADE"), s("IDADE"), 14},
                   {s("SITUAÇÃO"), s("SITUACAOSERVIDOR"), 0}}},
                 false);
}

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
    r.detail.add(dadoNaColuna({18, 0.25, largura - 18, 4}, s("DESCRICAO"), f));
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
    r.detail.add(Element::box({0, 1, largura, 15}, 0.3));
    struct Par
    {
        const char *caption;
        const char *campo;
    };
    const Par linha1[] = {{"NOME2:", "NOME"}, {"MATRÍCULA:", "NUMMATRIC"}, {"DATA DE ADMISSÃO:", "DTADMISSAO"}};
    const Par linha2[] = {{"FONE:", "FONERES"}, {"CARGO:", "CATEGORIASERVIDOR"}, {"CARGA HORÁRIA:", "CARGAHORARIA"}};
    const double larguras[] = {170, 70, 0};
    auto linha = [&](const Par (&pares)[3], double y) {
        double x = 3;
        for (int i = 0; i < 3; ++i) {
            const double w = larguras[i] > 0 ? larguras[i] : largura - x - 3;
            const QString c = QString::fromUtf8(pares[i].caption);
            const double wc = report::textWidthMm(c, rotulo) + 1;
            r.detail.add(Element::label({x, y, wc, 5}, c).withFont(rotulo));
            r.detail.add(dadoNaColuna({x + wc + 1.5, y, w - wc - 2, 5}, QString::fromUtf8(pares[i].campo), valor));
            x += w;
        }
    };
    linha(linha1, 3);
    linha(linha2, 9.5);
    return r;
}

} // namespace rh::listas
