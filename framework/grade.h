#pragma once
// Grade: a read-only grid over a DataSet whose current row is the DataSet's
// current row. It can show a chosen set of fields with titles of its own.
#include <QIdentityProxyModel>
#include <QHash>
#include <QTableView>
#include <functional>

namespace rh {

class DataSet;
struct Field;

class Grade : public QTableView
{
    Q_OBJECT
public:
    explicit Grade(DataSet &ds, QWidget *parent = nullptr);

    DataSet &dataSet() const { return *m_ds; }
    // Shows only these fields, in the statement's order, each with the given title
    // (an empty title keeps the field's own). No call shows every visible field.
    void setColunas(const QList<QPair<QString, QString>> &colunas);
    // Hides the columns of the fields for which the rule answers true.
    void setOcultar(std::function<bool(const Field &)> regra);
    // Re-applies the column rules (after the statement changed).
    void aplicaColunas();

private:
    void sincronizaLinha();
    void ajustaLarguras();

    DataSet *m_ds;
    QIdentityProxyModel *m_proxy;
    QStringList m_mostrar;
    std::function<bool(const Field &)> m_ocultar;
    bool m_movendo = false;
};

} // namespace rh
