/*
 * Builds the parts that printed A4 reports share: logo, campus heading and footer. molduraA4 lays
 * out the page and hands the heading to adicionaLinhasCabecalho, which makes each line a fixed
 * label or a computed one that asks cabecalhoUnidade for its column. The logo is loaded while the
 * frame is built, but campus texts come from the shared QryUnidadeSEDE data set at render time.
 * Lines are therefore fitted to the page in a hook on the band, where their final text is known.
 */
#include "data/relatorios/moldura.h"

#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/report/measure.h"
#include "platform/settings/settings.h"

#include <QFileInfo>
#include <QImageReader>

// The emblem is a resource of this static library: it must be registered by
// name, since nothing else references its initialiser.
static void registraRecursos()
{
    // Q_INIT_RESOURCE declares a function and cannot be used inside a namespace, so this helper
    // stands outside rh. The static local runs it once, however often the emblem is needed.
    static const bool feito = [] {
        Q_INIT_RESOURCE(relatorios);
        return true;
    }();
    (void)feito;
}

namespace rh {

using report::Element;
using report::Font;

QImage logoInstituicao()
{
    const QString arquivo = Settings::value(chave::LOGO_FILE).trimmed();
    if (!arquivo.isEmpty()) {
        QImageReader leitor(arquivo);
        // Applies the orientation stored in the picture's metadata, so a photo taken sideways
        // prints upright.
        leitor.setAutoTransform(true);
        const QImage img = leitor.read();
        if (!img.isNull())
            return img;
    }
    registraRecursos();
    return QImage(QStringLiteral(":/relatorios/logo_padrao.png"));
}

Element elementoLogo(double topoMm)
{
    return Element::image(QRectF(moldura::logoEsquerdaMm, topoMm, moldura::logoLarguraMm, moldura::logoAlturaMm),
                          logoInstituicao(), true);
}

QString cabecalhoUnidade(const QString &coluna)
{
    if (!TDM::existe())
        return {};
    DataSet &sede = TDM::instancia().QryUnidadeSEDE;
    // Opened here and left open: later columns read the same row. A data set that is already open
    // is used as it stands.
    if (!sede.isOpen())
        TDM::instancia().abreUnidadeSEDE(sessao().CodUnidade);
    if (sede.isEmpty() || !sede.hasField(coluna))
        return {};
    const QString valor = sede.value(coluna).toString();
    if (coluna.compare(QLatin1String("FAX_URL"), Qt::CaseInsensitive) == 0 && sede.hasField(QStringLiteral("ENDERECO"))) {
        // "Fax: <fax> <site>": the address line above it already ends with the fax,
        // so this line adds the site only (the fax was printed twice).
        const QString prefixo = QStringLiteral("Fax: ");
        // The last space marks where the site begins, so the fax number may itself contain spaces.
        // In "Fax: 3333 site" that space is at 9: the fax is the 4 characters from 5 and the site
        // starts at 10. The site is returned alone when the address contains "Fax: 3333".
        const qsizetype espaco = valor.lastIndexOf(QLatin1Char(' '));
        if (valor.startsWith(prefixo) && espaco >= prefixo.size() - 1) {
            const QString fax = valor.mid(prefixo.size(), espaco - prefixo.size()).trimmed();
            const QString endereco = sede.value(QStringLiteral("ENDERECO")).toString();
            if (fax.isEmpty() || endereco.contains(prefixo + fax))
                return valor.mid(espaco + 1).trimmed();
        }
    }
    return valor;
}

Element dadoUnidade(const QRectF &rectMm, const QString &coluna)
{
    return Element::label(rectMm, QString()).computed([coluna](const report::RowContext &) {
        return cabecalhoUnidade(coluna);
    });
}

double adicionaLinhasCabecalho(report::Band &band, double larguraMm, double topoMm,
                               const QList<LinhaCabecalho> &linhas)
{
    // 4.23 + 37.042 + 1.5 = 42.772 mm is taken off both sides, so text stays centred: a 197.3 mm
    // band leaves 111.756 mm.
    const double livre = moldura::logoEsquerdaMm + moldura::logoLarguraMm + 1.5;
    const QRectF faixa(livre, 0, std::max(10.0, larguraMm - 2 * livre), 0);
    std::vector<size_t> indices;
    double y = topoMm;
    for (const LinhaCabecalho &l : linhas) {
        const QRectF rect(faixa.left(), y, faixa.width(), l.alturaMm);
        Element e = l.coluna.isEmpty() ? Element::label(rect, l.texto) : dadoUnidade(rect, l.coluna);
        e.withFont(l.fonte).aligned(Qt::AlignHCenter | Qt::AlignVCenter);
        // Positions are kept, not pointers, because adding elements can move the earlier ones in
        // memory.
        indices.push_back(band.elements.size());
        band.add(std::move(e));
        y += l.alturaMm;
    }
    // A hook already on the band is kept and runs first; it must not shift the positions
    // remembered here.
    auto anterior = band.beforePrint;
    band.beforePrint = [anterior, indices, larguraMm](const report::RowContext &ctx, std::vector<Element> &elementos) {
        if (anterior)
            anterior(ctx, elementos);
        for (size_t i : indices) {
            if (i >= elementos.size())
                continue;
            Element &e = elementos[i];
            const QString texto = e.textFn ? e.textFn(ctx) : e.text;
            auto cabe = [&] { return report::textWidthMm(texto, e.font) <= e.rect.width(); };
            // cabe reads the font and box by reference, so each step is measured anew: 10 pt goes
            // to 9.5, then 9, down to 6.5.
            while (e.font.pointSize > 6.5 && !cabe())
                e.font.pointSize -= 0.5;
            if (cabe())
                continue;
            // Still too long: nothing is cut off; the line takes the whole width,
            // still centred, reaching into the logo's box.
            e.rect.setLeft(0);
            // Set after setLeft, which keeps the right edge and so changes the width.
            e.rect.setWidth(larguraMm);
            while (e.font.pointSize > 5 && !cabe())
                e.font.pointSize -= 0.5;
        }
    };
    return y;
}

void molduraA4(report::Report &r, QPageLayout::Orientation orientacao)
{
    r.page = report::PageSetup::a4(orientacao, moldura::margemMm);
    const double largura = r.page.contentWidthMm();

    r.pageHeader = report::Band();
    r.pageHeader.add(elementoLogo(0));
    const double fim = adicionaLinhasCabecalho(r.pageHeader, largura, 0.8,
                                               {
                                                   {QStringLiteral("NOMEMINISTERIO"), {}, Font::sans(9, true), 4.6},
                                                   {QStringLiteral("NOMESECRETARIA"), {}, Font::sans(9, true), 4.6},
                                                   {QStringLiteral("NOME"), {}, Font::sans(10, true), 5.0},
                                                   {QStringLiteral("ENDERECO"), {}, Font::sans(8), 4.2},
                                                   {QStringLiteral("FAX_URL"), {}, Font::sans(8), 4.2},
                                               });
    // The lines end at 0.8 + 4.6 + 4.6 + 5.0 + 4.2 + 4.2 = 23.4 mm, so the 25 mm minimum applies.
    r.pageHeader.heightMm = std::max(fim, moldura::alturaCabecalhoMm);

    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    const Font rodape = Font::sans(8);
    const double meio = largura / 2;
    r.pageFooter.add(Element::label({meio - 13, 1.5, 9, 4}, QStringLiteral("Data:")).withFont(rodape));
    r.pageFooter.add(Element::system({meio - 4, 1.5, 22, 4}, report::SysVar::Date).withFont(rodape));
    r.pageFooter.add(Element::label({largura - 24, 1.5, 9, 4}, QStringLiteral("Pág.:")).withFont(rodape));
    r.pageFooter.add(Element::system({largura - 15, 1.5, 15, 4}, report::SysVar::PageNumber).withFont(rodape));
}

} // namespace rh
