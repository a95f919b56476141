/*
 * Builds the assignments report: the statement that reads its rows, the measuring of those rows
 * and the page layout of a model. The same column table and the same text function serve measuring
 * and printing, so a column is sized for what it will show. The layout is built from the top down:
 * the fixed heading sets the page, the page gives the usable width, and the captions and the
 * detail line are then placed from one list of column widths. Lengths are in millimetres.
 */
#include "reports/layoutslotacoes.h"

#include "data/relatorios/moldura.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"
#include "platform/settings/settings.h"

namespace rh::lotacoes {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Starts from the default style and changes the clearance alone. With 0.9 on either side, a column
// 20 mm wide prints its caption and its values in 18.2 mm.
colunaslista::Estilo estiloLotacoes()
{
    colunaslista::Estilo e;
    e.folga = 0.9;
    return e;
}
const colunaslista::Estilo estilo = estiloLotacoes();
const Font fonteTitulo = Font::sans(11, true);
const Font fonteGrupo = Font::sans(9, true);
const Font fonteGrupoValor = Font::sans(9);
// Height of a printed value; the detail band is 0.5 mm taller, and the value starts 0.25 mm down,
// so consecutive rows do not touch.
constexpr double alturaDado = 3.1;

// A column of a model: its caption, its field (none for ORDEM) and what it
// is sized for before any row was measured.
struct Coluna
{
    const char *titulo;
    // Empty, never null, for a column without a field: camposImpressos and relatorio look at its
    // first character.
    const char *campo;
    const char *tipico;
    bool elastica = false;
};

// Shared by the models that number their rows. Its empty field keeps it out of the measured fields
// and makes relatorio place a counter in the detail line instead of a value.
const Coluna ORDEM{"ORDEM", "", "99999"};

// The order here is the order across the page, and the index of a column is also its index in the
// widths. The Email branch of relatorio names columns by these indexes, so a change to that
// model's list must be carried over there.
QList<Coluna> colunasDo(Modelo m)
{
    switch (m) {
    case Modelo::Modelo1:
        return {ORDEM,
                {"MATRÍCULA", "MATRICULA", "9999999"},
                {"CPF", "CPF", "99999999999"},
                {"RG", "IDENTIDADE", "9999999999"},
                {"ORG.EXPEDIDOR", "ORGAOEMISSOR", "SSP/GO"},
                {"NOME DO SERVIDOR", "NOMESERVIDOR", "MARIA APARECIDA DOS SANTOS SILVA", true},
                {"DT. ADMISSÃO", "DTADMISSAO", "00/00/0000"},
                {"Nº PORTARIA", "NRPORTARIA", "9999/2020"},
                {"DT. LOTAÇÃO", "DATAINICIO", "00/00/0000"}};
    case Modelo::Modelo2:
        return {{"Nome do Servidor", "NOMESERVIDOR", "MARIA APARECIDA DOS SANTOS SILVA", true},
                {"Endereço", "ENDERECO", "RUA DAS FLORES, QUADRA 10, LOTE 5", true},
                {"Bairro", "BAIRRO", "SETOR CENTRAL"},
                {"Cidade", "CIDADE", "GOIÂNIA"},
                {"UF", "ESTADO", "GO"},
                {"CEP", "CEP", "74000-000"},
                {"Telefone", "TELEFONE", "(62) 99999-9999"},
                {"CPF", "CPF", "99999999999"},
                {"RG", "IDENTIDADE", "9999999999"},
                {"Orgão Exp.", "ORGAOEMISSOR", "SSP/GO"}};
    case Modelo::Modelo3:
        return {ORDEM,
                {"MATRÍCULA", "MATRICULA", "9999999"},
                {"NOME DO SERVIDOR", "NOMESERVIDOR", "MARIA APARECIDA DOS SANTOS SILVA", true}};
    case Modelo::Email:
        return {ORDEM,
                {"MATRÍCULA", "MATRICULA", "9999999"},
                {"NOME DO SERVIDOR", "NOMESERVIDOR", "MARIA APARECIDA DOS SANTOS SILVA", true},
                {"EMAIL 1", "EMAIL", "maria.santos@varcena.edu.br", true},
                {"EMAIL 2", "EMAIL_ALTERNATIVO", "maria.santos@varcena.edu.br", true}};
    }
    return {};
}

QString tituloDo(Modelo m)
{
    return m == Modelo::Modelo2 ? s("RELATÓRIO DE LOTAÇÕES DETALHADO") : s("RELATÓRIO DE LOTAÇÕES");
}

// Captions, with a rule above and below, from `y` in `b`; returns the bottom.
double legendas(report::Band &b, double y, double largura, const QList<Coluna> &cols, const QList<double> &w,
                const QList<int> &ordem)
{
    b.add(Element::line({0, y}, {largura, y}, 0.2));
    // Left edge of each column: widths 12, 20 and 60 give 0, 12 and 32.
    QList<double> x;
    double acumulado = 0;
    for (double v : w) {
        x << acumulado;
        acumulado += v;
    }
    // The list sets the order in which the captions are added, not where they stand: each is
    // placed by its own index, so it remains above its column.
    for (int i : ordem)
        b.add(Element::label({x[i] + estilo.folga, y + 0.5, w[i] - 2 * estilo.folga, 4}, s(cols[i].titulo))
                  .withFont(estilo.cabecalho)
                  .shrinkToFit(estilo.pisoCabecalho));
    b.add(Element::line({0, y + 5}, {largura, y + 5}, 0.2));
    // Half a millimetre is left under the lower rule: captions started at 7 end at 12.5.
    return y + 5.5;
}

// "SETOR:" and the sector's name; for the first model "RAMAL:" and "SALA:" at the right.
void cabecalhoGrupo(report::Band &g, double largura, bool ramalSala)
{
    const double y = 1.5;
    const double wr = report::textWidthMm(s("SETOR:"), fonteGrupo) + 0.5;
    // Extension and room at the right, each value room for its 16 characters.
    const double wValor = 26;
    // These positions are worked out from the right edge leftwards, and the sector's name gets
    // what remains. With 277 mm of width and captions 12 and 10 mm wide, "SALA:" starts at 240,
    // "RAMAL:" at 197, and the name must end by 193.
    const double wRamal = report::textWidthMm(s("RAMAL:"), fonteGrupo) + 0.5;
    const double wSala = report::textWidthMm(s("SALA:"), fonteGrupo) + 0.5;
    const double xSala = largura - wValor - 1 - wSala;
    const double xRamal = xSala - 4 - wValor - 1 - wRamal;
    const double fimNome = ramalSala ? xRamal - 4 : largura;
    g.add(Element::label({0, y, wr, 4.5}, s("SETOR:")).withFont(fonteGrupo));
    g.add(Element::data({wr + 1.5, y, fimNome - wr - 1.5, 4.5}, s("NOMESETOR"))
              .withFont(fonteGrupo)
              .shrinkToFit(6.5)
              .wrapped(true));
    if (!ramalSala)
        return;
    g.add(Element::label({xRamal, y, wRamal, 4.5}, s("RAMAL:")).withFont(fonteGrupo));
    g.add(Element::data({xRamal + wRamal + 1, y, wValor, 4.5}, s("RAMAL"))
              .withFont(fonteGrupoValor)
              .shrinkToFit(6)
              .wrapped(true));
    g.add(Element::label({xSala, y, wSala, 4.5}, s("SALA:")).withFont(fonteGrupo));
    g.add(Element::data({xSala + wSala + 1, y, wValor, 4.5}, s("SALA"))
              .withFont(fonteGrupoValor)
              .shrinkToFit(6)
              .wrapped(true));
}

} // namespace

