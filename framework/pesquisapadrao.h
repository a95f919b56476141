#pragma once
// The generic search ("Localizar"): narrows a caller's DataSet in place with a
// condition on one of its searchable fields. The typed value always travels as a
// bound parameter; the column compared is the field's origin.
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rh {

class DataSet;
class Grade;
struct Field;

enum class TipoPesquisa { Exata, Aproximada, QueContem };

struct ConsultaPesquisa
{
    QString sql;
    QVariantMap params;
};

// Name of the bound parameter carrying the typed value.
inline QString parametroPesquisa() { return QStringLiteral("PESQ_VALOR"); }

// The condition on `campo` for a typed value, and the value to bind (typed value
// converted to the field's type; LIKE patterns get their wildcards escaped, so a
// typed % or _ matches itself). Empty optional when the value does not convert.
std::optional<ConsultaPesquisa> condicaoPesquisa(const Field &campo, TipoPesquisa tipo, bool diferenciar,
                                                 const QString &valor);
// The whole statement: column list (empty: *), FROM part, fixed condition, the
// condition, ORDER BY the field's origin, and a row limit (0: none).
std::optional<ConsultaPesquisa> montaPesquisa(const Field &campo, TipoPesquisa tipo, bool diferenciar,
                                              const QString &valor, const QString &listaCampos, const QString &fonte,
                                              const QString &filtroFixo, int limite);

class TFpesqPadrao : public QDialog
{
    Q_OBJECT
public:
    TFpesqPadrao(DataSet &ds, const QString &sql, const QString &titulo, const QString &filtroFixo,
                 const QString &listaCampos, const QString &fonte, int limite, QWidget *parent = nullptr);

    // Controls (tests drive them as a user would).
    QComboBox *cbCampos;
    QLineEdit *edValor;
    QGroupBox *gbTipo;
    QRadioButton *rbExata;
    QRadioButton *rbAproximada;
    QRadioButton *rbContem;
    QCheckBox *chkMaiusculas;
    QPushButton *btnLocalizar;
    QPushButton *btnProxima;
    QPushButton *btnOK;
    QPushButton *btnFechar;
    QPushButton *btnDetalhes;
    Grade *grade;

    void BtnLocalizarClick();
    void BtnProximaClick();
    void BtnOKClick();
    void BtnFecharClick();
    void BtnDetalhesClick();
    // Rebuilds the field list and selects the first field (every activation).
    void ativacao();
    TipoPesquisa tipo() const;
    // Field of the data set behind the selected list entry.
    QString campoSelecionado() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void aoEscolherCampo();
    void ajustaTipo();
    void mensagem(int tipo, const QString &texto);

    DataSet &m_ds;
    QString m_sql;
    QString m_filtroFixo;
    QString m_listaCampos;
    QString m_fonte;
    int m_limite;
    QStringList m_campos; // list position -> field name
};

// Runs the generic search on the caller's data set; true when the user accepted a row.
bool PesquisaPadrao(DataSet &ds, const QString &sql, const QString &titulo, const QString &filtroFixo,
                    const QString &listaCampos, const QString &fonte, int limite = 0, QWidget *pai = nullptr);

} // namespace rh
