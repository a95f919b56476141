/*
 * Prints the record cards of servants and pensioners as rows of captioned boxes. For servants, the
 * open selection is read first, the data tied to it is loaded in three queries for the whole
 * selection, and the layout then looks that data up row by row through a shared pointer held in
 * its callbacks. Pensioners have two layouts: a sheet with an empty dependents' grid, and a
 * register sheet filled from a single queried row. The layouts share linhaDeCaixas, which draws
 * one row of boxes and returns where the next one starts.
 */
#include "reports/fichacadastral.h"

#include "data/conexao.h"
#include "data/dataset.h"
#include "data/relatorios/moldura.h"
#include "platform/settings/settings.h"
#include "data/relatorios/visualiza.h"
#include "data/tdm.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace rh {

using report::Element;
using report::Font;
using report::Row;
using report::RowContext;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Rows of a DataSet that is already open (the shared servant selection).
class FonteDataSet : public report::RowSource
{
public:
    // Keeps a reference, not a copy, so the DataSet must stay open and alive until rendering ends.
    // The field names are read once here and one index serves the rows that follow.
    explicit FonteDataSet(const DataSet &ds) : m_ds(ds)
    {
        QStringList nomes;
        for (const Field &f : ds.fields())
            nomes << f.name;
        m_indice = std::make_shared<report::FieldIndex>(nomes);
    }
    bool fetch(Row &row) override
    {
        // A single pass from the first record: nothing resets m_pos, so a second rendering needs a
        // new source.
        if (m_pos >= m_ds.recordCount())
            return false;
        QVariantList valores;
        valores.reserve(m_indice->names().size());
        // Values are read in the order of the index's names, because a Row pairs the two lists by
        // position.
        for (const QString &nome : m_indice->names())
            valores << m_ds.value(m_pos, nome);
        row = Row(m_indice, std::move(valores));
        ++m_pos;
        return true;
    }

private:
    const DataSet &m_ds;
    std::shared_ptr<report::FieldIndex> m_indice;
    int m_pos = 0;
};

// What the card reads beside the servant rows, fetched for the whole
// selection at once: the dependents of every servant and the area of the
// schooling row of each servant's level.
struct DadosLigados
{
    QStringList colunasDependentes;
    QHash<int, QList<QVariantList>> dependentes; // CODSERVIDOR -> rows in order of birth
    QHash<QPair<int, int>, QString> areas;       // (CODSERVIDOR, CODESCOLARIDADE) -> AREA_CNPQ
    QHash<int, QString> cidadesNatais;            // CODUSUARIO -> city of CODCIDADES

    QString naturalidade(const RowContext &c) const
    {
        // A row without CODUSUARIO passes an empty city, so naturalidadeDaFicha falls back to the
        // typed CIDADENASC.
        const QVariant s = c.value(QStringLiteral("CODUSUARIO"));
        return naturalidadeDaFicha(c.value(QStringLiteral("NACIONALIDADE")),
                                   s.isNull() ? QString() : cidadesNatais.value(s.toInt()),
                                   c.value(QStringLiteral("CIDADENASC")));
    }

    QString area(const RowContext &c) const
    {
        // Both halves of the key are needed. A null in either, or a pair that was not loaded,
        // gives an empty text and so an empty box.
        const QVariant s = c.value(QStringLiteral("CODUSUARIO"));
        const QVariant e = c.value(QStringLiteral("CODESCOLARIDADE"));
        if (s.isNull() || e.isNull())
            return {};
        return areas.value({s.toInt(), e.toInt()});
    }
};

