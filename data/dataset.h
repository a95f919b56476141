#pragma once
// DataSet: the program's equivalent of a navigable, editable data set over one
// statement. It is a table model (grids show it directly; the grid's current row
// and the DataSet's are the same), has a current row, states Inativo/Navegando/
// Inserindo/Editando, field metadata (title, flag, origin, size, ...), and writes
// its update target with parameterised INSERT/UPDATE/DELETE under optimistic
// concurrency: a row changed or removed by someone else since it was read is never
// silently overwritten.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QPointer>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <vector>

namespace rh {

class Conexao;
struct Pedido;

enum class Flag { Nenhum = 0, Obrigatorio = 1, Pesquisavel = 2, Ambos = 3 };

struct Field
{
    QString name;   // upper case
    QMetaType::Type type = QMetaType::QString;
    int size = -1;  // characters for texts; -1 unknown
    QString title;  // display label, shown by messages and searches
    Flag flag = Flag::Nenhum;
    QString origin; // column compared by searches; empty means the name
    unsigned tableOid = 0; // table the column comes from, when the server says
    int scale = -1;        // decimal places of a numeric column, when known
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString displayFormat; // dates: a QDateTime format; numbers: "0.00" gives two decimals
    int index = -1;

    bool obrigatorio() const { return flag == Flag::Obrigatorio || flag == Flag::Ambos; }
    bool pesquisavel() const { return flag == Flag::Pesquisavel || flag == Flag::Ambos; }
    bool isDate() const;
    bool isNumber() const;
    bool isDecimal() const;
    QString origem() const { return origin.isEmpty() ? name : origin; }
};

class DataSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegando, Inserindo, Editando };

    explicit DataSet(Conexao &conexao, QObject *parent = nullptr);
    ~DataSet() override;

    Conexao &conexao() const { return *m_con; }

    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    QVariantMap params() const { return m_params; }

    // Declares a field's properties before (or after) the statement is opened.
    Field &defineField(const QString &name, const QString &title, Flag flag = Flag::Nenhum);
    void setUpdateTarget(const QString &table, const QStringList &keyFields);
    QString updateTable() const { return m_tabela; }
    QStringList keyFields() const { return m_chaves; }

    void open();
    // What open() would ask the server (with the look-up of the update target's columns
    // when it is not known yet), to be read ahead with others in one flight.
    std::vector<struct Pedido> pedidosDeAbertura() const;
    // Reads ahead, in one flight, what opening these data sets will ask.
    static std::vector<struct Pedido> pedidosDeAbertura(std::initializer_list<const DataSet *> sets);
    void close();
    // Reopens the statement and makes the row with the same key current again.
    void refresh();
    bool isOpen() const { return m_estado != Estado::Inativo; }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    int recordCount() const { return int(m_linhas.size()); }
    int recNo() const { return m_atual; }

    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString &field, const QVariant &value);

    bool hasField(const QString &name) const;
    Field &field(const QString &name);
    const Field &field(const QString &name) const;
    QList<Field> fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }

    QVariant value(const QString &name) const;
    QVariant value(int row, const QString &name) const;
    QString asString(const QString &name) const;
    bool isNull(const QString &name) const;
    // Texts that are empty are stored as NULL. Only while inserting or editing.
    void setValue(const QString &name, const QVariant &value);
    // The value read from the database for the current row (before edits).
    QVariant oldValue(const QString &name) const;

    Estado estado() const { return m_estado; }
    bool editando() const { return m_estado == Estado::Inserindo || m_estado == Estado::Editando; }
    bool modificado() const { return m_modificado; }
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // After the transaction that held the last post was rolled back (a refused commit,
    // say): the row goes back to its insert or edit with the values the user typed, so
    // the user can correct and save again.
    void desfazPost();

    // Work that must reach the row before every post, whoever posts (the binder writes
    // the typed texts). May throw ErroValidacao, which stops the post. Removed with `dono`.
    void adicionaAntesDePostar(QObject *dono, std::function<void()> f);

    // A copy of another DataSet's rows (optionally reversed after `fixas` leading
    // rows), sharing their storage; used for pick lists kept in two orders.
    void abreComoCopia(const DataSet &origem, bool invertido, int fixas);

    // Formats a value as the program shows it (dates dd/mm/yyyy, ...).
    static QString formata(const Field &f, const QVariant &v);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // Column of the model for a field (only visible fields are columns).
    int colunaDe(const QString &field) const;
    QString campoDaColuna(int coluna) const;

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void beforePost();
    void afterPost();
    void afterInsert();
    void afterCancel();
    void afterDelete();
    void estadoMudou();
    // A field of the current row changed (by setValue or by a save reading it back).
    void valorMudou(const QString &field);
    void linhaAtualMudou();

private:
    int indice(const QString &name) const;
    void setAtual(int row, bool forcaSinal = false);
    void validaEscrita() const;
    QSet<QString> colunasAlvo();
    void insereNoBanco();
    void atualizaNoBanco();
    void recolunas();

    struct AntesDePostar
    {
        QPointer<QObject> dono;
        std::function<void()> f;
    };
    std::vector<AntesDePostar> m_antesDePostar;
    Conexao *m_con;
    QString m_sql;
    QVariantMap m_params;
    QString m_tabela;
    QStringList m_chaves;
    QList<Field> m_fields;
    QHash<QString, int> m_porNome;
    QVector<int> m_colunasVisiveis;
    QVector<QVector<QVariant>> m_linhas;
    QVector<QVariant> m_original; // current row as read, while editing
    struct UltimoPost
    {
        Estado estado = Estado::Inativo;
        int linha = -1;
        QVector<QVariant> digitado, original;
    } m_ultimoPost;
    Estado m_estado = Estado::Inativo;
    int m_atual = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modificado = false;
};

} // namespace rh
