/*
 * Keeps the rows of one SQL statement in memory as a Qt table model with a current row, and writes
 * edits of that row back to a single table. open() runs the statement, merges the server's columns
 * into the declared fields and loads the rows; edit() or append() then keeps a copy of the row,
 * setValue() changes it, and post() or cancel() ends the edit. That copy serves cancel(),
 * oldValue() and the conditions of the UPDATE, which detect a row changed by somebody else. A
 * field's index is its position in a row, with -1 for a field the statement did not return, while
 * the model's columns are numbered through the separate list of visible fields.
 */
#include "data/dataset.h"

#include "data/campos.h"

#include "data/conexao.h"
#include "data/dberro.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace rh {

namespace {

bool ehData(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

// Equal as values: a decimal and its text, a date and the same day's midnight.
bool iguais(const QVariant &a, const QVariant &b)
{
    // Null equals only null, so a null and an empty text count as different.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const QMetaType dec = QMetaType::fromType<Decimal>();
    if (a.metaType() == dec || b.metaType() == dec) {
        const auto da = Decimal::deVariant(a), db = Decimal::deVariant(b);
        if (da && db)
            return *da == *db;
        // One side is a decimal and the other cannot be read as one, so they differ; falling
        // through to the text comparison would let the formatting decide.
        return false;
    }
    // A date against a timestamp: 2024-03-05 equals 2024-03-05 00:00 but not 2024-03-05 08:30,
    // since a time of day would be lost.
    if (ehData(a) && ehData(b) && a.metaType() != b.metaType()) {
        const QVariant &dt = a.metaType().id() == QMetaType::QDateTime ? a : b;
        const QVariant &d = a.metaType().id() == QMetaType::QDate ? a : b;
        return dt.toDateTime().time() == QTime(0, 0) && dt.toDateTime().date() == d.toDate();
    }
    if (a.metaType() == b.metaType())
        return a == b;
    // Other mixed types compare by their text, so the integer 5 equals the text "5".
    return a.toString() == b.toString();
}

// A null that still carries the column's type, so cleared fields and empty rows keep the kind of
// value the column holds.
QVariant nuloDoTipo(QMetaType::Type t) { return QVariant(QMetaType(t)); }

// A value given to a field takes the field's own kind: numerics become exact decimals
// (from the server form or the Brazilian one), days become the wall-clock midnight of a
// timestamp column (never a local midnight, which some days do not have).
QVariant normaliza(const Field &f, const QVariant &v)
{
    if (v.isNull())
        return v;
    // The server form is tried first and the Brazilian one only on text the first reading refused.
    // Text that neither accepts is a validation error naming the field's title, and the row stays
    // as it was because setValue() stores the value only after this returns.
    if (f.isDecimal() && v.metaType() != QMetaType::fromType<Decimal>()) {
        auto d = Decimal::deVariant(v);
        if (!d && v.metaType().id() == QMetaType::QString)
            d = Decimal::deTextoBr(v.toString());
        if (!d)
            throw ErroValidacao(QStringLiteral("'%1' não é um valor válido para %2.").arg(v.toString(), f.title));
        return QVariant::fromValue(*d);
    }
    // UTC has no daylight-saving changes, so 00:00 exists on every day and the date cannot slide
    // to a neighbour.
    if (f.type == QMetaType::QDateTime && v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    // A date column keeps the day alone; the time of day is dropped.
    if (f.type == QMetaType::QDate && v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v;
}

} // namespace

// Unlike ehData(), this also counts columns that hold only a time.
bool Field::isDate() const
{
    return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

bool Field::isDecimal() const { return int(type) == QMetaType::fromType<Decimal>().id(); }

// Decimal is tested apart because its type id is given at run time and cannot be a case label.
bool Field::isNumber() const
{
    if (isDecimal())
        return true;
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

DataSet::DataSet(Conexao &conexao, QObject *parent) : QAbstractTableModel(parent), m_con(&conexao) {}

DataSet::~DataSet() = default;

void DataSet::setSql(const QString &sql) { m_sql = sql; }

// A leading colon is removed, so ":ID" and "ID" set the same parameter. The new value takes effect
// at the next open().
void DataSet::setParam(const QString &name, const QVariant &value)
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n = n.mid(1);
    m_params.insert(n, value);
}

// The name is looked up exactly as given, so it must come without the colon; an unknown one gives
// an invalid value.
QVariant DataSet::param(const QString &name) const { return m_params.value(name); }

// Declares a field, or changes the one already known by that name in any letter case. A null title
// keeps the earlier title, but the flag is replaced on every call. The reference returned points
// into the field list, so it must not be kept across another defineField() or open(), which may
// move or replace the fields.
Field &DataSet::defineField(const QString &name, const QString &title, Flag flag)
{
    const QString n = name.toUpper();
    int i = indice(n);
    if (i < 0) {
        Field f;
        f.name = n;
        m_fields.append(f);
        i = int(m_fields.size()) - 1;
        m_porNome.insert(n, i);
    }
    Field &f = m_fields[i];
    if (!title.isNull())
        f.title = title;
    f.flag = flag;
    return f;
}

// Keys are kept in upper case to match the field names. An empty table name makes post() and
// deleteRecord() work on memory alone.
void DataSet::setUpdateTarget(const QString &table, const QStringList &keyFields)
{
    m_tabela = table;
    m_chaves.clear();
    for (const QString &k : keyFields)
        m_chaves << k.toUpper();
}

int DataSet::indice(const QString &name) const { return m_porNome.value(name.toUpper(), -1); }

bool DataSet::hasField(const QString &name) const { return indice(name) >= 0; }

Field &DataSet::field(const QString &name)
{
    const int i = indice(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name.toUpper()));
    return m_fields[i];
}

const Field &DataSet::field(const QString &name) const
{
    const int i = indice(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name.toUpper()));
    return m_fields[i];
}

// Rebuilds the map from model column to position in m_fields. The model reads this list and not
// the visible flag itself, so a changed flag has no effect until the list is rebuilt. Fields with
// index -1 are left out, which lets data() use the index without checking it.
void DataSet::recolunas()
{
    m_colunasVisiveis.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].index >= 0 && m_fields[i].visible)
            m_colunasVisiveis.append(i);
    }
}

