/*
 * Feeds a report with rows from in-memory lists, executed queries or server-side cursors, all
 * pulled the same way. A source builds one column index and shares it by pointer with its rows, so
 * a row finds a field by name without carrying the names itself. The caller repeats fetch() until
 * it returns false. The cursor source puts its parameters into the SQL text when constructed,
 * declares the cursor on the first fetch and closes it after the last batch.
 */
#include "platform/report/rowsource.h"

#include "platform/decimal/decimal.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <atomic>

namespace rh::report {

// When names repeat, the first column wins: with "id", "nome", "ID", a lookup of "id" gives 0, and
// column 2 can be read only by position.
FieldIndex::FieldIndex(const QStringList &names) : m_names(names)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString key = names.at(i).toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

int FieldIndex::indexOf(const QString &name) const
{
    // Names are kept in upper case, as reports mostly write them: those need no copy.
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return it.value();
    return m_index.value(name.toUpper(), -1);
}

QVariant Row::value(const QString &field) const
{
    if (!m_index)
        return {};
    const int i = m_index->indexOf(field);
    return i < 0 ? QVariant() : value(i);
}

QVariant Row::value(int column) const
{
    // A batch row reads straight from the batch until values() has filled the list, and from the
    // list afterwards. The range is checked here, before the virtual call; QList::value() below
    // does its own check and gives a null QVariant.
    if (m_raw && m_values.isEmpty()) {
        if (!m_index || column < 0 || column >= m_index->names().size())
            return {};
        return m_raw->value(m_rawRow, column);
    }
    return m_values.value(column);
}

const QVariantList &Row::values() const
{
    // Runs on the first call only, since a filled list fails the isEmpty() test.
    if (m_raw && m_values.isEmpty() && m_index) {
        const int n = int(m_index->names().size());
        m_values.reserve(n);
        for (int c = 0; c < n; ++c)
            m_values << m_raw->value(m_rawRow, c);
    }
    return m_values;
}

// A QVariantMap iterates in key order, so {b, a} followed by {c} gives the columns a, b, c.
VectorSource::VectorSource(const QList<QVariantMap> &rows)
{
    // Columns are the union of the maps' keys, in first-seen order.
    QStringList names;
    for (const QVariantMap &m : rows)
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!names.contains(it.key(), Qt::CaseInsensitive))
                names << it.key();
    m_index = std::make_shared<FieldIndex>(names);
    m_rows.reserve(rows.size());
    for (const QVariantMap &m : rows) {
        // Starts with a null for each column, so a key that this map lacks reads as null.
        QVariantList v(names.size());
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            v[m_index->indexOf(it.key())] = it.value();
        m_rows << v;
    }
}

VectorSource::VectorSource(const QStringList &columns, QList<QVariantList> rows)
    : m_index(std::make_shared<FieldIndex>(columns)), m_rows(std::move(rows))
{
}

bool VectorSource::fetch(Row &row)
{
    if (m_pos >= m_rows.size())
        return false;
    row = Row(m_index, m_rows.at(m_pos++));
    return true;
}

static std::shared_ptr<FieldIndex> indexOfRecord(const QSqlRecord &rec)
{
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return std::make_shared<FieldIndex>(names);
}

// Copies the current record, so the row stays valid after the query moves on.
static QVariantList valuesOf(const QSqlQuery &q, int n)
{
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v << q.value(i);
    return v;
}

SqlQuerySource::SqlQuerySource(QSqlQuery &query) : m_query(query) {}

bool SqlQuerySource::fetch(Row &row)
{
    if (!m_index)
        m_index = indexOfRecord(m_query.record());
    // The first call uses first(), so reading starts at the first row even if the query already
    // stands on it.
    const bool ok = m_started ? m_query.next() : m_query.first();
    m_started = true;
    if (!ok)
        return false;
    row = Row(m_index, valuesOf(m_query, int(m_index->names().size())));
    return true;
}

