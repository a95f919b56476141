#pragma once
// Binder: ties editing widgets to the fields of one DataSet.
//
// Each widget shows its field of the current row, is editable only while the
// DataSet is inserting or editing, and writes its text back to the field when it
// changes and again before every post (programmatic edits produce no focus change,
// so focus is never what triggers a write). Empty texts become NULL.
//
// Nothing the user did not change is written: a widget writes back only once the user
// (or the window's code, through the widget) changed it since the row was shown. A
// stored value that is not among a drop-down's items is kept and shown, marked, and
// replaced only when another item is picked. Numerics are shown and typed in the
// Brazilian form ("5.000,00") and held as exact decimals; dates are days (QDate).
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace rh {

class DataSet;

class Binder : public QObject
{
    Q_OBJECT
public:
    enum class Caixa { Normal, Maiusculas, Minusculas };
    // An item of a fixed list: the text shown and the code stored.
    using Item = QPair<QString, QVariant>;
    // Text shown after a stored value that is not among the items of a drop-down.
    static QString marcaForaDaLista();

    explicit Binder(DataSet &ds, QObject *parent = nullptr);
    ~Binder() override;

    DataSet &dataSet() const { return *m_ds; }

    // Text box: at most the field's size in characters; Maiusculas turns letters
    // into capitals as they are typed. Integer fields accept only digits (and a sign).
    QLineEdit *texto(QLineEdit *w, const QString &campo, Caixa caixa = Caixa::Normal);
    // Date box dd/mm/yyyy; the empty mask "  /  /    " is NULL.
    QLineEdit *data(QLineEdit *w, const QString &campo);
    // Drop-down over a list: shows `campoTexto` of each row of `lista` and stores its
    // `campoChave` in the field. The items follow the list every time it opens.
    QComboBox *lookup(QComboBox *w, const QString &campo, DataSet &lista, const QString &campoChave,
                      const QString &campoTexto);
    // Drop-down of fixed items storing the chosen text.
    QComboBox *fixo(QComboBox *w, const QString &campo, const QStringList &itens);
    // Drop-down of fixed items storing a code different from the text shown.
    QComboBox *codigos(QComboBox *w, const QString &campo, const QList<Item> &itens);
    // Radio buttons: the button with id i stores codigos[i].
    QButtonGroup *radio(QButtonGroup *g, const QString &campo, const QList<QVariant> &codigos);
    // Check box storing one of two values.
    QCheckBox *marca(QCheckBox *w, const QString &campo, const QVariant &marcado, const QVariant &desmarcado);
    // Multi-line text. A text longer than the column is refused before the post with
    // the field's title, never cut.
    QPlainTextEdit *memo(QPlainTextEdit *w, const QString &campo);

    // Writes every widget to its field (only while inserting or editing). Runs by
    // itself before every post; a window calls it before checking its fields.
    // Throws ErroValidacao for a date box holding an impossible date.
    void gravaTodos();
    // Shows the current row in every widget and applies the editable state.
    void carregaTodos();

    // Text of a date box as the field value: null for an empty mask, invalid QVariant
    // (with ok=false) for an incomplete or impossible date.
    static QVariant valorDeData(const QString &texto, bool *ok);
    // Whether the user changed the widget since its row was shown.
    bool editado(QWidget *w) const;
    // The bound widgets with their fields, in the order bound.
    QList<QPair<QObject *, QString>> ligacoes() const;

private:
    struct Ligacao
    {
        QPointer<QObject> widget;
        QString campo;
        bool editado = false; // changed since the row was shown
        std::function<void()> carrega;          // field -> widget
        std::function<void(bool estrito)> grava; // widget -> field
        std::function<void(bool)> habilita;
    };
    Ligacao &adiciona(QObject *w, const QString &campo);
    QComboBox *lista(QComboBox *w, const QString &campo, std::function<void()> preenche);
    void aoMudarWidget(Ligacao *l);
    void aplicaEstado();
    void carrega(Ligacao &l);
    void escreve(const QString &campo, const QVariant &v);
    void antesDePostar();

    DataSet *m_ds;
    std::vector<std::unique_ptr<Ligacao>> m_ligacoes;
    bool m_carregando = false;
    bool m_gravando = false;
};

} // namespace rh