// Builds the field list in the order of the statement's columns and puts declared fields without a
// column at the end. With A and X declared and columns B, A returned, the result is B (index 0), A
// (index 1) and X (index -1); A keeps its declared properties.
QList<Field> camposDasColunas(const QList<pg::Coluna> &colunas, const QList<Field> &declarados)
{
    QHash<QString, int> porNome;
    for (int i = 0; i < declarados.size(); ++i)
        porNome.insert(declarados[i].name, i);
    QList<Field> r;
    QSet<QString> presentes;
    for (const pg::Coluna &col : colunas) {
        const QString nome = col.nome.toUpper();
        Field f;
        const int antigo = porNome.value(nome, -1);
        if (antigo >= 0)
            f = declarados[antigo];
        f.name = nome;
        f.type = static_cast<QMetaType::Type>(col.tipo.id());
        // A column of unknown type is handled as text.
        if (f.type == QMetaType::UnknownType)
            f.type = QMetaType::QString;
        // The declared size stays when the server gives no length or the column is not text.
        if (col.tamanho > 0 && f.type == QMetaType::QString)
            f.size = col.tamanho;
        f.scale = col.escala;
        f.tableOid = col.oidTabela;
        f.index = int(r.size());
        if (f.title.isEmpty())
            f.title = nome;
        presentes.insert(nome);
        r << f;
    }
    for (const Field &d : declarados) {
        if (!presentes.contains(d.name)) {
            Field g = d;
            g.index = -1;
            r << g;
        }
    }
    return r;
}

