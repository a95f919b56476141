/*
 * Binds combo boxes to coded fields in both directions and forces lower case in line edits. Data
 * set signals lead to carrega(), which selects the item matching the field; a choice by the user
 * goes back through setValue(). m_carregando keeps the first path from setting off the second.
 */
#include "servants/ligacoes.h"

#include "data/dataset.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace rh {

namespace {

// Codes are compared as text, so the number 1 stored in an item matches "1" read from the field. A
// null matches only another null.
bool mesmoCodigo(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

class ValidadorMinusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace

void preencheItens(QComboBox *w, const servidor::Itens &itens)
{
    w->clear();
    for (const auto &i : itens)
        w->addItem(i.first, i.second);
}

ListaCodigos::ListaCodigos(DataSet &ds, QComboBox *w, const QString &campo, const servidor::Itens &itens)
    : QObject(w), m_ds(&ds), m_w(w), m_campo(campo.toUpper())
{
    m_carregando = true;
    preencheItens(w, itens);
    m_carregando = false;
    auto recarrega = [this] { carrega(); };
    connect(&ds, &DataSet::afterOpen, this, recarrega);
    connect(&ds, &DataSet::afterClose, this, recarrega);
    connect(&ds, &DataSet::linhaAtualMudou, this, recarrega);
    connect(&ds, &DataSet::estadoMudou, this, recarrega);
    connect(&ds, &DataSet::afterCancel, this, recarrega);
    connect(&ds, &DataSet::valorMudou, this, [this](const QString &f) {
        if (f.compare(m_campo, Qt::CaseInsensitive) == 0)
            carrega();
    });
    conecta(w, &QComboBox::currentIndexChanged, this, [this](int) {
        // An index change made by carrega(), or one outside insert or edit, must not write to the
        // field.
        if (m_carregando || !m_ds->editando())
            return;
        const QVariant v = m_w->currentIndex() >= 0 ? m_w->currentData() : QVariant();
        if (!mesmoCodigo(v, m_ds->value(m_campo)))
            m_ds->setValue(m_campo, v);
    });
    carrega();
}

void ListaCodigos::carrega()
{
    m_carregando = true;
    const QVariant v = m_ds->isOpen() && m_ds->hasField(m_campo) && !m_ds->isEmpty() ? m_ds->value(m_campo) : QVariant();
    int idx = -1;
    // A null or unlisted code leaves idx at -1, which shows no item instead of the one from the
    // previous record.
    for (int i = 0; i < m_w->count() && !v.isNull(); ++i) {
        if (mesmoCodigo(m_w->itemData(i), v)) {
            idx = i;
            break;
        }
    }
    m_w->setCurrentIndex(idx);
    m_w->setEnabled(m_ds->editando());
    m_carregando = false;
}

void minusculas(QLineEdit *w) { w->setValidator(new ValidadorMinusculas(w)); }

} // namespace rh
