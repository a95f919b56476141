/*
 * Carries values and statements between Qt and libpq's text format, in both directions. On the way
 * in, Resultado takes over a finished pg_result, reads the column descriptions once in its
 * constructor and converts a cell each time it is asked for: value() goes to valor(), which hands
 * the cell's text and type OID to converte(). On the way out, posicional() numbers a statement's
 * named placeholders and paraTexto() writes parameter values as text. Nothing here runs a
 * statement, and the only state kept is inside the Resultado objects.
 */
#include "platform/pg/pg.h"

#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QTimeZone>
#include <libpq-fe.h>

namespace rh::pg {

namespace {

// PostgreSQL's fixed OIDs for built-in types, spelled out because libpq-fe.h does not define them.
enum : unsigned {
    BOOLOID = 16,
    BYTEAOID = 17,
    CHAROID = 18,
    NAMEOID = 19,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    OIDOID = 26,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMEOID = 1083,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    NUMERICOID = 1700,
};

// Must agree with converte(): valor() gives a NULL the type chosen here, while a value gets the
// type converte() returns, so a type added to one switch belongs in the other.
QMetaType tipoDe(unsigned oid)
{
    switch (oid) {
    case BOOLOID:
        return QMetaType::fromType<bool>();
    case BYTEAOID:
        return QMetaType::fromType<QByteArray>();
    case INT8OID:
        return QMetaType::fromType<qlonglong>();
    case INT2OID:
    case INT4OID:
        return QMetaType::fromType<int>();
    case OIDOID:
        return QMetaType::fromType<uint>();
    case FLOAT4OID:
    case FLOAT8OID:
        return QMetaType::fromType<double>();
    case NUMERICOID:
        return QMetaType::fromType<Decimal>();
    case DATEOID:
        return QMetaType::fromType<QDate>();
    case TIMEOID:
        return QMetaType::fromType<QTime>();
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        return QMetaType::fromType<QDateTime>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Digits at [i, i + n) as a number; -1 when any is not a digit.
int digitos(QLatin1StringView t, qsizetype i, qsizetype n)
{
    // Text that is too short also gives -1, so once the digits have passed, leData() and leHora()
    // can index the separators without a length check of their own.
    if (i + n > t.size())
        return -1;
    int v = 0;
    for (qsizetype k = i; k < i + n; ++k) {
        const char c = t.at(k).toLatin1();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "yyyy-MM-dd" read by hand (wide lists read thousands of them); anything else the
// server may write (a longer year, "infinity") goes through Qt's parser as before.
QDate leData(QLatin1StringView t)
{
    // In "infinity" the day would start past the end and gives -1; in "12026-01-01" the month is
    // read from "-0" and gives -1. Both go on to Qt's parser.
    const int a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
    if (a >= 0 && m >= 0 && d >= 0 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-') &&
        (t.size() == 10 || !QChar(t.at(10)).isDigit()))
        return QDate(a, m, d);
    return QDate::fromString(t.left(10), Qt::ISODate);
}

QTime leHora(QLatin1StringView t)
{
    // "HH:mm:ss" with an optional fraction of up to six digits (milliseconds kept).
    const int h = digitos(t, 0, 2), m = digitos(t, 3, 2), seg = digitos(t, 6, 2);
    if (h < 0 || m < 0 || seg < 0 || t.at(2) != QLatin1Char(':') || t.at(5) != QLatin1Char(':'))
        return {};
    // Reads at most three digits and pads the rest: ".5" becomes 500, ".123456" becomes 123, cut
    // and not rounded.
    int ms = 0;
    if (t.size() > 9 && t.at(8) == QLatin1Char('.')) {
        int n = 0;
        for (qsizetype k = 9; k < t.size() && n < 3; ++k, ++n) {
            const char c = t.at(k).toLatin1();
            if (c < '0' || c > '9')
                break;
            ms = ms * 10 + (c - '0');
        }
        for (; n < 3; ++n)
            ms *= 10;
    }
    return QTime(h, m, seg, ms);
}

} // namespace

QVariant converte(const char *texto, int tamanho, unsigned oid)
{
    const QLatin1StringView l(texto, tamanho);
    switch (oid) {
    case BOOLOID:
        return QVariant(tamanho > 0 && texto[0] == 't');
    case BYTEAOID: {
        size_t n = 0;
        // Reads up to the terminating NUL and ignores `tamanho`, so `texto` must be
        // NUL-terminated. The buffer belongs to libpq: it is copied into `a` and then released
        // with PQfreemem.
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(texto), &n);
        QByteArray a(reinterpret_cast<const char *>(b), qsizetype(n));
        PQfreemem(b);
        return a;
    }
    case INT8OID:
        return QVariant(QByteArray(texto, tamanho).toLongLong());
    case INT2OID:
    case INT4OID:
        return QVariant(QByteArray(texto, tamanho).toInt());
    case OIDOID:
        return QVariant(QByteArray(texto, tamanho).toUInt());
    case FLOAT4OID:
    case FLOAT8OID:
        return QVariant(QByteArray(texto, tamanho).toDouble());
    case NUMERICOID: {
        const auto d = Decimal::deTexto(QString(l));
        // Text that Decimal does not take is handed on as a string, so the caller still sees what
        // the server wrote.
        return d ? QVariant::fromValue(*d) : QVariant(QString::fromLatin1(texto, tamanho));
    }
    case DATEOID: {
        const QDate d = leData(l);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(texto, tamanho));
    }
    case TIMEOID:
        return QVariant(leHora(l));
    case TIMESTAMPOID: {
        // A wall-clock value with no zone: kept as such (a UTC time carries no offset and
        // has no daylight-saving gaps), so every day, midnight included, exists.
        const QDate d = leData(l);
        // The time starts at index 11, after the ten characters of the date and a separator. A
        // missing or unreadable time becomes midnight.
        const QTime h = tamanho > 11 ? leHora(l.mid(11)) : QTime(0, 0);
        if (!d.isValid())
            return QVariant(QString::fromLatin1(texto, tamanho));
        return QVariant(QDateTime(d, h.isValid() ? h : QTime(0, 0), Qt::UTC));
    }
    case TIMESTAMPTZOID: {
        QString s = QString::fromLatin1(texto, tamanho);
        s.replace(10, 1, QLatin1Char('T'));
        // The server writes "-03" or "+05:30"; ISO parsing wants "hh:mm".
        const qsizetype sinal = std::max(s.lastIndexOf(QLatin1Char('+')), s.lastIndexOf(QLatin1Char('-')));
        // Looking past index 10 keeps the date's own hyphens out. "2024-05-06 10:20:30-03" has its
        // sign at 19 of 22 characters, a difference of 3, so ":00" is added; "+05:30" differs by 6
        // and stays.
        if (sinal > 10 && s.size() - sinal == 3)
            s += QStringLiteral(":00");
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        // The fallback returns the server's text from `texto`, not `s`, which has been altered by
        // now.
        return dt.isValid() ? QVariant(dt.toLocalTime()) : QVariant(QString::fromLatin1(texto, tamanho));
    }
    default:
        return QVariant(QString::fromUtf8(texto, tamanho));
    }
}

// `nulo` is written on each call and must not be null; it is what tells a NULL from an empty
// string.
QByteArray paraTexto(const QVariant &v, bool *nulo)
{
    *nulo = v.isNull() || !v.isValid();
    if (*nulo)
        return {};
    const int id = v.metaType().id();
    // Compared outside the switch because a custom type gets its id at run time and cannot be a
    // case label.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().texto().toLatin1();
    switch (id) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: {
        // Digits as the value carries them: the columns hold no zone.
        const QDateTime dt = v.toDateTime();
        // A QVariant holding an invalid date-time is not null itself, so it passes the check at
        // the top and is turned into NULL here.
        if (!dt.isValid()) {
            *nulo = true;
            return {};
        }
        const QString f = dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return dt.toString(f).toLatin1();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for a double to read back as exactly the same
        // value.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return QByteArrayLiteral("\\x") + b.toHex();
    }
    default: {
        const QString t = v.toString();
        if (!t.contains(QChar(0)))
            return t.toUtf8();
        // The text form cannot hold a NUL, and the C string libpq sends would end there,
        // silently cutting the value. Written as the overlong form C0 80, which no UTF-8
        // server accepts, the statement is refused with an encoding error instead.
        const QStringList partes = t.split(QChar(0));
        QByteArray b;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            if (i > 0)
                b += "\xC0\x80";
            b += partes.at(i).toUtf8();
        }
        return b;
    }
    }
}

// Copies the text in one pass; each branch leaves `i` on the last character it used, since the
// loop adds one. "a = :id AND b = :nome OR c = :ID" becomes "a = $1 AND b = $2 OR c = $1", with
// `nomes` holding id and nome.
QString posicional(const QString &sql, QStringList *nomes)
{
    nomes->clear();
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { // doubled quote inside
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote `j` is `n`; mid() stops at the end of the text, and the loop
            // ends there.
            out += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c != QLatin1Char(':')) {
            out += c;
            continue;
        }
        // Both colons are consumed together; otherwise the second one would turn "::text" into a
        // placeholder called text.
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) { // ::cast
            out += QStringLiteral("::");
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        // In "[1:3]" the colon is copied alone and the 3 follows as ordinary text on the next
        // turn.
        if (j == i + 1 || sql.at(i + 1).isDigit()) { // a slice bound, not a name
            out += c;
            continue;
        }
        const QString nome = sql.mid(i + 1, j - i - 1);
        qsizetype k = -1;
        for (qsizetype p = 0; p < nomes->size(); ++p) {
            // A repeated name, in whatever case, reuses its first number, so the caller binds one
            // value per entry of `nomes`.
            if (nomes->at(p).compare(nome, Qt::CaseInsensitive) == 0) {
                k = p;
                break;
            }
        }
        if (k < 0) {
            nomes->append(nome);
            k = nomes->size() - 1;
        }
        out += QLatin1Char('$') + QString::number(k + 1);
        i = j - 1;
    }
    return out;
}