// Runs the statement and replaces fields and rows. The statement runs after close() and before the
// model reset, so when it is refused the exception leaves the set closed and no reset half done.
void DataSet::open()
{
    if (isOpen())
        close();
    pg::Resultado q = m_con->abre(m_sql, m_params, m_tabela);

    beginResetModel();
    // Fields declared by the window keep their properties; columns of the statement
    // give type, size and origin table.
    QList<pg::Coluna> colunas;
    colunas.reserve(q.colunas());
    for (int c = 0; c < q.colunas(); ++c)
        colunas << q.coluna(c);
    // The current fields are the declared ones here, including those of an earlier open(), so
    // their properties survive reopening; those no longer returned stay in the list with index -1.
    const QList<Field> novos = camposDasColunas(colunas, m_fields);
    m_fields = novos;
    m_porNome.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_porNome.insert(m_fields[i].name, i);
    recolunas();

    // The remembered post points at a row by number, which means nothing among the new rows.
    m_ultimoPost = {};
    m_linhas.clear();
    m_linhas.reserve(q.size());
    const int n = q.colunas();
    for (int r = 0; r < q.size(); ++r) {
        QVector<QVariant> linha(n);
        for (int c = 0; c < n; ++c)
            linha[c] = q.valor(r, c);
        m_linhas.append(std::move(linha));
    }
    m_estado = Estado::Navegando;
    m_modificado = false;
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.isEmpty();
    endResetModel();
    // Signals go out after the reset has ended and the state is complete, so a listener may read
    // values at once.
    Q_EMIT estadoMudou();
    Q_EMIT afterOpen();
    Q_EMIT linhaAtualMudou();
    Q_EMIT afterScroll();
}

// The requests open() would make, for Conexao::antecipa(). The kept result is used only for the
// same statement and parameter values, so parameters must be set before this is called and left
// alone until open(). The look-up of the table's columns is added only when the connection does
// not know them yet.
std::vector<Pedido> DataSet::pedidosDeAbertura() const
{
    std::vector<Pedido> r{{m_sql, m_params}};
    if (auto t = m_con->pedidoDaTabela(m_tabela))
        r.push_back(*t);
    return r;
}

std::vector<Pedido> DataSet::pedidosDeAbertura(std::initializer_list<const DataSet *> sets)
{
    std::vector<Pedido> r;
    for (const DataSet *ds : sets) {
        for (Pedido &p : ds->pedidosDeAbertura())
            r.push_back(std::move(p));
    }
    return r;
}

// Opens with the fields and rows of another set without asking the server; SQL, parameters and
// update target remain this set's own. The first `fixas` rows keep their place when the order is
// inverted: with fixas = 1, the rows A B C D become A D C B. Reversing detaches this set's list,
// so the origin keeps its order.
void DataSet::abreComoCopia(const DataSet &origem, bool invertido, int fixas)
{
    if (isOpen())
        close();
    beginResetModel();
    m_fields = origem.m_fields;
    m_porNome = origem.m_porNome;
    m_colunasVisiveis = origem.m_colunasVisiveis;
    m_linhas = origem.m_linhas; // rows are shared, not copied
    if (invertido && m_linhas.size() > fixas)
        std::reverse(m_linhas.begin() + fixas, m_linhas.end());
    m_estado = Estado::Navegando;
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.isEmpty();
    endResetModel();
    Q_EMIT estadoMudou();
    Q_EMIT afterOpen();
    Q_EMIT linhaAtualMudou();
    Q_EMIT afterScroll();
}

// An edit in progress is dropped without being posted or asked about. The fields stay, so their
// declared properties are there for the next open().
void DataSet::close()
{
    if (!isOpen())
        return;
    beginResetModel();
    m_linhas.clear();
    m_original.clear();
    m_estado = Estado::Inativo;
    m_atual = -1;
    m_eof = m_bof = true;
    m_modificado = false;
    endResetModel();
    Q_EMIT estadoMudou();
    Q_EMIT afterClose();
    Q_EMIT linhaAtualMudou();
}

