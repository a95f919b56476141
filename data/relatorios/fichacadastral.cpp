/*
 * Builds the servants' record cards as a landscape A4 report and hands the rendered document to
 * the viewer. Rendering first makes sure the shared servant selection is open, then reads the
 * dependents and schooling areas of the whole selection with two statements, then lays out the
 * card, and last feeds it the servant rows. The linked data sits in one shared object that the
 * layout's lambdas capture, so drawing a card looks values up in memory and sends no further
 * statement. The box and caption tables drive the layout, and the dependents' captions pair by
 * position with the columns read.
 */
#include "data/relatorios/fichacadastral.h"

#include "data/dataset.h"
#include "data/relatorios/moldura.h"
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

// Rows of a DataSet that is already open (the shared servant selection).
class FonteDataSet : public report::RowSource
{
public:
    // Keeps a reference and a snapshot of the field names, so the data set must already be open
    // here and must neither go away nor be reopened with other fields while rows are being
    // fetched.
    explicit FonteDataSet(const DataSet &ds) : m_ds(ds)
    {
        QStringList nomes;
        for (const Field &f : ds.fields())
            nomes << f.name;
        // One index is shared by the rows handed out, instead of a copy of the names in each.
        m_indice = std::make_shared<report::FieldIndex>(nomes);
    }
    // Reads by row number, so the data set's current row, which the grids share, does not move
    // while the report runs. An empty data set ends at the first call.
    bool fetch(Row &row) override
    {
        if (m_pos >= m_ds.recordCount())
            return false;
        QVariantList valores;
        valores.reserve(m_indice->names().size());
        // Values are appended in the order of the index's names, because a row pairs value and
        // name by position.
        for (const QString &nome : m_indice->names())
            valores << m_ds.value(m_pos, nome);
        row = Row(m_indice, std::move(valores));
        ++m_pos;
        return true;
    }

private:
    const DataSet &m_ds;
    std::shared_ptr<report::FieldIndex> m_indice;
    // Next row to hand out. It only grows, so one source serves one pass over the data set.
    int m_pos = 0;
};

// What the card reads beside the servant rows, fetched for the whole
// selection at once: the dependents of every servant and the area of the
// schooling row of each servant's level.
struct DadosLigados
{
    // The order is shared by three places: the SELECT list, the values stored for each dependent,
    // and the captions in colunasDependentes().
    QStringList colunasDependentes;
    QHash<int, QList<QVariantList>> dependentes; // CODSERVIDOR -> rows in order of birth
    QHash<QPair<int, int>, QString> areas;       // (CODSERVIDOR, CODESCOLARIDADE) -> AREA_CNPQ

    // Finds the area through the servant row's CODUSUARIO, which is matched against CODSERVIDOR in
    // the key. A pair that was not read gives an empty text.
    QString area(const RowContext &c) const
    {
        const QVariant s = c.value(QStringLiteral("CODUSUARIO"));
        const QVariant e = c.value(QStringLiteral("CODESCOLARIDADE"));
        // A null would turn into 0 in toInt() and be looked up as if it were a real code.
        if (s.isNull() || e.isNull())
            return {};
        return areas.value({s.toInt(), e.toInt()});
    }
};