QString nomeModelo(Modelo m)
{
    switch (m) {
    case Modelo::Modelo1: return s("Modelo 1");
    case Modelo::Modelo2: return s("Modelo 2");
    case Modelo::Modelo3: return s("Modelo 3");
    case Modelo::Email: return s("Email");
    }
    return {};
}

// The parameters CODSETOR and CODUNIDADE are in the text only when their flag is true, so the
// caller binds them by the same flags. Each added piece begins with a space, as it is glued to the
// text before it. The sort by NOMESETOR keeps a sector's rows together, which the group in
// relatorio relies on.
QString sql(bool porSetor, bool restritoUnidade)
{
    // Closed assignments are history: only the current one places a servant in a sector.
    QString q = s("SELECT L.* FROM RECH_VW_LOTACOES L WHERE L.DATAFINAL IS NULL");
    if (porSetor)
        q += s(" AND L.CODSETOR = CAST(:CODSETOR AS integer)");
    // The view carries no campus: the servant's own is the one that counts.
    if (restritoUnidade)
        q += s(" AND EXISTS (SELECT 1 FROM ZENT_SERVIDORES S WHERE S.CODSERVIDOR = L.CODSERVIDOR "
               "AND S.CODUNIDADE = CAST(:CODUNIDADE AS integer))");
    return q + s(" ORDER BY L.NOMESETOR, L.NOMESERVIDOR");
}

// ORDEM is left out because it has no field: Modelo3 gives MATRICULA and NOMESERVIDOR.
QStringList camposImpressos(Modelo m)
{
    QStringList r;
    for (const Coluna &c : colunasDo(m))
        if (*c.campo)
            r << s(c.campo);
    return r;
}

// Decides by the type of the value, not by the field, so a date with a time prints as the date
// alone. mede measures with this function and the detail line prints with it; a change here
// affects both alike.
QString texto(const QVariant &v)
{
    static const report::fmt::Formatter data = report::fmt::date();
    const int tipo = v.typeId();
    return tipo == QMetaType::QDateTime || tipo == QMetaType::QDate ? data(v) : report::fmt::defaultText(v);
}

