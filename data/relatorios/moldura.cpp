#include "data/relatorios/moldura.h"

#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/settings/settings.h"

#include <QFileInfo>
#include <QImageReader>

// The emblem is a resource of this static library: it must be registered by
// name, since nothing else references its initialiser.
static void registraRecursos()
{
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
    if (!sede.isOpen())
        TDM::instancia().abreUnidadeSEDE(sessao().CodUnidade);
    if (sede.isEmpty() || !sede.hasField(coluna))
        return {};
    return sede.value(coluna).toString();
}

Element dadoUnidade(const QRectF &rectMm, const QString &coluna)
{
    return Element::label(rectMm, QString()).computed([coluna](const report::RowContext &) {
        return cabecalhoUnidade(coluna);
    });
}

void molduraA4(report::Report &r, QPageLayout::Orientation orientacao)
{
    r.page = report::PageSetup::a4(orientacao, moldura::margemMm);
    const double largura = r.page.contentWidthMm();

    r.pageHeader = report::Band();
    r.pageHeader.heightMm = moldura::alturaCabecalhoMm;
    r.pageHeader.add(elementoLogo(0));
    struct Linha
    {
        const char *coluna;
        double pontos;
        bool negrito;
        double altura;
    };
    static constexpr Linha linhas[] = {
        {"NOMEMINISTERIO", 9, true, 4.6}, {"NOMESECRETARIA", 9, true, 4.6}, {"NOME", 10, true, 5.0},
        {"ENDERECO", 8, false, 4.2},      {"FAX_URL", 8, false, 4.2},
    };
    double y = 0.8;
    for (const Linha &l : linhas) {
        r.pageHeader.add(dadoUnidade({0, y, largura, l.altura}, QString::fromLatin1(l.coluna))
                             .withFont(Font::sans(l.pontos, l.negrito))
                             .aligned(Qt::AlignHCenter | Qt::AlignVCenter));
        y += l.altura;
    }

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
