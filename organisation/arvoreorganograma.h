#pragma once
// The organisation chart as a tree built from nothing but each sector's outline
// number (NIVEL): "1.2.3." hangs under "1.2.". One pass over the sectors, with a
// map from outline to node, so no node is looked for by walking the tree.
#include <QList>
#include <QString>
#include <QStringList>

namespace rh::organograma {

struct Setor
{
    QString nivel;
    QString descricao;
};

struct No
{
    QString texto;     // outline, a blank, the sector's name
    QString nivel;     // the outline as read (a trailing dot added when missing)
    int pai = -1;      // index of the parent node; -1: the root
    bool marcado = false;
    QString motivo;    // why a marked node hangs under the root
};

// Components of an outline: "1.2.3." and "1.2.3" both give 1, 2, 3; blank gives none.
QStringList componentes(const QString &nivel);
// The outline written with its trailing dot; empty stays empty.
QString normaliza(const QString &nivel);

// One node per sector, parents before their children. A top-level outline ("0.", "1.")
// hangs under the root; so do, marked, a sector without outline and one whose superior
// outline is in no sector. Two sectors with the same outline are siblings; the sectors
// below it hang under the one whose text sorts first.
QList<No> montaArvore(const QList<Setor> &setores);

} // namespace rh::organograma