pg_conn *handle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The type name is checked before the cast below, because another driver's handle holds a
    // pointer of a different kind. The connection returned still belongs to the Qt driver and must
    // not be closed by the caller.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<pg_conn *const *>(h.constData());
}

// Takes ownership of `r`: copies of a Resultado share it, and the last one to go calls PQclear.
// Each copy keeps its own current row.
Resultado::Resultado(pg_result *r) : m_res(r, PQclear)
{
    const int nc = PQnfields(r);
    m_cols.reserve(nc);
    for (int c = 0; c < nc; ++c) {
        Coluna col;
        col.nome = QString::fromUtf8(PQfname(r, c));
        col.oidTipo = PQftype(r, c);
        col.tipo = tipoDe(col.oidTipo);
        col.oidTabela = PQftable(r, c);
        const int mod = PQfmod(r, c);
        // The type modifier is the declared length plus 4: varchar(30) reports 34. Without a
        // declared length it is -1, and `tamanho` keeps its "unknown" value.
        if ((col.oidTipo == VARCHAROID || col.oidTipo == BPCHAROID) && mod >= 4)
            col.tamanho = mod - 4;
        // After taking off 4, the low 16 bits hold the scale and the high ones the precision:
        // numeric(10,2) reports 655366, which gives 2.
        if (col.oidTipo == NUMERICOID && mod >= 4)
            col.escala = (mod - 4) & 0xffff;
        m_cols.append(col);
    }
    m_linhas = PQntuples(r);
    // The count arrives as text, empty for statements that have none, and toInt() makes that 0.
    m_afetadas = QByteArray(PQcmdTuples(r)).toInt();
}

