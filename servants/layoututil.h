#pragma once
// Layout helpers of the servant windows: a label above its control.
#include <QGridLayout>
#include <QGroupBox>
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

} // namespace rh::layout