QString inlineParameters(const QSqlDatabase &db, const QString &sql, const QVariantMap &named,
                         const QVariantList &positional)
{
    QSqlDriver *driver = db.driver();
    auto literal = [driver](QVariant v) {
        // Days and date-times go as plain text with no zone (the columns hold none; the
        // driver would write a UTC instant that shifts the day); decimals as their text.
        if (!v.isNull()) {
            if (v.metaType().id() == QMetaType::QDate)
                v = v.toDate().toString(Qt::ISODate);
            else if (v.metaType().id() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.metaType() == QMetaType::fromType<Decimal>())
                v = v.toString();
        }
        // The field takes its type after the conversions above, because the driver formats by
        // type: a date is by now a string and gets quoted.
        QSqlField f(QStringLiteral("p"), v.metaType());
        f.setValue(v);
        return driver ? driver->formatValue(f) : v.toString();
    };
    // Makes names match in any case; of two keys that differ only in case, the later in map order
    // wins.
    QVariantMap byUpper;
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        byUpper.insert(it.key().toUpper(), it.value());

    QString out;
    out.reserve(sql.size() + 64);
    qsizetype nextPositional = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // Moves i along with the copy. A branch must use this or advance i itself, or the loop
        // would not end.
        auto copyUntil = [&](qsizetype end) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
        };
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote belongs to the text: 'a''b' is skipped as one piece, so a
                    // placeholder inside it stays as written.
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // With no closing quote j stops at n, and the minimum keeps the copy within the text.
            copyUntil(std::min(n, j + 1));
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype e = sql.indexOf(u'\n', i);
            copyUntil(e < 0 ? n : e);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(e < 0 ? n : e + 2);
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            // Takes both colons of a PostgreSQL cast at once; otherwise the second colon of
            // x::date would start a parameter named date.
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // Only an absent name is an error; a name given with a null value passes.
            if (!byUpper.contains(name))
                throw DataError(QStringLiteral("Parâmetro sem valor: :%1").arg(sql.mid(i + 1, j - i - 1)));
            out += literal(byUpper.value(name));
            i = j;
        } else if (c == u'?') {
            if (nextPositional >= positional.size())
                throw DataError(QStringLiteral("Parâmetro posicional sem valor"));
            out += literal(positional.at(nextPositional++));
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

SqlCursorSource::SqlCursorSource(QSqlDatabase db, const QString &select, const QVariantMap &named,
                                 const QVariantList &positional, int batch)
    : m_db(std::move(db)), m_batch(std::max(1, batch))
{
    // Held cursors live as long as the session, so two sources on one connection need different
    // names.
    static std::atomic<int> counter{0};
    m_cursor = QStringLiteral("rh_report_cursor_%1").arg(++counter);
    // The two-argument arg() fills both markers in one pass, so a %1 inside the SELECT, as in LIKE
    // '%1', stays as it is. WITH HOLD lets the later FETCHes run outside the transaction of the
    // DECLARE.
    m_declare = QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2")
                    .arg(m_cursor, inlineParameters(m_db, select, named, positional));
}

SqlCursorSource::~SqlCursorSource()
{
    close();
}

void SqlCursorSource::open()
{
    QSqlQuery q(m_db);
    if (!q.exec(m_declare))
        throw DataError(q.lastError().text());
    // Set only after the DECLARE succeeded, so close() does not try to close a cursor that was
    // never made.
    m_open = true;
    m_query = std::make_unique<QSqlQuery>(m_db);
    m_query->setForwardOnly(true);
}

bool SqlCursorSource::fetchBatch()
{
    if (!m_query->exec(QStringLiteral("FETCH %1 FROM %2").arg(m_batch).arg(m_cursor)))
        throw DataError(m_query->lastError().text());
    // Built from the first batch, even an empty one, and kept for the later ones.
    if (!m_index)
        m_index = indexOfRecord(m_query->record());
    m_haveBatch = true;
    m_readInBatch = 0;
    return true;
}

bool SqlCursorSource::fetch(Row &row)
{
    // Tested before m_open, which close() clears: otherwise a call after the end would declare the
    // cursor again.
    if (m_exhausted)
        return false;
    if (!m_open)
        open();
    // With a batch of 1000, 2500 rows come as 1000, 1000 and 500, and the short third batch ends
    // the stream. Exactly 2000 rows need a third, empty batch to show the end.
    for (;;) {
        if (m_haveBatch && m_query->next()) {
            ++m_readInBatch;
            row = Row(m_index, valuesOf(*m_query, int(m_index->names().size())));
            return true;
        }
        // A short batch was the last one: no need to ask the server again.
        if (m_haveBatch && m_readInBatch < m_batch) {
            m_exhausted = true;
            close();
            return false;
        }
        fetchBatch();
    }
}

void SqlCursorSource::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_query.reset();
    if (m_db.isOpen()) {
        QSqlQuery q(m_db);
        // The result is not checked, so a failed CLOSE raises no DataError in the destructor.
        q.exec(QStringLiteral("CLOSE %1").arg(m_cursor));
    }
}

} // namespace rh::report