// Reads the rows again and tries to return to the same record. Key values and position must be
// taken before open(), which throws the old rows away together with any unposted edit.
void DataSet::refresh()
{
    QVariantMap chave;
    if (m_atual >= 0) {
        const QStringList campos = m_chaves.isEmpty() ? QStringList() : m_chaves;
        for (const QString &k : campos)
            chave.insert(k, value(k));
    }
    const int posicao = m_atual;
    open();
    // The key is searched first because rows may have moved: a record at row 3 that now comes at
    // row 5 is followed there. If it is gone, or there are no keys, the old row number is used
    // while it exists; otherwise open() has left the first row current.
    if (!chave.isEmpty()) {
        for (int r = 0; r < m_linhas.size(); ++r) {
            bool ok = true;
            for (auto it = chave.begin(); ok && it != chave.end(); ++it)
                ok = iguais(value(r, it.key()), it.value());
            if (ok) {
                setAtual(r);
                return;
            }
        }
    }
    if (posicao >= 0 && posicao < m_linhas.size())
        setAtual(posicao);
}

// Moves the current row and announces it, with no range check and no post. forcaSinal is for when
// the number is the same but the record is not: after the last remaining row is removed, m_atual
// is already -1, and without it nobody would hear of the change.
void DataSet::setAtual(int row, bool forcaSinal)
{
    if (row == m_atual && !forcaSinal)
        return;
    m_atual = row;
    Q_EMIT linhaAtualMudou();
    Q_EMIT afterScroll();
}

void DataSet::first()
{
    // Moving away saves the edit first, here and in the other moves. If post() throws, neither the
    // flags nor the current row have changed, so the user stays on the refused record.
    if (editando())
        post();
    m_bof = true;
    m_eof = m_linhas.isEmpty();
    setAtual(m_linhas.isEmpty() ? -1 : 0);
}

void DataSet::last()
{
    if (editando())
        post();
    m_eof = true;
    m_bof = m_linhas.isEmpty();
    setAtual(int(m_linhas.size()) - 1);
}

// The end is flagged only by a step beyond the last row, so a loop testing it visits every row.
// With two rows, first() stands on row 0, next() goes to row 1 with m_eof still false, and another
// next() stays on row 1 and sets it.
void DataSet::next()
{
    if (editando())
        post();
    m_bof = false;
    if (m_atual + 1 < m_linhas.size()) {
        m_eof = false;
        setAtual(m_atual + 1);
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    if (editando())
        post();
    m_eof = false;
    if (m_atual > 0) {
        m_bof = false;
        setAtual(m_atual - 1);
    } else {
        m_bof = true;
    }
}

// A row out of range, or the current one, is ignored before the post, so clicking the row being
// edited does not end its edit.
void DataSet::moveTo(int row)
{
    if (row < 0 || row >= m_linhas.size() || row == m_atual)
        return;
    if (editando())
        post();
    m_eof = m_bof = false;
    setAtual(row);
}

// Scans from the top and stops at the first row whose value is equal by iguais(); a null value
// finds the first null. When nothing is found the current row and any edit stay untouched, while a
// match on another row posts the edit, which may throw.
bool DataSet::locate(const QString &name, const QVariant &value)
{
    const int i = indice(name);
    if (i < 0 || m_fields[i].index < 0)
        return false;
    const int c = m_fields[i].index;
    for (int r = 0; r < m_linhas.size(); ++r) {
        if (iguais(m_linhas[r][c], value)) {
            moveTo(r);
            // moveTo() returns early when the row is already current, so the flag is cleared here
            // as well.
            m_eof = false;
            return true;
        }
    }
    return false;
}

QVariant DataSet::value(const QString &name) const { return value(m_atual, name); }

// An unknown name throws, but a known field with no row or no column gives a typed null, so
// windows can read fields while the set is closed or empty.
QVariant DataSet::value(int row, const QString &name) const
{
    const int i = indice(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name.toUpper()));
    const int c = m_fields[i].index;
    if (row < 0 || row >= m_linhas.size() || c < 0)
        return nuloDoTipo(m_fields[i].type);
    return m_linhas[row][c];
}

