#pragma once
// "Mudar Campus": chooses the campus for the rest of the run. The dialog owns
// its own connection and campus list.
#include "app/login.h"
#include "data/dataset.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;

namespace rh {

class TForm_MudarUnidade : public QDialog
{
    Q_OBJECT
public:
    // Opens the list and presets the drop-down to `codUnidade` (throws DbError).
    explicit TForm_MudarUnidade(int codUnidade, QWidget *parent = nullptr);
    ~TForm_MudarUnidade() override;

    // CODUNIDADE of the list's current row (-1 when the list is empty).
    int codUnidade() const;
    DataSet &unidades() { return *m_unidades; }

    QComboBox *cmbUnidade = nullptr;
    QPushButton *btnOK = nullptr;

public Q_SLOTS:
    void reject() override {} // no close box and no cancel: only "OK" closes it

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    ConexaoPropria m_conexao;
    std::unique_ptr<DataSet> m_unidades;
};

} // namespace rh
