#pragma once
// Entry boxes that accept only some characters (digits and a separator); keys that
// type nothing (arrows, Tab, Delete) stay usable.
#include <QObject>
#include <QString>

class QWidget;

namespace rh {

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

} // namespace rh