// Loads what the cards need beside the servant rows, with one query per table for the whole
// selection instead of queries for each card. The result is shared because the layout's callbacks
// read it while the report is rendered.
std::shared_ptr<DadosLigados> carregaLigados(TDM &dm)
{
    auto dados = std::make_shared<DadosLigados>();
    // Filled before the early returns below, because montaFicha takes the field of each table
    // column from this list even when there are no servants. Its order must match the table in
    // colunasDependentes().
    dados->colunasDependentes = {QStringLiteral("NOMEDEPENDENTE"),   QStringLiteral("CPFDEPENDENTE"),
                                 QStringLiteral("DATANASCIMENTO"),   QStringLiteral("GRAUPARENTESCO"),
                                 QStringLiteral("CIDADENASCIMENTO"), QStringLiteral("ESTADONASCIMENTO"),
                                 QStringLiteral("DEPIMPOSTORENDA")};
    const DataSet &srv = dm.QryServidores;
    if (!srv.hasField(QStringLiteral("CODUSUARIO")) || srv.isEmpty())
        return dados;
    QStringList codigos;
    for (int i = 0; i < srv.recordCount(); ++i) {
        // Null codes are skipped and the others rewritten as plain integers, so the joined text is
        // a valid PostgreSQL array literal: codes 12 and 15 become {12,15}. A repeated code does
        // no harm in = ANY.
        const QVariant v = srv.value(i, QStringLiteral("CODUSUARIO"));
        if (!v.isNull())
            codigos << QString::number(v.toLongLong());
    }
    if (codigos.isEmpty())
        return dados;
    // The whole array travels as one bound text parameter, cast to integer[] in each query, so the
    // SQL stays the same whatever the size of the selection.
    const QVariantMap params{{QStringLiteral("CODIGOS"), QStringLiteral("{%1}").arg(codigos.join(QLatin1Char(',')))}};

    auto q = dm.conexao().executa(
        QStringLiteral("SELECT CODSERVIDOR, %1 FROM ZENT_DEPENDENTES "
                       "WHERE CODSERVIDOR = ANY (CAST(:CODIGOS AS integer[])) "
                       "ORDER BY CODSERVIDOR, DATANASCIMENTO, CODDEPENDENTE")
            .arg(dados->colunasDependentes.join(QStringLiteral(", "))),
        params);
    // Column 0 is the servant's code, used as the key; the fields of the table start at 1. Rows
    // are appended as they arrive, so the query's ORDER BY sets the printed order: by birth date,
    // undated dependents last, with CODDEPENDENTE deciding between equal dates.
    while (q.next()) {
        QVariantList linha;
        for (int c = 1; c <= dados->colunasDependentes.size(); ++c)
            linha << q.value(c);
        dados->dependentes[q.value(0).toInt()] << linha;
    }

    // DISTINCT ON keeps the first row of each servant and schooling level, and the last sort key
    // makes that the one with the lowest CODESCOLARSERVIDOR. If a pair has rows 10 and 12, the
    // area comes from 10; without that key the choice would be arbitrary.
    auto a = dm.conexao().executa(
        QStringLiteral("SELECT DISTINCT ON (CODSERVIDOR, CODESCOLARIDADE) CODSERVIDOR, CODESCOLARIDADE, AREA_CNPQ "
                       "FROM RECH_VW_ESCOLARSERVIDORES WHERE CODSERVIDOR = ANY (CAST(:CODIGOS AS integer[])) "
                       "AND CODESCOLARIDADE IS NOT NULL "
                       "ORDER BY CODSERVIDOR, CODESCOLARIDADE, CODESCOLARSERVIDOR"),
        params);
    while (a.next())
        dados->areas.insert({a.value(0).toInt(), a.value(1).toInt()}, a.value(2).toString());

    // A Brazilian's city of birth is the register's city code (the typed one is empty).
    auto c = dm.conexao().executa(
        QStringLiteral("SELECT u.CODUSUARIO, ci.CIDADE FROM ZENT_USUARIOS u JOIN GER_CIDADES ci ON ci.CODCIDADES = "
                       "u.CODCIDADES WHERE u.CODUSUARIO = ANY (CAST(:CODIGOS AS integer[]))"),
        params);
    // The inner join leaves out people without a known city code. They get no entry here, and
    // naturalidade() then prints the typed city.
    while (c.next())
        dados->cidadesNatais.insert(c.value(0).toInt(), c.value(1).toString());
    return dados;
}

// How a box of the servant's card gets its content: Texto prints the field, Data and Unidade
// format it, Lotacao, Area and Naturalidade compute it from the row, and Csm draws two values. A
// new kind needs its case in caixaServidor.
enum class Tipo { Texto, Data, Unidade, Lotacao, Area, Csm, Naturalidade };

struct Caixa
{
    const char *titulo; // UTF-8
    const char *campo;
    double largura;     // mm; 0 takes what the row leaves
    Tipo tipo = Tipo::Texto;
};

