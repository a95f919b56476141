#include "servants/carteirafuncional.h"

#include "platform/report/format.h"

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

QString codigoBarrasCarteira(const QVariant &matricula, const QVariant &via)
{
    const qlonglong m = matricula.isNull() ? 0 : matricula.toLongLong();
    const int v = via.isNull() ? 0 : via.toInt();
    return QStringLiteral("2%1%2").arg(m, 7, 10, QLatin1Char('0')).arg(v, 2, 10, QLatin1Char('0'));
}

QString descricaoVia(const QVariant &via)
{
    return (via.isNull() ? QString() : QString::number(via.toInt())) + s("ª VIA");
}

report::Report relatorioCarteira()
{
    using namespace report;
    using namespace carteira;
    Report r;
    r.page = PageSetup::custom(kLarguraPapelMm, kAlturaPapelMm, 0).margins(kMargemSuperiorMm, 0, 0, 0);
    Band &b = r.detail;
    b.heightMm = kAlturaCartaoMm;
    const Font rotulo = Font::sans(5.5);
    const Font valor = Font::sans(7.5, true);
    auto campo = [&](double x, double y, double largura, const char *titulo, const QString &nome,
                     fmt::Formatter formato = {}) {
        b.add(Element::label({x, y, largura, 2.6}, s(titulo)).withFont(rotulo));
        Element e = Element::data({x, y + 2.6, largura, 3.6}, nome).withFont(valor).shrinkToFit(5);
        if (formato)
            e.formatted(std::move(formato));
        b.add(std::move(e));
    };
    // The card's printable area sits on the left of the card stock.
    b.add(Element::data({4, 4, 78, 4.5}, s("NOME")).withFont(Font::sans(9, true)).shrinkToFit(6));
    b.add(Element::barcode39({4, 10, 60, kAlturaCodigoMm}, s("CODBARRA"), kBarraEstreitaMm));
    b.add(Element::data({62, 13, 20, 4.5}, s("DESCRVIA"))
              .withFont(Font::sans(9, true))
              .aligned(Qt::AlignRight | Qt::AlignVCenter));
    campo(4, 24, 24, "MATRÍCULA", s("NUMMATRIC"), fmt::zeroPad(7));
    campo(30, 24, 24, "DT. ADMIS.", s("DTADMISSAO"), fmt::date());
    campo(56, 24, 26, "DT. NASC.", s("DTNASC"), fmt::date());
    campo(4, 32, 24, "R.G.", s("IDENTIDADE"));
    campo(30, 32, 24, "CPF.", s("CPF"));
    campo(56, 32, 26, "TIT. ELEIT.", s("TITELEITOR"));
    b.add(Element::data({4, 41, 78, 4}, s("DESCRCARGO")).withFont(valor).shrinkToFit(5));
    campo(4, 47, 78, "SITUAÇÃO", s("NOMESITUACAO"));
    return r;
}

} // namespace rh