QString DataSet::asString(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    return formata(field(name), v);
}

bool DataSet::isNull(const QString &name) const { return value(name).isNull(); }

// The value before the edit, or the current one when not editing. In an insert the kept copy is
// the blank row, so it is null. Unlike value(), an unknown name gives an invalid value instead of
// an exception.
QVariant DataSet::oldValue(const QString &name) const
{
    const int i = indice(name);
    if (i < 0 || m_fields[i].index < 0)
        return {};
    if (editando() && m_original.size() > m_fields[i].index)
        return m_original[m_fields[i].index];
    return value(name);
}

void DataSet::validaEscrita() const
{
    if (!editando())
        throw DbError(QStringLiteral("O conjunto de dados não está em modo de edição."));
}

void DataSet::setValue(const QString &name, const QVariant &v)
{
    validaEscrita();
    const int i = indice(name);
    if (i < 0 || m_fields[i].index < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name.toUpper()));
    const int c = m_fields[i].index;
    QVariant novo = v;
    // Emptied text means no value, whatever the field's type; it must become null before
    // normaliza(), which would refuse it for a decimal.
    if (novo.metaType().id() == QMetaType::QString && novo.toString().isEmpty())
        novo = nuloDoTipo(m_fields[i].type);
    if (!novo.isValid())
        novo = nuloDoTipo(m_fields[i].type);
    novo = normaliza(m_fields[i], novo);
    // Writing back an equal value neither marks the record as modified nor signals.
    if (iguais(m_linhas[m_atual][c], novo) && m_linhas[m_atual][c].isNull() == novo.isNull())
        return;
    m_linhas[m_atual][c] = novo;
    m_modificado = true;
    // Position i counts fields and the model counts visible columns, so it is translated. A hidden
    // field gets -1 here and is announced by valorMudou alone.
    const int col = int(m_colunasVisiveis.indexOf(i));
    if (col >= 0)
        Q_EMIT dataChanged(index(m_atual, col), index(m_atual, col));
    Q_EMIT valorMudou(m_fields[i].name);
}

void DataSet::append()
{
    if (!isOpen())
        throw DbError(QStringLiteral("O conjunto de dados está fechado."));
    if (editando())
        post();
    QVector<QVariant> linha(int(m_fields.size()));
    int n = 0;
    // The row needs a slot for each returned column and none for fields with index -1: indexes 0,
    // 1 and -1 give two slots.
    for (const Field &f : std::as_const(m_fields))
        n = std::max(n, f.index + 1);
    linha.resize(n);
    for (const Field &f : std::as_const(m_fields)) {
        if (f.index >= 0)
            linha[f.index] = nuloDoTipo(f.type);
    }
    const int r = int(m_linhas.size());
    beginInsertRows({}, r, r);
    m_linhas.append(linha);
    endInsertRows();
    // The blank row serves as the original, so oldValue() gives nulls during the insert.
    m_original = linha;
    m_estado = Estado::Inserindo;
    m_modificado = false;
    m_eof = m_bof = false;
    setAtual(r, true);
    Q_EMIT estadoMudou();
    // Emitted last, when the set already accepts setValue(), so a listener can fill in initial
    // values.
    Q_EMIT afterInsert();
}

// Keeps a copy of the row and sends nothing to the server, so the record is not locked; a change
// made meanwhile by somebody else shows up only at post().
void DataSet::edit()
{
    if (editando())
        return;
    if (!isOpen() || m_atual < 0)
        throw DbError(QStringLiteral("Não há registro para editar."));
    m_original = m_linhas[m_atual];
    m_estado = Estado::Editando;
    m_modificado = false;
    Q_EMIT estadoMudou();
}

