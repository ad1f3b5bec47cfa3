// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "exchange/Sheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// A bank's statement as banks export it: a header row of column titles somewhere in the first
// rows, then one row per transaction. Which column holds what is proposed from the titles and
// may be changed by the operator; the choice is kept per bank account as a mapping text
// ("日期=交易日期,收入=贷方发生额,支出=借方发生额,余额=余额").
namespace bank {

// What a statement column can hold. Money in and out come either as two columns (收入/支出;
// in the bank's terms 贷方发生额 is money in, 借方发生额 money out) or as one signed 金额.
enum class Field { Date, Summary, Reference, In, Out, Amount, Balance };
constexpr int kFieldCount = 7;

// "日期", "摘要", "结算号", "收入", "支出", "金额", "余额"
QString fieldName(Field field);
std::optional<Field> fieldNamed(const QString &name);
QStringList fieldNames();

struct ColumnMapping {
    int headerRow = -1;                   // sheet row of the titles (0 for the first)
    std::array<int, kFieldCount> columns; // sheet column of each field, -1 for none

    ColumnMapping() { columns.fill(-1); }
    int column(Field field) const { return columns[std::size_t(field)]; }
    void set(Field field, int column) { columns[std::size_t(field)] = column; }
    // Why the mapping cannot read a statement (no date, no amounts, both kinds of amount);
    // empty when it can.
    QString problem() const;
};

struct StatementLine {
    int sheetRow = 0; // 1 for the sheet's first row, for messages
    QDate date;
    QString summary;
    QString reference;
    Money in;
    Money out;
    std::optional<Money> balance;

    Money amount() const { return in - out; }
};

struct ParsedStatement {
    std::vector<StatementLine> lines;
    QStringList errors; // rows that could not be read; nothing is imported then
};

class StatementReader {
public:
    // How many rows from the top are searched for the titles.
    static constexpr int kHeaderSearchRows = 15;

    // The header row (the one whose cells name most fields) and the columns its titles
    // suggest; headerRow −1 when no row names a date and an amount.
    static ColumnMapping propose(const Sheet &sheet);
    // The titles of the mapping's header row.
    static QStringList titles(const Sheet &sheet, const ColumnMapping &mapping);
    // Applies "字段=标题,…" over a mapping: each field named takes the column under that
    // title ("字段=" leaves the field out). Empty when understood, otherwise what was not.
    static QString apply(const QString &text, const QStringList &titles, ColumnMapping &mapping);
    // The mapping as such a text, by the header row's titles.
    static QString mappingText(const ColumnMapping &mapping, const QStringList &titles);
    // The statement rows under the header row. Rows without a date (blank rows, the
    // bank's totals and footers) are passed over; a row with a date and an amount that is
    // not one is an error.
    static ParsedStatement read(const Sheet &sheet, const ColumnMapping &mapping);

    // "2026-03-05", "2026/3/5", "20260305", "2026年3月5日", "2026-03-05 10:22:01"
    static QDate parseDate(const QString &text);
    // "1,234.50", "¥1234.5", "-12", "" (0); nullopt for what is no amount.
    static std::optional<Money> parseAmount(const QString &text);
};

// The lines, in order, whose given balance does not follow from the balance before (the
// previous line's, or `opening` for the first): one text each naming the line.
QStringList balanceBreaks(const std::vector<StatementLine> &lines, std::optional<Money> opening);

} // namespace bank