colunaslista::Medidas mede(report::RowSource &linhas, Modelo m)
{
    return colunaslista::mede(linhas, camposImpressos(m), estilo.detalhe, texto);
}

double cabecalhoFixo(report::Report &r, QPageLayout::Orientation o)
{
    // The page comes first, since the content width is read from it. Both bands are then replaced,
    // so whatever a caller wants in the header must be added after this call.
    r.page = report::PageSetup::a4(o, moldura::margemMm);
    const double largura = r.page.contentWidthMm();
    r.pageHeader = report::Band();
    report::Band &h = r.pageHeader;
    h.add(elementoLogo(0));
    const double fim = adicionaLinhasCabecalho(
        h, largura, 0.8,
        {{{}, s("MINISTÉRIO DA EDUCAÇÃO"), Font::sans(9, true), 4.6},
         {{}, s("SECRETARIA DE EDUCAÇÃO MÉDIA E TECNOLÓGICA"), Font::sans(9, true), 4.6},
         {{}, Settings::value(chave::INSTITUICAO_NOME).toUpper(), Font::sans(10, true), 5.0},
         {{}, s("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), Font::sans(9, true), 4.6}});
    // Date and page at the top right, clear of the centred lines.
    const Font f = Font::sans(8);
    // 34 mm is the caption's 9 plus the value's 25, which brings the values flush with the right
    // edge.
    const double x = largura - 34;
    h.add(Element::label({x, 0.8, 9, 4}, s("Data:")).withFont(f));
    h.add(Element::system({x + 9, 0.8, 25, 4}, report::SysVar::Date).withFont(f));
    h.add(Element::label({x, 5.0, 9, 4}, s("Pág.:")).withFont(f));
    h.add(Element::system({x + 9, 5.0, 25, 4}, report::SysVar::PageNumber).withFont(f));
    // The header is never lower than the fixed minimum, even when the centred lines end sooner.
    h.heightMm = std::max(fim, moldura::alturaCabecalhoMm);
    r.pageFooter = report::Band();
    return h.heightMm;
}

report::Report relatorio(Modelo m, const colunaslista::Medidas &medidas)
{
    report::Report r;
    // The three columns of Modelo3 go on an upright page; the other models lie sideways to gain
    // width.
    double y = cabecalhoFixo(r, m == Modelo::Modelo3 ? QPageLayout::Portrait : QPageLayout::Landscape);
    const double largura = r.page.contentWidthMm();
    // With a heading that ends at 25, the title runs from 26 to 32 and what follows starts at 33.
    r.pageHeader.add(Element::label({0, y + 1, largura, 6}, tituloDo(m)).withFont(fonteTitulo).aligned(Qt::AlignHCenter));
    y += 8;

    const QList<Coluna> cols = colunasDo(m);
    QList<colunaslista::Coluna> defs;
    for (const Coluna &c : cols)
        defs << colunaslista::Coluna{s(c.titulo), s(c.campo), s(c.tipico), 0, c.elastica};
    // Parallel to the column list: w[i] is the width of cols[i], here and in the captions.
    const QList<double> w = colunaslista::larguras(defs, medidas, largura, estilo);

    report::Group &g = r.addGroup(s("NOMESETOR"));
    // A sector is printed on one page when it fits one; a longer one is named
    // again on each page it runs onto.
    g.keepTogether = true;
    g.repeatHeader = true;
    cabecalhoGrupo(g.header, largura, m == Modelo::Modelo1);
    g.header.heightMm = 7;
    QList<int> ordem;
    for (int i = 0; i < cols.size(); ++i)
        ordem << i;
    if (m == Modelo::Email) {
        // Here the captions belong to each sector's heading, in this order.
        ordem = {2, 1, 0, 3, 4};
        // Replaces the 7 mm set above: the captions run from 7 to 12.5, so the heading becomes 13
        // mm high. Being in the group's heading, they are repeated with it.
        g.header.heightMm = legendas(g.header, 7, largura, cols, w, ordem) + 0.5;
    } else {
        y = legendas(r.pageHeader, y, largura, cols, w, ordem);
    }
    // Set again because the title, and the captions outside the Email model, were added below the
    // height that cabecalhoFixo had set.
    r.pageHeader.heightMm = y + 0.5;

    r.detail.heightMm = alturaDado + 0.5;
    // Advances by the same widths and clearance as the captions, so a value stands under its
    // caption.
    double x = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const QRectF rd(x + estilo.folga, 0.25, w[i] - 2 * estilo.folga, alturaDado);
        // No field means the row number; -1 ties the count to no group, so it runs on from one
        // sector to the next.
        if (!*cols[i].campo)
            r.detail.add(Element::count(rd, -1).withFont(estilo.detalhe));
        else
            r.detail.add(Element::data(rd, s(cols[i].campo))
                             .withFont(estilo.detalhe)
                             .shrinkToFit(estilo.pisoDetalhe)
                             .wrapped(true)
                             .formatted(texto));
        x += w[i];
    }
    return r;
}

} // namespace rh::lotacoes