void DataSet::cancel()
{
    if (!editando())
        return;
    if (m_estado == Estado::Inserindo) {
        const int r = m_atual;
        beginRemoveRows({}, r, r);
        m_linhas.removeAt(r);
        endRemoveRows();
        m_atual = -1;
        m_estado = Estado::Navegando;
        m_original.clear();
        m_modificado = false;
        Q_EMIT estadoMudou();
        // The row that took the removed one's place becomes current, or the new last one:
        // cancelling an insert at row 5 leaves five rows, so row 4 is chosen. The state was reset
        // first, so listeners see a set that is no longer editing.
        setAtual(m_linhas.isEmpty() ? -1 : std::min(r, int(m_linhas.size()) - 1), true);
    } else {
        m_linhas[m_atual] = m_original;
        m_original.clear();
        m_estado = Estado::Navegando;
        m_modificado = false;
        if (!m_colunasVisiveis.isEmpty())
            Q_EMIT dataChanged(index(m_atual, 0), index(m_atual, int(m_colunasVisiveis.size()) - 1));
        Q_EMIT estadoMudou();
        Q_EMIT linhaAtualMudou();
    }
    Q_EMIT afterCancel();
}

// The columns that may be written: returned by the statement, present in the update table and not
// originating from another table. An origin of 0 means the server named no table, and the name
// alone decides then. Without an update table the result is empty.
QSet<QString> DataSet::colunasAlvo()
{
    QSet<QString> alvo;
    if (m_tabela.isEmpty())
        return alvo;
    const QSet<QString> daTabela = m_con->colunasDaTabela(m_tabela);
    const unsigned oid = m_con->oidDaTabela(m_tabela);
    for (const Field &f : std::as_const(m_fields)) {
        if (f.index < 0 || !daTabela.contains(f.name))
            continue;
        // A column with the same name brought by a join belongs to another table.
        if (f.tableOid != 0 && f.tableOid != oid)
            continue;
        alvo.insert(f.name);
    }
    return alvo;
}

void DataSet::adicionaAntesDePostar(QObject *dono, std::function<void()> f)
{
    m_antesDePostar.push_back({dono, std::move(f)});
}

// Checks and saves the current edit. An exception from a callback, the required fields or the
// server leaves the set in edit mode with the original still kept, so the user can correct it and
// post again.
void DataSet::post()
{
    if (!editando())
        return;
    // Callbacks run in the order they were added, before beforePost and the required check, so
    // values they write are still checked and saved. One whose owner is null is skipped.
    for (size_t i = 0; i < m_antesDePostar.size(); ++i) {
        if (m_antesDePostar[i].dono)
            m_antesDePostar[i].f();
    }
    Q_EMIT beforePost();
    // Missing fields are gathered first, so one message lists them all.
    QStringList faltando;
    for (const Field &f : std::as_const(m_fields)) {
        if (f.required && f.index >= 0 && m_linhas[m_atual][f.index].isNull())
            faltando << f.title;
    }
    if (!faltando.isEmpty())
        throw ErroValidacao(QStringLiteral("O(s) campo(s) :\n%1\n precisa(m) ser preenchido(s)!")
                                .arg(faltando.join(QLatin1Char('\n'))));
    // Taken before the write because an insert overwrites the row with the server's values, and
    // stored in m_ultimoPost only once the write has succeeded.
    const UltimoPost antes{m_estado, m_atual, m_linhas[m_atual], m_original};
    if (!m_tabela.isEmpty()) {
        if (m_estado == Estado::Inserindo)
            insereNoBanco();
        else
            atualizaNoBanco();
    }
    m_ultimoPost = antes;
    m_estado = Estado::Navegando;
    m_original.clear();
    m_modificado = false;
    Q_EMIT estadoMudou();
    Q_EMIT afterPost();
}

