#include "reports/colunaslista.h"

#include "platform/report/measure.h"

#include <QRegularExpression>

namespace rh::colunaslista {

using report::Font;
using report::textWidthMm;

namespace {

// What the engine's shrink test may lose to rounding.
constexpr double margemArredondamento = 0.05;

Font noTamanho(Font f, double pt)
{
    f.pointSize = pt;
    return f;
}

double largura(const QString &t, const Font &f) { return t.isEmpty() ? 0.0 : textWidthMm(t, f); }

QStringList palavras(const QString &t)
{
    static const QRegularExpression branco(QStringLiteral("\\s+"));
    return t.split(branco, Qt::SkipEmptyParts);
}

} // namespace

void Medidas::mede(const QString &campo, const QString &texto)
{
    const QString t = texto.trimmed();
    const QString chave = campo.toUpper();
    Texto &maior = m_maisLargo[chave];
    Texto &palavra = m_palavra[chave];
    if (t.isEmpty())
        return;
    const double w = largura(t, fonte);
    if (w > maior.mm)
        maior = {t, w};
    // A text that fits on one line has no word wider than itself; only look
    // inside texts that could be the widest word.
    if (w <= palavra.mm)
        return;
    for (const QString &p : palavras(t)) {
        const double wp = largura(p, fonte);
        if (wp > palavra.mm)
            palavra = {p, wp};
    }
}

Medidas mede(report::RowSource &linhas, const QStringList &campos, const Font &fonte, const Formato &formato)
{
    Medidas m;
    m.fonte = fonte;
    report::Row row;
    while (linhas.fetch(row))
        for (const QString &c : campos) {
            const QVariant v = row.value(c);
            m.mede(c, formato ? formato(v) : v.toString());
        }
    return m;
}

QList<double> larguras(const QList<Coluna> &colunas, const Medidas &m, double total, const Estilo &e)
{
    const Font capPiso = noTamanho(e.cabecalho, e.pisoCabecalho);
    const Font detPiso = noTamanho(e.detalhe, e.pisoDetalhe);
    const double folgas = 2 * e.folga + margemArredondamento;
    // Per column: what it needs at full size, at the floor size on one line, and
    // at the floor size wrapped at its widest word.
    QList<double> natural, piso, quebrada;
    for (const Coluna &c : colunas) {
        const bool medida = !c.campo.isEmpty() && m.contem(c.campo);
        const QString valor = medida ? m.maisLargo(c.campo) : c.tipico;
        QString palavra = medida ? m.palavraMaisLarga(c.campo) : QString();
        if (!medida)
            for (const QString &p : palavras(c.tipico))
                if (largura(p, e.detalhe) > largura(palavra, e.detalhe))
                    palavra = p;
        const double cap = largura(c.titulo, e.cabecalho);
        const double capMin = largura(c.titulo, capPiso);
        const double n = std::max({c.minimo, cap + folgas, largura(valor, e.detalhe) + folgas});
        // Captions keep their size until values have to wrap.
        const double p = std::min(n, std::max({c.minimo, cap + folgas, largura(valor, detPiso) + folgas}));
        const double q = std::min(p, std::max({c.minimo, capMin + folgas, largura(palavra, detPiso) + folgas}));
        natural << n;
        piso << p;
        quebrada << q;
    }
    auto soma = [](const QList<double> &l) {
        double s = 0;
        for (double v : l)
            s += v;
        return s;
    };
    const double sn = soma(natural), sp = soma(piso), sq = soma(quebrada);
    QList<double> w;
    if (sn <= total) {
        // Everything fits at full size: what is left goes to the elastic columns
        // (all of them when none is), in proportion to their widths.
        double base = 0;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            if (colunas[i].elastica)
                base += natural[i];
        const bool todas = base <= 0;
        if (todas)
            base = sn;
        const double sobra = total - sn;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            w << natural[i] + ((todas || colunas[i].elastica) && base > 0 ? sobra * natural[i] / base : 0);
    } else if (sp <= total) {
        // Each column between its floor and its full width, in the same proportion.
        const double t = (total - sp) / (sn - sp);
        for (qsizetype i = 0; i < colunas.size(); ++i)
            w << piso[i] + t * (natural[i] - piso[i]);
    } else if (sq <= total) {
        // Some values wrap. The fewest lines per row that the page allows: each
        // column gets what its longest value needs in that many lines (a little
        // more, since lines break between words), never less than its widest word.
        auto emLinhas = [&](int n) {
            QList<double> r;
            for (qsizetype i = 0; i < colunas.size(); ++i)
                r << std::min(piso[i], std::max(quebrada[i], piso[i] / n * 1.1));
            return r;
        };
        int linhas = 2;
        w = emLinhas(linhas);
        while (soma(w) > total && linhas < 100)
            w = emLinhas(++linhas);
        if (soma(w) > total) {
            w.clear();
            const double t = (total - sq) / (sp - sq);
            for (qsizetype i = 0; i < colunas.size(); ++i)
                w << quebrada[i] + t * (piso[i] - quebrada[i]);
            return w;
        }
        // What is left keeps whole first the columns that need least to fit one line...
        double resto = total - soma(w);
        QList<qsizetype> ordem;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            ordem << i;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&](qsizetype a, qsizetype b) { return piso[a] - w[a] < piso[b] - w[b]; });
        for (qsizetype i : ordem) {
            const double mais = std::min(resto, piso[i] - w[i]);
            w[i] += mais;
            resto -= mais;
        }
        // ...and the rest widens the columns still wrapping, in proportion.
        double base = 0;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            if (w[i] < piso[i])
                base += w[i];
        for (qsizetype i = 0; i < colunas.size() && base > 0; ++i)
            if (w[i] < piso[i])
                w[i] += resto * w[i] / base;
    } else {
        // Not even the widest words fit side by side: words break inside.
        for (qsizetype i = 0; i < colunas.size(); ++i)
            w << quebrada[i] * total / sq;
    }
    return w;
}

} // namespace rh::colunaslista
