#pragma once
// The table picker ("Pesquisa"): searches a table or view by one column of a
// template data set and returns the code and text of the chosen row. Profiles other
// than "A" see only their campus in the servant and sector views.
#include "data/dataset.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rh {

class Grade;

class TfrmPesquisaTabelas : public QDialog
{
    Q_OBJECT
public:
    TfrmPesquisaTabelas(DataSet &modelo, const QString &campoDefault, const QString &campoTexto,
                        const QString &campoCodigo, const QString &titulo, const QString &fonte,
                        QWidget *parent = nullptr);

    QComboBox *cbCampo;
    QLineEdit *edValor;
    QPushButton *btnPesquisar;
    QGroupBox *gbResultado;
    Grade *grade;
    QPushButton *btnEscolher;
    QPushButton *btnCancelar;

    DataSet &resultado() { return m_resultado; }
    int codigo() const { return m_codigo; }
    QString texto() const { return m_texto; }

    void ativacao();
    void BtnPesquisarClick();
    void BtnEscolherClick();

    // The statement and parameters of a search (also used by tests).
    static QString montaSql(const QStringList &campos, const QString &fonte, const QString &campo, bool inteiro,
                            bool restringeUnidade);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ajustaBotao();
    bool primeiroInteiro() const;
    const Field *campoSelecionado() const;

    DataSet &m_modelo;
    DataSet m_resultado;
    QString m_default;
    QString m_campoTexto;
    QString m_campoCodigo;
    QString m_fonte;
    QList<Field> m_campos;
    bool m_ativado = false;
    bool m_pesquisou = false;
    int m_codigo = 0;
    QString m_texto;
};

// True when the user chose a row: `codigo` and `texto` hold its code and text.
bool PesquisaTabela(int &codigo, QString &texto, DataSet &modelo, const QString &campoDefault,
                    const QString &campoTexto, const QString &campoCodigo, const QString &titulo, const QString &fonte,
                    QWidget *pai = nullptr);

} // namespace rh