// The boxes of the card, row by row from the top.
const std::vector<std::vector<Caixa>> &linhasDaFicha()
{
    // Width 0 belongs to the last box of a row, which takes the remainder. The row starting with
    // CPF is the tightest: its fixed boxes add up to 33 + 72 + 78 + 40 + 28 = 251 mm, and CONTA
    // gets what the page has beyond that. Widening a box narrows the last one.
    static const std::vector<std::vector<Caixa>> linhas = {
        {{"NOME SERVIDOR", "NOME", 105},
         {"MATRÍCULA", "NUMMATRIC", 28},
         {"DATA  ADMISSÃO NO VLM", "DTADMISSAO", 45, Tipo::Data},
         {"DATA ADMISSÃO SERV.PÚBLICO", "DTADM_SERVPUBL_FED", 50, Tipo::Data},
         {"DATA DA POSSE", "DTPOSSE", 0, Tipo::Data}},
        {{"CARGO", "DESCRCARGO", 95},
         {"C.H.", "CARGAHORARIA", 38},
         {"LOTACAO", "NOMESETOR", 110, Tipo::Lotacao},
         {"UNIDADE", "UNIDADE", 0, Tipo::Unidade}},
        {{"PAI", "PAI", 142}, {"MAE", "MAE", 0}},
        {{"DATA DE NASCIMENTO", "DTNASC", 33, Tipo::Data},
         {"NATURALIDADE", "CIDADENASC", 72, Tipo::Naturalidade},
         {"UF", "ESTADONASC", 11},
         {"ENDEREÇO", "ENDERECO", 0}},
        {{"BAIRRO", "BAIRRO", 72},
         {"CIDADE", "CIDADE", 72},
         {"UF", "ESTADO", 11},
         {"CEP", "CEP", 28},
         {"FONE", "FONERES", 50},
         {"CELULAR", "CELULAR", 0}},
        {{"CPF", "CPF", 33},
         {"ESCOLARIDADE", "ESCOLARIDADE", 72},
         {"ÁREA", "AREA_CNPQ", 78, Tipo::Area},
         {"BANCO", "BANCO", 40},
         {"AGENCIA", "AGENCIA", 28},
         {"CONTA", "CONTA", 0}},
        {{"PIS/PASEP Nº", "PISPASEP", 60},
         {"CERTIFICADO MILITAR", "CERTMILITAR", 73},
         {"CSM", "SERIEMILITAR", 90, Tipo::Csm},
         {"CATEGORIA", "CATEGMILITAR", 0}},
        {{"CARTEIRA DE IDENTIDADE", "IDENTIDADE", 40},
         {"DATA DA EXPEDIÇÃO", "DTEMISSAO", 27, Tipo::Data},
         {"ORGÃO EXPEDIDOR", "ORGAOEMISSOR", 30},
         {"TÍTULO DE ELEITOR Nº", "TITELEITOR", 36},
         {"ZONA", "ZONAELEITORAL", 15},
         {"SEÇÃO", "SECAOELEITORAL", 15},
         {"CIDADE ELEITORAL", "CIDADEELEITORAL", 64},
         {"UF:", "ESTADOELEITORAL", 11},
         {"DATA DE EMISSÃO", "DTEMISTITELEITORAL", 0, Tipo::Data}},
        {{"ESTADO CIVIL", "ESTADOCIVIL", 40},
         {"NOME DO CONJUGE", "CONJUGE", 93},
         {"DATA DO CASAMENTO", "DATACASAMENTO", 32, Tipo::Data},
         {"UF", "ESTADOCASAMENTO", 11},
         {"TIPO SANGUÍNEO", "TIPOSANGUINEO", 27},
         {"SITUAÇÃO", "SITUACAOSERVIDOR", 0}},
        {{"REGISTRO PROFISSIONAL", "NUMREGFISCAL", 60},
         {"DATA", "DATAFISCAL", 27, Tipo::Data},
         {"LOCAL", "LOCALFISCAL", 46},
         {"UF", "ESTADOFISCAL", 11},
         {"PLANO DE SAÚDE", "NOMEPLANO", 95},
         {"QTD.DEPENDENTES", "QTD_DEPENDENTES", 0}},
        {{"EMAIL INSTITUCIONAL", "EMAIL", 142}, {"EMAIL ALTERNATIVO", "EMAIL_ALTERNATIVO", 0}},
    };
    return linhas;
}

struct ColunaDependente
{
    const char *titulo1;
    const char *titulo2; // second caption line, or nullptr
    double largura;
    Qt::Alignment alinhamento;
};

// Captions and widths of the dependents table, in the order of the columns read.
const std::vector<ColunaDependente> &colunasDependentes()
{
    // Paired by position with the seven fields listed in carregaLigados, so a column added,
    // removed or moved here needs the same change there. The fixed widths add up to 250 mm and
    // IRPF takes the rest.
    static const std::vector<ColunaDependente> c = {
        {"NOME DO DEPENDENTE", nullptr, 100, Qt::AlignLeft},
        {"CPF", nullptr, 32, Qt::AlignLeft},
        {"DATA DE", " NASCIMENTO", 26, Qt::AlignHCenter},
        {"PAREN-", "TESCO", 16, Qt::AlignHCenter},
        {"NATURALIDADE", nullptr, 64, Qt::AlignLeft},
        {"UF", nullptr, 12, Qt::AlignHCenter},
        {"IRPF", nullptr, 0, Qt::AlignHCenter},
    };
    return c;
}

// Tall enough for two caption lines of 3.3 mm, the second of which ends 7 mm below the top.
constexpr double kAlturaTituloTabelaMm = 7.5;
constexpr double kAlturaDependenteMm = 5.0;
constexpr double kEspacoTabelaMm = 2.5;
// Smallest type, in points, for a dependent's value; it is set in 8 points and shrinks no further
// than this.
constexpr double kPisoValor = 6.0;

