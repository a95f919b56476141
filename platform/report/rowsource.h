#pragma once
// The data pipe of a report: rows are pulled one at a time, so a list of any
// length is never held in memory twice.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <stdexcept>
#include <vector>

namespace rh::report {

// A failure of the data pipe (a statement the server refused); message() is
// the server's text.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Column names of a row source; field lookup is case-insensitive.
class FieldIndex
{
public:
    FieldIndex() = default;
    explicit FieldIndex(const QStringList &names);
    int indexOf(const QString &name) const;
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    QHash<QString, int> m_index; // upper-case name -> position
};

// Rows whose values are converted only when read (a batch as the server sent it), so
// a report converts only the fields it prints of a wide statement.
class RawRows
{
public:
    virtual ~RawRows() = default;
    virtual QVariant value(int row, int column) const = 0;
};

// One row: its values and the shared column index.
class Row
{
public:
    Row() = default;
    Row(std::shared_ptr<const FieldIndex> index, QVariantList values)
        : m_index(std::move(index)), m_values(std::move(values)) {}
    // Row `row` of a batch, converted field by field when read.
    Row(std::shared_ptr<const FieldIndex> index, std::shared_ptr<const RawRows> raw, int row)
        : m_index(std::move(index)), m_raw(std::move(raw)), m_rawRow(row) {}
    // Null QVariant for an unknown field.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    bool hasField(const QString &field) const { return m_index && m_index->indexOf(field) >= 0; }
    bool isNull() const { return !m_index; }
    const QVariantList &values() const;
    QStringList fields() const { return m_index ? m_index->names() : QStringList(); }

private:
    std::shared_ptr<const FieldIndex> m_index;
    std::shared_ptr<const RawRows> m_raw;
    int m_rawRow = -1;
    mutable QVariantList m_values; // of a batch row: filled when values() is asked for
};

class RowSource
{
public:
    virtual ~RowSource() = default;
    // Next row into `row`; false at the end. Throws DataError on failure.
    virtual bool fetch(Row &row) = 0;
};

// Rows held by the caller (small lists, tests, computed rows).
class VectorSource : public RowSource
{
public:
    explicit VectorSource(const QList<QVariantMap> &rows);
    VectorSource(const QStringList &columns, QList<QVariantList> rows);
    bool fetch(Row &row) override;

private:
    std::shared_ptr<FieldIndex> m_index;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};

// Walks a QSqlQuery that the caller has already executed (from its first row).
class SqlQuerySource : public RowSource
{
public:
    explicit SqlQuerySource(QSqlQuery &query);
    bool fetch(Row &row) override;

private:
    QSqlQuery &m_query;
    std::shared_ptr<FieldIndex> m_index;
    bool m_started = false;
};

// Streams a SELECT through a server-side cursor (DECLARE … CURSOR WITH HOLD,
// FETCH n), holding at most one batch on the client. Parameters are written
// as ":name" (or "?" in order) and are sent as literals escaped by the
// driver, since PostgreSQL cannot prepare a DECLARE.
class SqlCursorSource : public RowSource
{
public:
    SqlCursorSource(QSqlDatabase db, const QString &select, const QVariantMap &named = {},
                    const QVariantList &positional = {}, int batch = 1000);
    ~SqlCursorSource() override;
    SqlCursorSource(const SqlCursorSource &) = delete;
    SqlCursorSource &operator=(const SqlCursorSource &) = delete;

    bool fetch(Row &row) override;
    // The DECLARE statement actually sent (for messages and tests).
    QString declaredStatement() const { return m_declare; }
    void close();

private:
    void open();
    bool fetchBatch();

    QSqlDatabase m_db;
    QString m_cursor;
    QString m_declare;
    int m_batch;
    std::unique_ptr<QSqlQuery> m_query;
    std::shared_ptr<FieldIndex> m_index;
    bool m_open = false;
    bool m_exhausted = false;
    bool m_haveBatch = false;
    int m_readInBatch = 0;
};

// Replaces ":name" and "?" placeholders outside quotes and comments with
// literals formatted by the driver of `db`. Throws DataError for a name that
// has no value.
QString inlineParameters(const QSqlDatabase &db, const QString &sql, const QVariantMap &named,
                         const QVariantList &positional);

} // namespace rh::report