// Inserts the non-null writable columns and reads the stored row back. With only NOME filled, it
// sends INSERT INTO the table (NOME) VALUES (:p0) RETURNING *, and a key or default set by the
// database arrives in the row this way.
void DataSet::insereNoBanco()
{
    const QSet<QString> alvo = colunasAlvo();
    QStringList cols, vals;
    QVariantMap params;
    int n = 0;
    for (const Field &f : std::as_const(m_fields)) {
        if (!alvo.contains(f.name))
            continue;
        const QVariant &v = m_linhas[m_atual][f.index];
        if (v.isNull())
            continue; // the database's default (or key) applies
        const QString p = QStringLiteral("p%1").arg(n++);
        cols << f.name;
        vals << QLatin1Char(':') + p;
        params.insert(p, v);
    }
    QString sql;
    // An INSERT with an empty column list is not valid SQL, so a row of nulls needs this form.
    if (cols.isEmpty())
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(m_tabela);
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                  .arg(m_tabela, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
    pg::Resultado q = m_con->executa(sql, params);
    if (q.next()) {
        for (int c = 0; c < q.colunas(); ++c) {
            const QString nome = q.coluna(c).nome.toUpper();
            // RETURNING gives every column of the table; those the statement did not select have
            // no slot in the row, and columns joined from other tables keep what they had.
            if (!alvo.contains(nome))
                continue;
            const int i = indice(nome);
            m_linhas[m_atual][m_fields[i].index] = q.value(c);
            Q_EMIT valorMudou(nome);
        }
        if (!m_colunasVisiveis.isEmpty())
            Q_EMIT dataChanged(index(m_atual, 0), index(m_atual, int(m_colunasVisiveis.size()) - 1));
    }
}

// Updates only the changed columns, on condition that they still hold their old values. Two users
// changing different columns of a record both succeed; if both change the same one, the second
// finds no row and gets the conflict error. The row is not read back, so values altered by the
// database itself appear only after a refresh.
void DataSet::atualizaNoBanco()
{
    if (m_chaves.isEmpty())
        throw DbError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(m_tabela));
    const QSet<QString> alvo = colunasAlvo();
    QStringList sets, conds;
    QVariantMap params;
    int n = 0;
    for (const Field &f : std::as_const(m_fields)) {
        if (!alvo.contains(f.name))
            continue;
        const QVariant &novo = m_linhas[m_atual][f.index];
        const QVariant &velho = m_original[f.index];
        if (iguais(novo, velho))
            continue;
        const QString p = QStringLiteral("v%1").arg(n);
        const QString o = QStringLiteral("o%1").arg(n);
        ++n;
        sets << QStringLiteral("%1 = :%2").arg(f.name, p);
        // A plain = with a null parameter is never true, so a column that was null could not be
        // matched.
        conds << QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(f.name, o);
        params.insert(p, novo);
        params.insert(o, velho);
    }
    // Nothing differs from the original: no statement is sent and post() still ends normally.
    if (sets.isEmpty())
        return;
    int k = 0;
    for (const QString &chave : std::as_const(m_chaves)) {
        const int i = indice(chave);
        if (i < 0 || m_fields[i].index < 0)
            throw DbError(QStringLiteral("Campo chave %1 não encontrado.").arg(chave));
        const QString p = QStringLiteral("k%1").arg(k++);
        conds << QStringLiteral("%1 = :%2").arg(chave, p);
        // The key's original value finds the stored row even when the key itself was edited.
        params.insert(p, m_original[m_fields[i].index]);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(m_tabela, sets.join(QStringLiteral(", ")), conds.join(QStringLiteral(" AND ")));
    pg::Resultado q = m_con->executa(sql, params);
    if (q.numRowsAffected() == 0)
        throw DbError(textoConflito(), sql);
}

// Puts the last posted row back in edit mode with what was typed, for when its transaction is
// undone after the post. It changes memory only; the database must be rolled back by the caller.
// An insert returns as an insert, without the key the server had given, so posting again creates
// the row anew. Only one post is remembered, and it can be undone once.
void DataSet::desfazPost()
{
    if (editando() || m_ultimoPost.linha < 0 || m_ultimoPost.linha >= m_linhas.size())
        return;
    m_atual = m_ultimoPost.linha;
    m_linhas[m_atual] = m_ultimoPost.digitado;
    m_original = m_ultimoPost.original;
    m_estado = m_ultimoPost.estado;
    m_modificado = true;
    m_ultimoPost = {};
    if (!m_colunasVisiveis.isEmpty())
        Q_EMIT dataChanged(index(m_atual, 0), index(m_atual, int(m_colunasVisiveis.size()) - 1));
    Q_EMIT estadoMudou();
    Q_EMIT linhaAtualMudou();
}

void DataSet::deleteRecord()
{
    if (editando())
        cancel();
    if (!isOpen() || m_atual < 0)
        throw DbError(QStringLiteral("Não há registro para excluir."));
    if (!m_tabela.isEmpty()) {
        if (m_chaves.isEmpty())
            throw DbError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(m_tabela));
        // Each writable column must still hold the value shown here, so a record changed by
        // somebody else is not deleted unseen; zero rows affected is reported as a conflict and
        // the row stays in the list.
        const QSet<QString> alvo = colunasAlvo();
        QStringList conds;
        QVariantMap params;
        int n = 0;
        for (const Field &f : std::as_const(m_fields)) {
            if (!alvo.contains(f.name))
                continue;
            const QString p = QStringLiteral("o%1").arg(n++);
            conds << QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(f.name, p);
            params.insert(p, m_linhas[m_atual][f.index]);
        }
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tabela, conds.join(QStringLiteral(" AND ")));
        pg::Resultado q = m_con->executa(sql, params);
        if (q.numRowsAffected() == 0)
            throw DbError(textoConflito(), sql);
    }
    const int r = m_atual;
    beginRemoveRows({}, r, r);
    m_linhas.removeAt(r);
    endRemoveRows();
    // During afterDelete there is no current row and value() gives nulls; the neighbour becomes
    // current just after, with forced signals so that emptying the list is announced too.
    m_atual = -1;
    m_eof = m_linhas.isEmpty();
    Q_EMIT afterDelete();
    setAtual(m_linhas.isEmpty() ? -1 : std::min(r, int(m_linhas.size()) - 1), true);
}