// Collects the codes of the selection and reads the linked rows for them at once, so the number of
// statements stays at two however many servants are selected.
std::shared_ptr<DadosLigados> carregaLigados(TDM &dm)
{
    auto dados = std::make_shared<DadosLigados>();
    // Filled before the early returns below: montaFicha() indexes this list for the table's
    // columns even when there is no servant to print.
    dados->colunasDependentes = {QStringLiteral("NOMEDEPENDENTE"),   QStringLiteral("CPFDEPENDENTE"),
                                 QStringLiteral("DATANASCIMENTO"),   QStringLiteral("GRAUPARENTESCO"),
                                 QStringLiteral("CIDADENASCIMENTO"), QStringLiteral("ESTADONASCIMENTO"),
                                 QStringLiteral("DEPIMPOSTORENDA")};
    const DataSet &srv = dm.QryServidores;
    if (!srv.hasField(QStringLiteral("CODUSUARIO")) || srv.isEmpty())
        return dados;
    QStringList codigos;
    for (int i = 0; i < srv.recordCount(); ++i) {
        const QVariant v = srv.value(i, QStringLiteral("CODUSUARIO"));
        // Rows without a code have nothing to link to. A code that repeats is harmless, since ANY
        // only tests membership.
        if (!v.isNull())
            codigos << QString::number(v.toLongLong());
    }
    if (codigos.isEmpty())
        return dados;
    // The codes travel as one PostgreSQL array literal in a single parameter: servants 12 and 7
    // give {12,7}. The statement text therefore stays the same for a selection of any size.
    const QVariantMap params{{QStringLiteral("CODIGOS"), QStringLiteral("{%1}").arg(codigos.join(QLatin1Char(',')))}};

    // The selected columns come from the list above, so the two cannot drift apart. CODDEPENDENTE
    // settles the order of dependents born on the same day, and those without a birth date come
    // last, as PostgreSQL sorts nulls in ascending order.
    auto q = dm.conexao().executa(
        QStringLiteral("SELECT CODSERVIDOR, %1 FROM ZENT_DEPENDENTES "
                       "WHERE CODSERVIDOR = ANY (CAST(:CODIGOS AS integer[])) "
                       "ORDER BY CODSERVIDOR, DATANASCIMENTO, CODDEPENDENTE")
            .arg(dados->colunasDependentes.join(QStringLiteral(", "))),
        params);
    while (q.next()) {
        QVariantList linha;
        // Column 0 is CODSERVIDOR, the hash key, so the dependent's own values start at 1.
        for (int c = 1; c <= dados->colunasDependentes.size(); ++c)
            linha << q.value(c);
        dados->dependentes[q.value(0).toInt()] << linha;
    }

    // DISTINCT ON keeps the first row of each servant and level in the ORDER BY, which must begin
    // with the same two columns. If servant 12 has level 3 in rows 40 and 55 of
    // CODESCOLARSERVIDOR, the area of row 40 is used.
    auto a = dm.conexao().executa(
        QStringLiteral("SELECT DISTINCT ON (CODSERVIDOR, CODESCOLARIDADE) CODSERVIDOR, CODESCOLARIDADE, AREA_CNPQ "
                       "FROM RECH_VW_ESCOLARSERVIDORES WHERE CODSERVIDOR = ANY (CAST(:CODIGOS AS integer[])) "
                       "AND CODESCOLARIDADE IS NOT NULL "
                       "ORDER BY CODSERVIDOR, CODESCOLARIDADE, CODESCOLARSERVIDOR"),
        params);
    while (a.next())
        dados->areas.insert({a.value(0).toInt(), a.value(1).toInt()}, a.value(2).toString());
    return dados;
}

// Selects how adicionaCaixa() obtains and formats a box's value. Texto prints the field as it is.
enum class Tipo { Texto, Data, Unidade, Lotacao, Area, Csm };

struct Caixa
{
    const char *titulo; // UTF-8
    // Field printed in the box. Csm names its two fields in adicionaCaixa() instead, and Lotacao
    // and Area compute their text there, so changing the field here does not redirect those boxes.
    const char *campo;
    double largura;     // mm; 0 takes what the row leaves
    Tipo tipo = Tipo::Texto;
};

// The boxes of the card, row by row from the top.
const std::vector<std::vector<Caixa>> &linhasDaFicha()
{
    // Only the last box of a row may have width 0, since it runs to the right edge and would leave
    // no room for a following one. In the first row the fixed widths add up to 105 + 28 + 45 + 50
    // = 228 mm, so DATA DA POSSE starts there.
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
         {"NATURALIDADE", "CIDADENASC", 72},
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
    // Millimetres; 0 takes what the row leaves, as in the boxes.
    double largura;
    Qt::Alignment alinhamento;
};

