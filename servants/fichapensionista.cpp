/*
 * Reads one pensioner into a map and lays it out as a sheet of titled boxes. The map from
 * linhaFichaPensionista is the input of renderizaFichaPensionista, which walks the table in
 * linhasDaFicha and draws one box for each entry. The field names in that table are matched with
 * the map's keys, so they must be spelled in capitals as the query returns the columns.
 */
#include "servants/fichapensionista.h"

#include "data/conexao.h"
#include "data/relatorios/moldura.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace rh {

using report::Element;
using report::Font;

namespace {

// One box of the sheet, with its width in millimetres. The texts are plain pointers, so they must
// outlive the table, as string literals do.
struct Caixa
{
    const char *titulo;
    const char *campo; // nullptr: the box has no value
    double largura;    // 0: what is left of the row
    bool data = false;
};

// Built once, on the first call. A width of 0 belongs only at the end of a row, because it takes
// all that remains. With 284.3 mm between the margins (297 less twice 6.35), the first row uses
// 130 + 40 + 50 = 220 and leaves 64.3 for the last box.
const std::vector<std::vector<Caixa>> &linhasDaFicha()
{
    static const std::vector<std::vector<Caixa>> l = {
        {{"NOME PENSIONISTA:", "NOME", 130}, {"MATRÍCULA:", "NUMMATRIC", 40},
         {"INÍCIO DO BENEFÍCIO:", "DTINIBENEFICIO", 50, true}, {"SITUAÇÃO:", "SITUACAO", 0}},
        {{"MÃE:", nullptr, 150}, {"TIPO DE PENSÃO:", "TIPOPENSAO", 60}, {"GRAU DE PARENTESCO:", "GRAUPARENTESCO", 0}},
        {{"INSTITUIDOR DE PENSÃO:", "INSTITUIDOR_PENSAO", 0}},
        {{"NATURALIDADE", "CIDADENASC", 70}, {"UF:", "ESTADONASC", 15},
         {"DATA DE NASCIMENTO", "DTNASC", 40, true}, {"ENDEREÇO", "ENDERECO", 0}},
        {{"SETOR:", "BAIRRO", 70}, {"CIDADE:", "CIDADE", 70}, {"UF:", "ESTADO", 15}, {"CEP:", "CEP", 30},
         {"FONE:", "FONERES", 45}, {"CELULAR:", "CELULAR", 0}},
        {{"CPF:", "CPF", 35}, {"CARTEIRA DE IDENTIDADE:", "IDENTIDADE", 42},
         {"DATA DA EXPEDIÇÃO:", "DTEMISSAO", 32, true}, {"ORGÃO EXPEDIDOR:", "ORGAOEMISSOR", 35},
         {"TÍTULO DE ELEITOR:", "TITELEITOR", 40}, {"ZONA:", "ZONAELEITORAL", 20},
         {"SEÇÃO:", "SECAOELEITORAL", 20}, {"DATA DE EMISSÃO:", nullptr, 0}},
        {{"ESTADO CIVIL", "ESTADOCIVIL_DESC", 70}, {"EMAIL:", "EMAIL", 0}},
        {{"TÉRMINO DO BENEFÍCIO:", "DTFINBENEFICIO", 50, true}, {"MOTIVO:", "MOTIVO", 80},
         {"PLANO DE SAÚDE", "NOMEPLANO", 0}},
    };
    return l;
}

// Has to hold both texts of a box: the title lies from 0.5 to 3.7 mm and the value from 4.2 to
// 10.4.
constexpr double kAlturaCaixaMm = 11.0;
constexpr double kMargemTopoMm = 5.0;
constexpr double kMargemLateralMm = 6.35;

} // namespace

std::optional<QVariantMap> linhaFichaPensionista(Conexao &con, const QVariant &codPensionista)
{
    // The LEFT JOINs keep a pensioner who has no matching user or health plan; those names are
    // then null.
    auto q = con.executa(
        QStringLiteral("SELECT p.*, ZENT_FuncEstadoCivil(p.ESTADOCIVIL) AS ESTADOCIVIL_DESC, "
                       "u.NOME AS INSTITUIDOR_PENSAO, ps.NOMEPLANO "
                       "FROM RECH_PENSIONISTAS p "
                       "LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = p.CODUSUARIO "
                       "LEFT JOIN RECH_PLANOSSAUDE ps ON ps.CODPLANOSAUDE = p.CODPLANOSAUDE "
                       "WHERE p.CODPENSIONISTA = CAST(:CODPENSIONISTA AS integer)"),
        {{QStringLiteral("CODPENSIONISTA"), codPensionista}});
    if (!q.next())
        return std::nullopt;
    QVariantMap linha;
    // PostgreSQL returns unquoted names in lower case, so "nomeplano" becomes the key "NOMEPLANO"
    // that the sheet looks for. Of two columns with the same name, the later one would win.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        linha.insert(r.fieldName(i).toUpper(), q.value(i));
    return linha;
}

// Needs only the map and no connection, so the row must be read beforehand.
report::RenderedDocument renderizaFichaPensionista(const QVariantMap &linha)
{
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Landscape)
                 .margins(kMargemTopoMm, kMargemTopoMm, kMargemLateralMm, kMargemLateralMm);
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
    // The heading is as high as the taller of text and logo, plus a gap of 3 mm, so the boxes
    // start below both.
    r.pageHeader.heightMm = std::max(fim, moldura::logoAlturaMm) + 3.0;

    const Font fonteTitulo = Font::sans(7);
    const Font fonteValor = Font::sans(10);
    double y = 0;
    for (const std::vector<Caixa> &fila : linhasDaFicha()) {
        double x = 0;
        for (const Caixa &c : fila) {
            // x is the sum of the widths already placed in this row, so the last box ends at the
            // right margin.
            const double w = c.largura > 0 ? c.largura : largura - x;
            r.detail.add(Element::box({x, y, w, kAlturaCaixaMm}, 0.2));
            r.detail.add(Element::label({x + 0.8, y + 0.5, w - 1.6, 3.2}, QString::fromUtf8(c.titulo))
                             .withFont(fonteTitulo));
            // Without a field the box keeps its frame and title and stays blank inside.
            if (c.campo) {
                Element e = Element::data({x + 0.8, y + 4.2, w - 1.6, kAlturaCaixaMm - 4.8},
                                          QString::fromLatin1(c.campo))
                                .withFont(fonteValor)
                                .aligned(Qt::AlignLeft | Qt::AlignVCenter);
                if (c.data)
                    e.formatted(report::fmt::date());
                r.detail.add(std::move(e));
            }
            x += w;
        }
        y += kAlturaCaixaMm;
    }
    // Eight rows of 11 mm make a detail band of 88 mm.
    r.detail.heightMm = y;

    r.pageFooter.heightMm = 4.5;
    r.pageFooter.add(Element::system({0, 0.5, 60, 4}, report::SysVar::DateTime).withFont(Font::sans(8)));

    // The source holds a single row, since the whole sheet is one detail band.
    report::VectorSource fonte(QList<QVariantMap>{linha});
    return r.render(fonte);
}

} // namespace rh
