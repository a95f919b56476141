#pragma once
// Layout helpers of the servant windows: a label above its control.
#include "data/dataset.h"
#include "framework/grade.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

namespace rh::layout {

template <class W>
W *rot(QGridLayout *g, int linha, int coluna, const QString &rotulo, W *w, int span = 1)
{
    auto *l = new QLabel(rotulo);
    l->setBuddy(w);
    g->addWidget(l, linha * 2, coluna, 1, span);
    g->addWidget(w, linha * 2 + 1, coluna, 1, span);
    return w;
}

inline QGridLayout *grade(QWidget *w)
{
    auto *g = new QGridLayout(w);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(1);
    g->setHorizontalSpacing(8);
    return g;
}

inline QGroupBox *grupo(const QString &titulo, QGridLayout **g)
{
    auto *gb = new QGroupBox(titulo);
    *g = grade(gb);
    return gb;
}

// Shows the grid's columns in the given order and, whenever its data set opens,
// wide enough for their titles and values.
inline void ajustaGrade(Grade *grade, DataSet &ds, const QStringList &ordem)
{
    auto ajusta = [grade, &ds, ordem] {
        QHeaderView *h = grade->horizontalHeader();
        for (int i = 0; i < ordem.size(); ++i) {
            for (int c = 0; c < h->count(); ++c) {
                if (ds.campoDaColuna(c) == ordem.at(i)) {
                    h->moveSection(h->visualIndex(c), i);
                    break;
                }
            }
        }
        grade->resizeColumnsToContents();
    };
    QObject::connect(&ds, &DataSet::afterOpen, grade, ajusta);
    ajusta();
}

} // namespace rh::layout
