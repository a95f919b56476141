/*
 * Sorts the sectors by normalised outline and then makes one pass, in which each node finds its
 * parent by outline in a hash of the nodes already placed. Parents are stored as indexes into the
 * returned list, so that list must not be reordered afterwards.
 */
#include "organisation/arvoreorganograma.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace rh::organograma {

QString normaliza(const QString &nivel)
{
    const QString t = nivel.trimmed();
    if (t.isEmpty() || t.endsWith(QLatin1Char('.')))
        return t;
    return t + QLatin1Char('.');
}

QStringList componentes(const QString &nivel)
{
    const QString n = normaliza(nivel);
    if (n.isEmpty())
        return {};
    QStringList c = n.split(QLatin1Char('.'));
    c.removeLast(); // the empty text after the final dot
    return c;
}

QList<No> montaArvore(const QList<Setor> &setores)
{
    // A prefix sorts before its extensions, so every parent is placed before its children
    // whatever order the rows came in.
    QList<int> ordem(setores.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    QList<QString> chaves;
    chaves.reserve(setores.size());
    for (const Setor &st : setores)
        chaves << normaliza(st.nivel);
    // The order is that of text, not of numbers: "10." comes before "2.". Equal outlines keep the
    // order of the input.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return chaves[a] < chaves[b]; });

    QList<No> nos;
    nos.reserve(setores.size());
    QHash<QString, int> porNivel; // outline -> the node the sectors below it hang under
    for (int i : std::as_const(ordem)) {
        const Setor &st = setores[i];
        No no;
        no.nivel = chaves[i];
        const QStringList c = componentes(st.nivel);
        // Such a node is not entered in porNivel, so nothing can hang under it.
        if (c.isEmpty()) {
            no.texto = QStringLiteral("(sem nível) ") + st.descricao;
            no.marcado = true;
            no.motivo = QStringLiteral("Setor sem nível no organograma");
            nos << no;
            continue;
        }
        no.texto = no.nivel + QLatin1Char(' ') + st.descricao;
        if (c.size() > 1) {
            // For "1.2.3." the components are 1, 2, 3 and the superior is "1.2.".
            const QString superior = c.mid(0, c.size() - 1).join(QLatin1Char('.')) + QLatin1Char('.');
            const auto it = porNivel.constFind(superior);
            if (it != porNivel.constEnd()) {
                no.pai = it.value();
            } else {
                no.marcado = true;
                no.motivo = QStringLiteral("O setor superior (%1) não está no organograma").arg(superior);
            }
        }
        const int indice = int(nos.size());
        nos << no;
        const auto existente = porNivel.constFind(no.nivel);
        // Equal outlines are neighbours after the sort, so the choice is settled before any child
        // looks it up. With "1.2. B" placed first and "1.2. A" next, the second takes over the
        // entry.
        if (existente == porNivel.constEnd() || no.texto < nos[existente.value()].texto)
            porNivel.insert(no.nivel, indice);
    }
    return nos;
}

} // namespace rh::organograma
