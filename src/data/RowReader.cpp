// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/RowReader.h"

#include "data/Database.h"

#include <charconv>
#include <sqlite3.h>

// On a server the rows come from Database::stream and nothing is bound here. On a file the
// statement is prepared directly and the values are bound by position, with SQLite parameters
// counting from 1. A null QVariant binds NULL whatever its type. Integer and bool types bind as
// 64-bit integers and doubles as REAL. Anything else binds as its UTF-8 string form, which SQLite
// copies (SQLITE_TRANSIENT) because the byte array dies at the end of the case.
RowReader::RowReader(Database &db, const QString &sql, const QVariantList &values) : m_db(db) {
    if (db.onServer()) {
        m_query = db.stream(sql, values);
        return;
    }
    m_statement = db.prepareDirect(sql);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = SQLITE_OK;
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(m_statement, i + 1);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            result = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(m_statement, i + 1, value.toDouble());
            break;
        default: {
            const QByteArray bound = value.toString().toUtf8();
            result = sqlite3_bind_text(m_statement, i + 1, bound.constData(), int(bound.size()),
                                       SQLITE_TRANSIENT);
        }
        }
        if (result != SQLITE_OK)
            fail(QStringLiteral("数据库操作失败"));
    }
}

RowReader::~RowReader() {
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void RowReader::fail(const QString &what) const {
    DatabaseError::throwSqlite(m_db.handle(), what);
}

// Each sqlite3_column_* call takes the connection's lock; the column's value is taken once
// and read without it. That is safe as the statement is stepped and read on one thread only,
// as the connection is used on one thread only.
sqlite3_value *RowReader::columnValue(int column) const {
    return sqlite3_column_value(m_statement, column);
}

// Any step result other than a row or the end throws through fail(), which never returns, so no
// return value follows it.
bool RowReader::next() {
    if (m_query)
        return m_query->next();
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(QStringLiteral("读取数据失败"));
}

// SQLite gives a null pointer for a NULL column, which yields an empty string. The byte count is
// read after the text call, so it measures the converted text.
QString RowReader::text(int column) const {
    if (m_query)
        return m_query->value(column).toString();
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

// fromRawData points into SQLite's own buffer without copying, so the array must not be kept past
// the next step.
QByteArray RowReader::utf8(int column) const {
    if (m_query)
        return m_query->value(column).toString().toUtf8();
    sqlite3_value *value = columnValue(column);
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!data)
        return {};
    return QByteArray::fromRawData(data, sqlite3_value_bytes(value));
}

void RowReader::appendUtf8(int column, std::string &out) const {
    if (m_query) {
        out += m_query->value(column).toString().toUtf8().toStdString();
        return;
    }
    sqlite3_value *value = columnValue(column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        // 24 bytes hold any int64, which needs at most 19 digits and a sign.
        char digits[24];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(value));
        out.append(digits, written.ptr - digits);
        return;
    }
    default: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
        out.append(data, sqlite3_value_bytes(value));
    }
    }
}

double RowReader::number(int column) const {
    if (m_query)
        return m_query->value(column).toDouble();
    return sqlite3_column_double(m_statement, column);
}

int RowReader::integer(int column) const {
    if (m_query)
        return m_query->value(column).toInt();
    return sqlite3_column_int(m_statement, column);
}

// A stored REAL goes through Money::fromStored. Any other value is read as a 64-bit count of
// cents, and NULL gives zero.
Money RowReader::money(int column) const {
    if (m_query)
        return Money::fromStored(m_query->value(column));
    if (sqlite3_column_type(m_statement, column) == SQLITE_FLOAT)
        return Money::fromStored(sqlite3_column_double(m_statement, column));
    return Money::fromCents(sqlite3_column_int64(m_statement, column));
}
