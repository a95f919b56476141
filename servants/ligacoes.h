#pragma once
// Small bindings the field binder does not offer: drop-downs of fixed coded items
// (shown text, stored code) and lower-case text boxes.
#include "servants/regrasservidor.h"

#include <QObject>

class QComboBox;
class QLineEdit;

namespace rh {

class DataSet;

// Shows the item whose code the field holds; choosing an item writes its code.
// Editable only while the data set is inserting or editing.
class ListaCodigos : public QObject
{
    Q_OBJECT
public:
    ListaCodigos(DataSet &ds, QComboBox *w, const QString &campo, const servidor::Itens &itens);
    void carrega();

private:
    DataSet *m_ds;
    QComboBox *m_w;
    QString m_campo;
    bool m_carregando = false;
};

// Letters become lower case as they are typed.
void minusculas(QLineEdit *w);
// Fills a combo with fixed coded items.
void preencheItens(QComboBox *w, const servidor::Itens &itens);

} // namespace rh