// Captions and widths of the dependents table, in the order of the columns read.
const std::vector<ColunaDependente> &colunasDependentes()
{
    // Adding, removing or moving an entry needs the same change in the list filled by
    // carregaLigados(), because montaFicha() pairs the two by index.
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

constexpr double kAlturaCaixaMm = 9.0;
constexpr double kAlturaTituloTabelaMm = 7.5;
constexpr double kAlturaDependenteMm = 5.0;
constexpr double kEspacoTabelaMm = 2.5;

const Font kFonteTitulo = Font::sans(6);
const Font kFonteValor = Font::sans(9);

// Position and width are in millimetres within the band. The width is passed apart from the box
// because the caller has already resolved a 0 into the space left.
void adicionaCaixa(report::Band &band, const Caixa &c, double x, double y, double largura,
                   const std::shared_ptr<DadosLigados> &dados)
{
    band.add(Element::box({x, y, largura, kAlturaCaixaMm}, 0.2));
    band.add(Element::label({x + 0.8, y + 0.4, largura - 1.6, 2.8}, QString::fromUtf8(c.titulo)).withFont(kFonteTitulo));
    // The caption takes 0.4 to 3.2 mm from the top and the value the 5 mm starting at 3.6, which
    // leaves 0.4 mm above the lower border. The 0.8 mm inset on both sides turns a 28 mm box into
    // 26.4 mm of text.
    const QRectF valor(x + 0.8, y + 3.6, largura - 1.6, kAlturaCaixaMm - 4.0);
    const QString campo = QString::fromLatin1(c.campo);
    Element e = Element::data(valor, campo).withFont(kFonteValor).aligned(Qt::AlignLeft | Qt::AlignVCenter);
    switch (c.tipo) {
    case Tipo::Texto:
        break;
    case Tipo::Data:
        e.formatted(report::fmt::date());
        break;
    case Tipo::Unidade:
        e.formatted([](const QVariant &v) { return unidadeDaFicha(v); });
        break;
    case Tipo::Lotacao:
        // Computed rather than formatted, because the text depends on two fields of the row and a
        // formatter receives a single value.
        e.computed([](const RowContext &ctx) {
            return lotacaoDaFicha(ctx.value(QStringLiteral("SITUACAO")), ctx.value(QStringLiteral("NOMESETOR")));
        });
        break;
    case Tipo::Area:
        // The shared pointer is captured by value, so the linked data lives as long as the element
        // that reads it.
        e.computed([dados](const RowContext &ctx) { return dados->area(ctx); });
        break;
    case Tipo::Csm: {
        // Series and register side by side in one box.
        band.add(Element::data({valor.left(), valor.top(), 28, valor.height()}, QStringLiteral("SERIEMILITAR"))
                     .withFont(kFonteValor)
                     .aligned(Qt::AlignLeft | Qt::AlignVCenter));
        // Replaces the element prepared above, so the common add at the end places the register.
        // The series is 28 mm wide and the register starts at 30, a gap of 2 mm; in the 90 mm box
        // the register keeps 88.4 - 30 = 58.4 mm.
        e = Element::data({valor.left() + 30, valor.top(), valor.width() - 30, valor.height()},
                          QStringLiteral("REGMILITAR"))
                .withFont(kFonteValor)
                .aligned(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
    }
    band.add(std::move(e));
}

// Describes the layout only; no servant row is read here. The lambdas run during rendering and
// hold the linked data through their own shared pointers.
report::Report montaFicha(const std::shared_ptr<DadosLigados> &dados)
{
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Landscape)
                 .margins(ficha::margemTopoMm, ficha::margemTopoMm, ficha::margemLateralMm, ficha::margemLateralMm);
    const double largura = r.page.contentWidthMm();

    // Heading: logo, campus lines, the department and the title.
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
    // The taller of the text lines and the logo sets the height, so neither runs into the first
    // row of boxes.
    r.pageHeader.heightMm = std::max(fim, moldura::logoAlturaMm) + 1.5;

    // Boxes, row by row; the last box of a row takes what is left.
    double y = 0;
    for (const std::vector<Caixa> &linha : linhasDaFicha()) {
        double x = 0;
        for (const Caixa &c : linha) {
            const double w = c.largura > 0 ? c.largura : largura - x;
            adicionaCaixa(r.detail, c, x, y, w, dados);
            x += w;
        }
        y += kAlturaCaixaMm;
    }

    // Captions of the dependents table: part of the card, so a card without
    // dependents, and the blank card, keep them.
    y += kEspacoTabelaMm;
    const Font fonteTabela = Font::sans(7, true);
    double x = 0;
    for (const ColunaDependente &c : colunasDependentes()) {
        const double w = c.largura > 0 ? c.largura : largura - x;
        r.detail.add(Element::box({x, y, w, kAlturaTituloTabelaMm}, 0.2).withFill(QColor(235, 235, 235)));
        const Qt::Alignment h = c.alinhamento | Qt::AlignVCenter;
        // Two caption lines of 3.3 mm, at 0.4 and 3.7, end at 7.0 and fit the 7.5 mm header. A
        // single caption is centred over the full height instead.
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
    // Eleven rows of 9 mm, the 2.5 mm gap and the 7.5 mm captions make 109 mm. Another row of
    // boxes adds 9 mm, which has to fit the page along with its header and footer.
    r.detail.heightMm = y + kAlturaTituloTabelaMm;

    // One line per dependent, in order of birth.
    report::SubReport &deps = r.addSubReport([dados](const RowContext &mestre) -> std::unique_ptr<report::RowSource> {
        const QVariant cod = mestre.value(QStringLiteral("CODUSUARIO"));
        // A null code must not become 0 and fetch another key's rows. A servant without dependents
        // is missing from the hash and gets an empty list, hence no lines.
        QList<QVariantList> linhas = cod.isNull() ? QList<QVariantList>() : dados->dependentes.value(cod.toInt());
        return std::make_unique<report::VectorSource>(dados->colunasDependentes, std::move(linhas));
    });
    deps.detail.heightMm = kAlturaDependenteMm;
    // The caption loop left x at the last column, so it starts again from the left edge. The width
    // rule is the same in both loops, which keeps the lines under their captions.
    x = 0;
    int i = 0;
    for (const ColunaDependente &c : colunasDependentes()) {
        const double w = c.largura > 0 ? c.largura : largura - x;
        deps.detail.add(Element::box({x, 0, w, kAlturaDependenteMm}, 0.1));
        Element e = Element::data({x + 0.8, 0, w - 1.6, kAlturaDependenteMm}, dados->colunasDependentes.at(i))
                        .withFont(Font::sans(8))
                        .aligned(c.alinhamento | Qt::AlignVCenter);
        // Matched by column name, so the date format follows the birth date if the columns are
        // reordered.
        if (dados->colunasDependentes.at(i) == QLatin1String("DATANASCIMENTO"))
            e.formatted(report::fmt::date());
        deps.detail.add(std::move(e));
        x += w;
        ++i;
    }

    // One card per servant: each starts a page.
    r.addGroup([](const Row &row) { return QVariant(row.values()); }).newPage = true;
    // With no servant selected the result is an empty form with boxes and captions, rather than a
    // document without a card.
    r.blankDetailWhenEmpty = true;

    r.pageFooter.heightMm = 4.5;
    r.pageFooter.add(Element::system({0, 0.5, 60, 4}, report::SysVar::DateTime).withFont(Font::sans(8)));
    return r;
}

} // namespace

QString unidadeDaFicha(const QVariant &unidade)
{
    return report::fmt::upper()(unidade);
}

// Gives no text for the one-letter situations listed in situacoesSemLotacao, and the sector name
// for the others, including a null or blank situation.
QString lotacaoDaFicha(const QVariant &situacao, const QVariant &nomeSetor)
{
    const QString s = situacao.toString().trimmed();
    // The length test is needed because contains() is true for an empty text, which would blank
    // the sector of servants without a situation, and would also accept several adjacent letters
    // of the list.
    if (s.size() == 1 && QString::fromLatin1(ficha::situacoesSemLotacao).contains(s))
        return {};
    return report::fmt::defaultText(nomeSetor);
}

// The data set has to be open before the next steps, since both the linked data and the row source
// read its fields and rows. One that is already open is used as it stands, without being read
// again, so the cards follow the selection the program currently holds.
report::RenderedDocument renderizaFichaCadastral(TDM &dm)
{
    if (!dm.QryServidores.isOpen())
        dm.QryServidores.open();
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
