/*
 * Fills the year drop-downs and ties other drop-downs to the rows of a data set. A linked
 * drop-down uses the row number as its item index, and changes travel both ways with guards that
 * stop them from echoing.
 */
#include "exams/listas.h"

#include "data/dataset.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QDate>
#include <QSignalBlocker>

namespace rh {

void preencheAnos(QComboBox *cb)
{
    cb->clear();
    cb->addItem(QStringLiteral("<Todos>"));
    for (int ano = QDate::currentDate().year() + 1; ano >= 2000; --ano)
        cb->addItem(QString::number(ano));
    cb->setCurrentIndex(0);
}

QString anoEscolhido(const QComboBox *cb)
{
    return cb->currentIndex() <= 0 ? QString() : cb->currentText();
}

void ligaLista(QComboBox *cb, DataSet &lista, const QString &campoTexto)
{
    DataSet *ds = &lista;
    auto mostra = [cb, ds, campoTexto] {
        // Clearing and refilling would otherwise emit index changes, and the handler below would
        // move the list while it is being shown.
        const QSignalBlocker b(cb);
        cb->clear();
        if (ds->isOpen()) {
            for (int r = 0; r < ds->recordCount(); ++r)
                cb->addItem(ds->value(r, campoTexto).toString());
            cb->setCurrentIndex(ds->isEmpty() ? -1 : ds->recNo());
        }
    };
    QObject::connect(ds, &DataSet::afterOpen, cb, mostra);
    QObject::connect(ds, &DataSet::afterClose, cb, mostra);
    QObject::connect(ds, &DataSet::afterScroll, cb, [cb, ds] {
        if (ds->isOpen() && !ds->isEmpty() && cb->currentIndex() != ds->recNo()) {
            const QSignalBlocker b(cb);
            cb->setCurrentIndex(ds->recNo());
        }
    });
    // Moves the list only for a valid row that is not yet current, which ends the round trip with
    // afterScroll.
    conecta(cb, &QComboBox::currentIndexChanged, cb, [ds](int i) {
        if (ds->isOpen() && i >= 0 && i < ds->recordCount() && i != ds->recNo())
            ds->moveTo(i);
    });
    mostra();
}

} // namespace rh

namespace rh {
void preencheChaves(QComboBox *cb, DataSet &lista, const QString &campoChave, const QString &campoTexto,
                    const QVariant &chave)
{
    const QSignalBlocker b(cb);
    cb->clear();
    if (!lista.isOpen())
        return;
    for (int r = 0; r < lista.recordCount(); ++r)
        cb->addItem(lista.value(r, campoTexto).toString(), lista.value(r, campoChave));
    for (int i = 0; i < cb->count(); ++i) {
        // Keys are compared as text, so a numeric 5 matches a stored "5". The first match wins.
        if (cb->itemData(i).toString() == chave.toString()) {
            cb->setCurrentIndex(i);
            return;
        }
    }
}
} // namespace rh