// The card's box for one entry of its table.
CaixaFicha caixaServidor(const Caixa &c, const std::shared_ptr<DadosLigados> &dados)
{
    // Turns a table entry into the box that linhaDeCaixas draws. A kind that depends on one value
    // sets formato; one that needs other fields of the row sets texto, which takes precedence over
    // the field's own value.
    CaixaFicha f;
    f.titulo = QString::fromUtf8(c.titulo);
    f.campo = QString::fromLatin1(c.campo);
    f.largura = c.largura;
    switch (c.tipo) {
    case Tipo::Texto:
        break;
    case Tipo::Data:
        f.formato = report::fmt::date();
        break;
    case Tipo::Unidade:
        f.formato = [](const QVariant &v) { return unidadeDaFicha(v); };
        break;
    case Tipo::Lotacao:
        // The department's name alone is not enough: the servant's situation decides whether it is
        // printed, so the function receives the whole row.
        f.texto = [](const RowContext &ctx) {
            return lotacaoDaFicha(ctx.value(QStringLiteral("SITUACAO")), ctx.value(QStringLiteral("NOMESETOR")));
        };
        break;
    case Tipo::Area:
        // The callback holds its own share of the loaded data, which therefore lives as long as
        // the report that uses it.
        f.texto = [dados](const RowContext &ctx) { return dados->area(ctx); };
        break;
    case Tipo::Naturalidade:
        f.texto = [dados](const RowContext &ctx) { return dados->naturalidade(ctx); };
        break;
    case Tipo::Csm:
        // Series and register side by side in one box.
        f.valores = [](report::Band &band, const QRectF &valor) {
            // The series gets 28 mm, then a 2 mm gap, and the register gets the rest: in the 90 mm
            // box the value area is 88.4 mm wide, which leaves 58.4.
            band.add(valorDaFicha({valor.left(), valor.top(), 28, valor.height()}, QStringLiteral("SERIEMILITAR")));
            band.add(valorDaFicha({valor.left() + 30, valor.top(), valor.width() - 30, valor.height()},
                                  QStringLiteral("REGMILITAR")));
        };
        break;
    }
    return f;
}

// The page of the record sheets printed from the registers: A4 landscape; a heading
// of the logo, the campus lines, the department and the title, with `folgaMm` below
// it; the date and time of printing at the foot.
report::Report paginaDaFicha(double folgaMm)
{
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Landscape)
                 .margins(ficha::margemTopoMm, ficha::margemTopoMm, ficha::margemLateralMm, ficha::margemLateralMm);
    const double largura = r.page.contentWidthMm();
    r.pageHeader.add(elementoLogo(0));
    const double fim = adicionaLinhasCabecalho(
        r.pageHeader, largura, 0.5,
        {
            {QStringLiteral("NOMEMINISTERIO"), {}, Font::sans(9, true), 4.2},
            {QStringLiteral("NOMESECRETARIA"), {}, Font::sans(9, true), 4.2},
            {QStringLiteral("NOME"), {}, Font::sans(10, true), 4.6},
            {QStringLiteral("ENDERECO"), {}, Font::sans(8), 3.8},
            {{}, QStringLiteral("DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), Font::sans(8, true), 4.0},
            {{}, QStringLiteral("FICHA CADASTRAL"), Font::sans(16, true), 7.4},
        });
    // As tall as the logo or the text lines, whichever reaches lower, so that neither runs into
    // the detail below.
    r.pageHeader.heightMm = std::max(fim, moldura::logoAlturaMm) + folgaMm;
    r.pageFooter.heightMm = 4.5;
    r.pageFooter.add(Element::system({0, 0.5, 60, 4}, report::SysVar::DateTime).withFont(Font::sans(8)));
    return r;
}

// Lays out the servant's card: the boxes, the captions of the dependents table, then a subreport
// for its lines. Nothing is read from the database here; the callbacks look in `dados` as each
// servant is rendered.
report::Report montaFicha(const std::shared_ptr<DadosLigados> &dados)
{
    report::Report r = paginaDaFicha(1.5);
    const double largura = r.page.contentWidthMm();

    // Boxes, row by row; the last box of a row takes what is left.
    double y = 0;
    // Each row of boxes returns its lower edge, which is the top of the next, so a row can be
    // added to the table without changing positions here.
    for (const std::vector<Caixa> &linha : linhasDaFicha()) {
        QList<CaixaFicha> caixas;
        for (const Caixa &c : linha)
            caixas << caixaServidor(c, dados);
        y = linhaDeCaixas(r.detail, largura, y, caixas);
    }

    // Captions of the dependents table: part of the card, so a card without
    // dependents, and the blank card, keep them.
    y += kEspacoTabelaMm;
    const Font fonteTabela = Font::sans(7, true);
    double x = 0;
    for (const ColunaDependente &c : colunasDependentes()) {
        // The same rule as in the boxes: width 0 takes what is left of the line. The subreport
        // below repeats this calculation so that its cells stand under their captions.
        const double w = c.largura > 0 ? c.largura : largura - x;
        r.detail.add(Element::box({x, y, w, kAlturaTituloTabelaMm}, 0.2).withFill(QColor(235, 235, 235)));
        const Qt::Alignment h = c.alinhamento | Qt::AlignVCenter;
        if (c.titulo2) {
            r.detail.add(Element::label({x + 0.8, y + 0.4, w - 1.6, 3.3}, QString::fromUtf8(c.titulo1))
                             .withFont(fonteTabela)
                             .aligned(h));
            r.detail.add(Element::label({x + 0.8, y + 3.7, w - 1.6, 3.3}, QString::fromUtf8(c.titulo2))
                             .withFont(fonteTabela)
                             .aligned(h));
        } else {
            r.detail.add(Element::label({x + 0.8, y, w - 1.6, kAlturaTituloTabelaMm}, QString::fromUtf8(c.titulo1))
                             .withFont(fonteTabela)
                             .aligned(h));
        }
        x += w;
    }
    // The detail ends exactly at the lower edge of the captions, so the first dependent's line
    // joins them without a gap.
    r.detail.heightMm = y + kAlturaTituloTabelaMm;

    // One line per dependent, in order of birth.
    report::SubReport &deps = r.addSubReport([dados](const RowContext &mestre) -> std::unique_ptr<report::RowSource> {
        // The servant's CODUSUARIO is looked up as the CODSERVIDOR of the dependents. A null or
        // unknown code gives an empty list, and the card then shows the captions with no lines
        // under them.
        const QVariant cod = mestre.value(QStringLiteral("CODUSUARIO"));
        QList<QVariantList> linhas = cod.isNull() ? QList<QVariantList>() : dados->dependentes.value(cod.toInt());
        return std::make_unique<report::VectorSource>(dados->colunasDependentes, std::move(linhas));
    });
    deps.detail.heightMm = kAlturaDependenteMm;
    x = 0;
    int i = 0;
    for (const ColunaDependente &c : colunasDependentes()) {
        const double w = c.largura > 0 ? c.largura : largura - x;
        deps.detail.add(Element::box({x, 0, w, kAlturaDependenteMm}, 0.1));
        // The i-th caption takes the i-th field read, so a mismatch in order would print values
        // under the wrong heading, and a missing field would make at(i) go out of range.
        Element e = Element::data({x + 0.8, 0, w - 1.6, kAlturaDependenteMm}, dados->colunasDependentes.at(i))
                        .withFont(Font::sans(8))
                        .aligned(c.alinhamento | Qt::AlignVCenter)
                        .shrinkToFit(kPisoValor)
                        .wrapped(false);
        // Picked by field name, not by position, so the date format follows the field if the
        // columns are reordered.
        if (dados->colunasDependentes.at(i) == QLatin1String("DATANASCIMENTO"))
            e.formatted(report::fmt::date());
        deps.detail.add(std::move(e));
        x += w;
        ++i;
    }

    // One card per servant: each starts a page.
    r.addGroup([](const Row &row) { return QVariant(row.values()); }).newPage = true;
    // With no servant selected the report still prints one card with empty values, which works
    // because the captions belong to the detail and the column names are loaded even without rows.
    r.blankDetailWhenEmpty = true;
    return r;
}

} // namespace

