#pragma once
// Entry boxes that accept only some characters (digits and a separator); keys that
// type nothing (arrows, Tab, Delete) stay usable.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QLineEdit;
class QWidget;

namespace rh {

class DataSet;

class FiltroTeclas : public QObject
{
public:
    FiltroTeclas(const QString &permitidos, QObject *parent) : QObject(parent), m_permitidos(permitidos) {}
    // Digits plus `separador` (',' for numbers, '/' for dates), backspace and Enter.
    static void instala(QWidget *w, QChar separador);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString m_permitidos;
};

// Amounts and percentages are never negative: the box takes no minus sign, typed or
// pasted (a paste that would put one in is refused whole).
struct ValorNaoNegativo
{
    static void instala(QLineEdit *w);
};

// The friendly first refusal before a save (the database refuses too): for the first
// field holding a negative value, "O campo TITLE não pode ser negativo!" and the focus
// on its box; false then.
bool valoresNaoNegativos(const DataSet &ds, const QList<QPair<QString, QWidget *>> &campos);

} // namespace rh