// Starts from -1 and stops at `m_linhas`, one past the last row, where isValid() is false and
// further calls keep returning false.
bool Resultado::next()
{
    if (m_linha < m_linhas)
        ++m_linha;
    return m_linha < m_linhas;
}

bool Resultado::first() { return seek(0); }

// A row out of range leaves the current row where it was.
bool Resultado::seek(int linha)
{
    if (linha < 0 || linha >= m_linhas)
        return false;
    m_linha = linha;
    return true;
}

// When two columns share a name, the first one is found.
int Resultado::indice(const QString &nome) const
{
    for (int c = 0; c < m_cols.size(); ++c) {
        if (m_cols[c].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// An index out of range, the -1 of an unknown name included, gives an invalid QVariant; a NULL
// gives a null QVariant with the column's type.
QVariant Resultado::valor(int linha, int c) const
{
    if (!m_res || linha < 0 || linha >= m_linhas || c < 0 || c >= m_cols.size())
        return {};
    // Must come before PQgetvalue, which returns an empty string for a NULL.
    if (PQgetisnull(m_res.get(), linha, c))
        return QVariant(m_cols[c].tipo);
    return converte(PQgetvalue(m_res.get(), linha, c), PQgetlength(m_res.get(), linha, c), m_cols[c].oidTipo);
}

QVariant Resultado::value(int c) const { return valor(m_linha, c); }

QVariant Resultado::value(const QString &nome) const { return valor(m_linha, indice(nome)); }

// The fields carry names and types but no values of the current row.
QSqlRecord Resultado::record() const
{
    QSqlRecord r;
    for (const Coluna &c : m_cols)
        r.append(QSqlField(c.nome, c.tipo));
    return r;
}

} // namespace rh::pg