// One line, left aligned and centred in height: a long value shrinks down to the style's floor
// instead of wrapping into a second line that the box has no room for.
Element valorDaFicha(const QRectF &r, const QString &campo, const EstiloFicha &e)
{
    return Element::data(r, campo)
        .withFont(e.fonteValor)
        .aligned(Qt::AlignLeft | Qt::AlignVCenter)
        .shrinkToFit(e.pisoValorPt)
        .wrapped(false);
}

// Draws one row of boxes, left to right from x = 0, with its top at y, and returns the lower edge
// for the next row. A box without field, function or drawing callback gets a frame and a caption
// over blank space.
double linhaDeCaixas(report::Band &band, double largura, double y, const QList<CaixaFicha> &caixas,
                     const EstiloFicha &e)
{
    double x = 0;
    for (const CaixaFicha &c : caixas) {
        // Width 0 takes all that is left of the row, so it belongs to the last box: one placed
        // after it would start at the right edge.
        const double w = c.largura > 0 ? c.largura : largura - x;
        band.add(Element::box({x, y, w, e.alturaCaixaMm}, 0.2));
        band.add(Element::label({x + 0.8, y + 0.4, w - 1.6, e.alturaTituloMm}, c.titulo)
                     .withFont(e.fonteTitulo)
                     .shrinkToFit(4.5));
        const double topo = y + e.alturaTituloMm + 0.6;
        // The value gets the box height less the caption and 0.8 mm of spacing: a 10 mm box with a
        // 3.5 mm caption leaves 5.7 mm.
        const QRectF valor(x + 0.8, topo, w - 1.6, y + e.alturaCaixaMm - 0.2 - topo);
        // A drawing callback replaces the usual value altogether, so the box's field, texto and
        // formato are ignored when it is set.
        if (c.valores) {
            c.valores(band, valor);
        } else if (!c.campo.isEmpty() || c.texto) {
            // With a field the element is bound to it; without one it is an empty label that
            // computed() fills. Both carry the same font, alignment and shrinking, so the two
            // kinds look alike on the card.
            Element v = !c.campo.isEmpty() ? valorDaFicha(valor, c.campo, e)
                                           : Element::label(valor, {})
                                                 .withFont(e.fonteValor)
                                                 .aligned(Qt::AlignLeft | Qt::AlignVCenter)
                                                 .shrinkToFit(e.pisoValorPt)
                                                 .wrapped(false);
            // A computed text wins over a format: when both are set, formato is not applied.
            if (c.texto)
                v.computed(c.texto);
            else if (c.formato)
                v.formatted(c.formato);
            band.add(std::move(v));
        }
        x += w;
    }
    return y + e.alturaCaixaMm;
}

