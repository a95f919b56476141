#pragma once
// Layout helpers of the register forms: a label above its box, and the form's grid.
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace rh::formulario {

template <class W>
W *caixa(QGridLayout *g, int linha, int coluna, const QString &rotulo, W *w, int span = 1)
{
    auto *l = new QLabel(rotulo);
    l->setBuddy(w);
    g->addWidget(l, linha * 2, coluna, 1, span);
    g->addWidget(w, linha * 2 + 1, coluna, 1, span);
    return w;
}

inline QGridLayout *grelha(QWidget *centro, int largura)
{
    auto *g = new QGridLayout(centro);
    g->setContentsMargins(10, 8, 10, 10);
    g->setVerticalSpacing(2);
    g->setHorizontalSpacing(10);
    centro->setMinimumWidth(largura);
    return g;
}

} // namespace rh::formulario