// Text of a value for display; a null is empty text, and dates without a format use dd/MM/yyyy.
QString DataSet::formata(const Field &f, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(f.displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : f.displayFormat);
    }
    case QMetaType::QDate:
        return v.toDate().toString(f.displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : f.displayFormat);
    default:
        break;
    }
    const int ponto = int(f.displayFormat.indexOf(QLatin1Char('.')));
    // Decimal places are the characters after the point in the format: "#,##0.00" has 8 characters
    // and its point at 5, so 8 - 5 - 1 = 2. Without a point the value is -1.
    const int casas = ponto >= 0 ? int(f.displayFormat.size()) - ponto - 1 : -1;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().textoBr(casas);
    // Numbers that arrive as text or native types are also shown with the format's decimal places;
    // text that is no number falls through unchanged.
    if (casas >= 0 && (f.isNumber() || v.metaType().id() == QMetaType::QString)) {
        if (const auto d = Decimal::deVariant(v))
            return d->textoBr(casas);
    }
    return v.toString();
}

// Qt asks for the children of a cell through a valid parent; a flat table has none, hence 0.
int DataSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }

int DataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunasVisiveis.size());
}

QVariant DataSet::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid() || idx.row() >= m_linhas.size() || idx.column() >= m_colunasVisiveis.size())
        return {};
    const Field &f = m_fields[m_colunasVisiveis[idx.column()]];
    const QVariant &v = m_linhas[idx.row()][f.index];
    if (role == Qt::DisplayRole)
        return formata(f, v);
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole && f.isNumber())
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DataSet::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_colunasVisiveis.size())
        return m_fields[m_colunasVisiveis[section]].title;
    return QAbstractTableModel::headerData(section, o, role);
}

// Gives -1 both for a hidden field and for an unknown name, because indice() then returns -1,
// which is never in the list.
int DataSet::colunaDe(const QString &name) const { return int(m_colunasVisiveis.indexOf(indice(name))); }

QString DataSet::campoDaColuna(int coluna) const
{
    if (coluna < 0 || coluna >= m_colunasVisiveis.size())
        return {};
    return m_fields[m_colunasVisiveis[coluna]].name;
}

} // namespace rh