QString naturalidadeDaFicha(const QVariant &nacionalidade, const QString &cidadeDoCodigo, const QVariant &cidadeNasc)
{
    // The typed city is printed for nationality 4, or when the code gave no city; otherwise the
    // code's city wins, even over a typed one. A null nationality reads as 0 and so follows the
    // code. With "Recife" from the code and "Lisboa" typed, 4 prints "Lisboa" and 1 prints
    // "Recife".
    const QString digitada = report::fmt::defaultText(cidadeNasc).trimmed();
    if (nacionalidade.toInt() == 4 || cidadeDoCodigo.trimmed().isEmpty())
        return digitada;
    return cidadeDoCodigo.trimmed();
}

// Lays out the pensioner's sheet with room for dependents to be written in. The rows come from the
// caller, and some boxes, such as the mother's name, have no field and print just their caption.
report::Report layoutFichaPensionista()
{
    report::Report r;
    molduraA4(r, QPageLayout::Landscape);
    const double largura = r.page.contentWidthMm();
    // The sheet's own heading lines start below the height reserved for the common frame, and the
    // header is then extended to hold them plus 2 mm.
    double y = moldura::alturaCabecalhoMm;
    y = adicionaLinhasCabecalho(
        r.pageHeader, largura, y,
        {{{}, s("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), Font::sans(9, true), 5},
         {{}, s("FICHA CADASTRAL"), Font::sans(11, true), 6}});
    r.pageHeader.heightMm = y + 2;

    // The pensioner's boxes: the same builder as the servant's card, a little taller.
    EstiloFicha e;
    e.alturaCaixaMm = 10;
    e.fonteTitulo = Font::sans(7, true);
    e.alturaTituloMm = 3.5;
    const Font fonteLegenda = e.fonteTitulo;
    // Hides the function of the same name so that the rows below need not repeat the style; the
    // call inside is qualified with rh:: because the plain name would mean this lambda.
    auto linhaDeCaixas = [&e](report::Band &b, double largura, double y, const QList<CaixaFicha> &caixas) {
        return rh::linhaDeCaixas(b, largura, y, caixas, e);
    };
    report::Band &d = r.detail;
    y = 0;
    // The values of a box stand in the order caption, field, text function, width and format, so
    // an empty {} marks a part that is not used.
    y = linhaDeCaixas(d, largura, y, {{s("NOME PENSIONISTA:"), s("NOME"), {}, 220}, {s("MATRÍCULA"), s("NUMMATRIC"), {}, 0}});
    y = linhaDeCaixas(d, largura, y, {{s("MÃE:"), {}, {}, 0}});
    y = linhaDeCaixas(d, largura, y,
                      {{s("NATURALIDADE:"), {},
                        [](const report::RowContext &c) {
                            // The separator appears when both parts exist: "Natal" and "RN" give
                            // "Natal - RN". With one of them empty, joining the two simply yields
                            // the other.
                            const QString cidade = c.text(s("CIDADENASC")).trimmed();
                            const QString uf = c.text(s("ESTADONASC")).trimmed();
                            return cidade.isEmpty() || uf.isEmpty() ? cidade + uf : cidade + s(" - ") + uf;
                        },
                        90},
                       {s("DATA DE NASCIMENTO:"), s("DTNASC"), {}, 40, report::fmt::date()},
                       {s("ENDEREÇO:"), s("ENDERECO"), {}, 0}});
    // The caption SETOR: stands over the field BAIRRO, here and in the register sheet.
    y = linhaDeCaixas(d, largura, y,
                      {{s("SETOR:"), s("BAIRRO"), {}, 70},
                       {s("CIDADE"), s("CIDADE"), {}, 60},
                       {s("UF:"), s("ESTADO"), {}, 15},
                       {s("CEP"), s("CEP"), {}, 30},
                       {s("FONE:"), s("FONERES"), {}, 50},
                       {s("CELULAR"), s("CELULAR"), {}, 0}});
    y = linhaDeCaixas(d, largura, y, {{s("CPF:"), s("CPF"), {}, 0}});
    y = linhaDeCaixas(d, largura, y,
                      {{s("CARTEIRA DE IDENTIDADE:"), s("IDENTIDADE"), {}, 50},
                       {s("DATA DA EXPEDIÇÃO:"), s("DTEMISSAO"), {}, 35, report::fmt::date()},
                       {s("ORIGEM:"), s("ORGAOEMISSOR"), {}, 30},
                       {s("TÍTULO DE ELEITOR Nº"), s("TITELEITOR"), {}, 50},
                       {s("ZONA:"), s("ZONAELEITORAL"), {}, 25},
                       {s("SEÇÃO:"), s("SECAOELEITORAL"), {}, 25},
                       {s("DATA DE EMISSÃO:"), {}, {}, 0}});
    y = linhaDeCaixas(d, largura, y, {{s("EST.CIVIL:"), s("ESTADOCIVIL"), {}, 80}, {s("E-MAIL:"), s("EMAIL"), {}, 0}});

    // The dependents' grid: its heading and empty rows, filled in by hand.
    y += 3;
    const QList<QPair<const char *, double>> colunas{
        {"DEPENDENTE", 52}, {"CPF", 25}, {"MÃE DEPENDENTE", 45}, {"DATA     NASCIM.", 20}, {"MUNICÍPIO", 35},
        {"UF", 10},         {"REGISTRO CERT.NASC.", 30}, {"LIVRO", 15}, {"FOLHA", 15}, {"NOME       CARTORIO", 0}};
    // Six rows to write in plus the heading make 7 x 6 = 42 mm. The frames, the lines and the
    // detail height below follow from these two constants.
    constexpr int linhasDependentes = 6;
    constexpr double alturaLinhaMm = 6;
    double x = 0;
    for (const auto &[legenda, w0] : colunas) {
        const double w = w0 > 0 ? w0 : largura - x;
        // One tall frame per column covers the heading and the rows, so it draws the vertical
        // lines and the outer border of the grid.
        d.add(Element::box({x, y, w, alturaLinhaMm * (linhasDependentes + 1)}, 0.2));
        d.add(Element::label({x + 0.5, y + 0.5, w - 1, alturaLinhaMm - 1}, s(legenda))
                  .withFont(fonteLegenda)
                  .aligned(Qt::AlignHCenter | Qt::AlignVCenter)
                  .shrinkToFit(5.5));
        x += w;
    }
    // Lines at 6, 12 and so on to 36 mm separate the heading and the six rows; the lower edge at
    // 42 mm already belongs to the frames.
    for (int i = 1; i <= linhasDependentes; ++i)
        d.add(Element::line({0, y + i * alturaLinhaMm}, {largura, y + i * alturaLinhaMm}, 0.2));
    d.heightMm = y + alturaLinhaMm * (linhasDependentes + 1) + 1;

    // One sheet per pensioner, each on a page of its own.
    r.addGroup([](const report::Row &row) { return QVariant(row.values()); }).newPage = true;
    // Without a pensioner one sheet is still printed, with its values empty.
    r.blankDetailWhenEmpty = true;

    const Font f = Font::sans(8);
    // A new band discards what the common frame placed in the footer, so the line, the
    // institution's initials and the date added here are the whole footer.
    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    r.pageFooter.add(
        Element::label({0, 1.5, 60, 4}, Settings::value(chave::INSTITUICAO_SIGLA) + s(" - ZOVO")).withFont(f));
    r.pageFooter.add(Element::system({largura - 25, 1.5, 25, 4}, report::SysVar::Date).withFont(f)
                         .aligned(Qt::AlignRight));
    return r;
}

std::optional<QVariantMap> linhaFichaPensionista(Conexao &con, const QVariant &codPensionista)
{
    // Reads one pensioner with the description of the marital status, the name of the person the
    // pension comes from and the health plan. The left joins keep the pensioner when either of the
    // last two is missing; those fields are then null.
    auto q = con.executa(
        QStringLiteral("SELECT p.*, ZENT_FuncEstadoCivil(p.ESTADOCIVIL) AS ESTADOCIVIL_DESC, "
                       "u.NOME AS INSTITUIDOR_PENSAO, ps.NOMEPLANO "
                       "FROM RECH_PENSIONISTAS p "
                       "LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = p.CODUSUARIO "
                       "LEFT JOIN RECH_PLANOSSAUDE ps ON ps.CODPLANOSAUDE = p.CODPLANOSAUDE "
                       "WHERE p.CODPENSIONISTA = CAST(:CODPENSIONISTA AS integer)"),
        {{QStringLiteral("CODPENSIONISTA"), codPensionista}});
    // No such pensioner is reported as nullopt, which the caller can tell apart from a pensioner
    // whose fields are empty.
    if (!q.next())
        return std::nullopt;
    QVariantMap linha;
    const QSqlRecord r = q.record();
    // PostgreSQL returns unquoted column names in lower case, while the layout asks for them in
    // upper case. If p.* held a column named like one of the added ones, the later value would
    // replace it in the map.
    for (int i = 0; i < r.count(); ++i)
        linha.insert(r.fieldName(i).toUpper(), q.value(i));
    return linha;
}

// Lays out the register sheet for the row of linhaFichaPensionista: ESTADOCIVIL_DESC,
// INSTITUIDOR_PENSAO and NOMEPLANO come from that query's joins and function call. It sets no page
// group, as it is rendered for a single row.
report::Report layoutFichaCadastroPensionista()
{
    report::Report r = paginaDaFicha(3.0);
    const double largura = r.page.contentWidthMm();

    EstiloFicha e;
    e.alturaCaixaMm = 11;
    e.fonteTitulo = Font::sans(7);
    e.alturaTituloMm = 3.6;
    e.fonteValor = Font::sans(10);
    const auto caixa = [](const char *titulo, const char *campo, double largura) {
        CaixaFicha c;
        c.titulo = s(titulo);
        // A null field name leaves campo empty, and linhaDeCaixas then prints the caption over a
        // blank box, as for MÃE: and DATA DE EMISSÃO:.
        c.campo = campo ? QString::fromLatin1(campo) : QString();
        c.largura = largura;
        return c;
    };
    const auto data = [&caixa](const char *titulo, const char *campo, double largura) {
        CaixaFicha c = caixa(titulo, campo, largura);
        c.formato = report::fmt::date();
        return c;
    };
    // Row by row from the top; the last box of a row takes what is left.
    const QList<QList<CaixaFicha>> linhas{
        {caixa("NOME PENSIONISTA:", "NOME", 130), caixa("MATRÍCULA:", "NUMMATRIC", 40),
         data("INÍCIO DO BENEFÍCIO:", "DTINIBENEFICIO", 50), caixa("SITUAÇÃO:", "SITUACAO", 0)},
        {caixa("MÃE:", nullptr, 150), caixa("TIPO DE PENSÃO:", "TIPOPENSAO", 60),
         caixa("GRAU DE PARENTESCO:", "GRAUPARENTESCO", 0)},
        {caixa("INSTITUIDOR DE PENSÃO:", "INSTITUIDOR_PENSAO", 0)},
        {caixa("NATURALIDADE", "CIDADENASC", 70), caixa("UF:", "ESTADONASC", 15),
         data("DATA DE NASCIMENTO", "DTNASC", 40), caixa("ENDEREÇO", "ENDERECO", 0)},
        {caixa("SETOR:", "BAIRRO", 70), caixa("CIDADE:", "CIDADE", 70), caixa("UF:", "ESTADO", 15),
         caixa("CEP:", "CEP", 30), caixa("FONE:", "FONERES", 45), caixa("CELULAR:", "CELULAR", 0)},
        {caixa("CPF:", "CPF", 35), caixa("CARTEIRA DE IDENTIDADE:", "IDENTIDADE", 42),
         data("DATA DA EXPEDIÇÃO:", "DTEMISSAO", 32), caixa("ORGÃO EXPEDIDOR:", "ORGAOEMISSOR", 35),
         caixa("TÍTULO DE ELEITOR:", "TITELEITOR", 40), caixa("ZONA:", "ZONAELEITORAL", 20),
         caixa("SEÇÃO:", "SECAOELEITORAL", 20), caixa("DATA DE EMISSÃO:", nullptr, 0)},
        {caixa("ESTADO CIVIL", "ESTADOCIVIL_DESC", 70), caixa("EMAIL:", "EMAIL", 0)},
        {data("TÉRMINO DO BENEFÍCIO:", "DTFINBENEFICIO", 50), caixa("MOTIVO:", "MOTIVO", 80),
         caixa("PLANO DE SAÚDE", "NOMEPLANO", 0)},
    };
    // Eight rows of 11 mm give a detail 88 mm high.
    double y = 0;
    for (const QList<CaixaFicha> &linha : linhas)
        y = linhaDeCaixas(r.detail, largura, y, linha, e);
    r.detail.heightMm = y;
    return r;
}

report::RenderedDocument renderizaFichaPensionista(const QVariantMap &linha)
{
    // The map becomes a source of exactly one row, so the result holds one pensioner.
    report::VectorSource fonte(QList<QVariantMap>{linha});
    return layoutFichaCadastroPensionista().render(fonte);
}

QString unidadeDaFicha(const QVariant &unidade)
{
    return report::fmt::upper()(unidade);
}

QString lotacaoDaFicha(const QVariant &situacao, const QVariant &nomeSetor)
{
    // The length is tested first because contains() looks for a substring and finds the empty text
    // in any string: without it, a servant with no situation would lose the department. Codes
    // longer than one character are not matched either, and the department is printed.
    const QString s = situacao.toString().trimmed();
    if (s.size() == 1 && QString::fromLatin1(ficha::situacoesSemLotacao).contains(s))
        return {};
    return report::fmt::defaultText(nomeSetor);
}

// Renders a card for each servant of the shared selection. A selection already open is used as it
// stands, with its current rows; a closed one is opened and left open.
report::RenderedDocument renderizaFichaCadastral(TDM &dm)
{
    if (!dm.QryServidores.isOpen())
        dm.QryServidores.open();
    // Comes after the opening, since the codes to look up are taken from the selection's records,
    // and before the rendering, whose callbacks need the data in place.
    const std::shared_ptr<DadosLigados> dados = carregaLigados(dm);
    const report::Report r = montaFicha(dados);
    FonteDataSet linhas(dm.QryServidores);
    return r.render(linhas);
}

void imprimeFichaCadastral(QWidget *pai)
{
    visualizaRelatorio(renderizaFichaCadastral(TDM::instancia()), QStringLiteral("FICHA CADASTRAL"), pai);
}

} // namespace rh
