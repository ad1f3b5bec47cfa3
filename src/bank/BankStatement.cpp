// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankStatement.h"

#include "data/Formatting.h"

#include <QRegularExpression>
#include <utility>

namespace bank {

namespace {

// Indexed by int(Field), so the order of these names must follow the Field enum; they are the only
// names fieldNamed accepts on the left of "字段=标题" in apply, and the names fieldName and
// mappingText write.
const char *const kFieldNames[kFieldCount] = {"日期", "摘要", "结算号", "收入",
                                              "支出", "金额", "余额"};

// Titles as banks write them: a title equal to one of these names its field.
const std::pair<Field, const char *> kExactTitles[] = {
    {Field::Date, "日期"},        {Field::Date, "交易日期"},    {Field::Date, "记账日期"},
    {Field::Date, "入账日期"},    {Field::Date, "交易时间"},    {Field::Date, "业务日期"},
    {Field::Summary, "摘要"},     {Field::Summary, "用途"},     {Field::Summary, "附言"},
    {Field::Summary, "交易摘要"}, {Field::Summary, "备注"},     {Field::Reference, "结算号"},
    {Field::Reference, "票据号"}, {Field::Reference, "票号"},   {Field::Reference, "支票号"},
    {Field::Reference, "流水号"}, {Field::Reference, "凭证号"}, {Field::Reference, "交易流水号"},
    {Field::In, "收入"},          {Field::In, "收入金额"},      {Field::In, "贷方发生额"},
    {Field::In, "贷方金额"},      {Field::In, "贷方"},          {Field::In, "存入"},
    {Field::Out, "支出"},         {Field::Out, "支出金额"},     {Field::Out, "借方发生额"},
    {Field::Out, "借方金额"},     {Field::Out, "借方"},         {Field::Out, "支取"},
    {Field::Amount, "金额"},      {Field::Amount, "交易金额"},  {Field::Amount, "发生额"},
    {Field::Balance, "余额"},     {Field::Balance, "账户余额"}, {Field::Balance, "当前余额"},
};

// Otherwise a title containing one of these, tried in this order (贷方发生额 is money in
// before it is an amount; 账户余额 a balance before anything else).
const std::pair<Field, const char *> kContainedTitles[] = {
    {Field::Balance, "余额"},   {Field::Reference, "结算号"}, {Field::Reference, "票据号"},
    {Field::Reference, "票号"}, {Field::Reference, "流水号"}, {Field::Reference, "凭证号"},
    {Field::Date, "日期"},      {Field::In, "贷方"},          {Field::In, "收入"},
    {Field::In, "存入"},        {Field::Out, "借方"},         {Field::Out, "支出"},
    {Field::Out, "支取"},       {Field::Amount, "金额"},      {Field::Amount, "发生额"},
    {Field::Summary, "摘要"},   {Field::Summary, "用途"},     {Field::Summary, "附言"},
    {Field::Date, "时间"},
};

// Collapses whitespace and removes spaces, then tries every exact title before any containment
// test, and the first hit wins; a title like 本次贷方发生额 is not exact, skips the balance, reference
// and date entries and stops at 贷方, giving In.
std::optional<Field> fieldOfTitle(const QString &title) {
    const QString text = title.simplified().remove(QLatin1Char(' '));
    if (text.isEmpty())
        return std::nullopt;
    for (const auto &[field, name] : kExactTitles) {
        if (text == QString::fromUtf8(name))
            return field;
    }
    for (const auto &[field, name] : kContainedTitles) {
        if (text.contains(QString::fromUtf8(name)))
            return field;
    }
    return std::nullopt;
}

// Each field keeps the first column whose title names it, because a later column is ignored once
// column(field) is no longer negative.
ColumnMapping mappingOfRow(const QStringList &cells) {
    ColumnMapping mapping;
    for (int c = 0; c < cells.size(); ++c) {
        const auto field = fieldOfTitle(cells[c]);
        if (field && mapping.column(*field) < 0)
            mapping.set(*field, c);
    }
    // Two columns of money in and out win over one of amounts; a lone in or out column is
    // left to the operator.
    if (mapping.column(Field::In) >= 0 && mapping.column(Field::Out) >= 0)
        mapping.set(Field::Amount, -1);
    else if (mapping.column(Field::Amount) >= 0) {
        // With an amount column present, a lone in or out column is dropped, so a proposed mapping
        // never holds both kinds and passes problem()'s exclusivity check.
        mapping.set(Field::In, -1);
        mapping.set(Field::Out, -1);
    }
    return mapping;
}

// Counts the fields that have a column; propose ranks candidate header rows by this count.
int fieldsNamed(const ColumnMapping &mapping) {
    int count = 0;
    for (int column : mapping.columns)
        count += column >= 0 ? 1 : 0;
    return count;
}

// Also true for a single in or out column, matching what problem() accepts.
bool hasAmounts(const ColumnMapping &mapping) {
    return mapping.column(Field::Amount) >= 0 ||
           (mapping.column(Field::In) >= 0 || mapping.column(Field::Out) >= 0);
}

// Spreadsheet-style letters with no zero digit: 0 gives "A", 25 gives "Z", 27 gives c=28, then
// 'B', then c=1 and 'A', so "AB"; apply's letter parsing is the inverse.
QString columnLetter(int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

QString fieldName(Field field) {
    return QString::fromUtf8(kFieldNames[int(field)]);
}

// Only the exact names in kFieldNames after trimming; the bank synonyms of fieldOfTitle are not
// accepted here.
std::optional<Field> fieldNamed(const QString &name) {
    for (int f = 0; f < kFieldCount; ++f) {
        if (name.trimmed() == QString::fromUtf8(kFieldNames[f]))
            return Field(f);
    }
    return std::nullopt;
}

QStringList fieldNames() {
    QStringList names;
    for (const char *name : kFieldNames)
        names << QString::fromUtf8(name);
    return names;
}

// An empty string means the mapping is usable; checks run header row, date, some amount column,
// then not both kinds, so one in column without an out column passes.
QString ColumnMapping::problem() const {
    if (headerRow < 0)
        return QStringLiteral("前 %1 行中找不到标题行 (应有日期和金额的列标题)")
            .arg(StatementReader::kHeaderSearchRows);
    if (column(Field::Date) < 0)
        return QStringLiteral("没有指定“日期”列");
    const bool twoColumns = column(Field::In) >= 0 || column(Field::Out) >= 0;
    if (!twoColumns && column(Field::Amount) < 0)
        return QStringLiteral("没有指定金额列: 应有“收入”和“支出”两列, 或一个有正负号的“金额”列");
    if (twoColumns && column(Field::Amount) >= 0)
        return QStringLiteral("“收入”“支出”与“金额”只能用一种");
    return {};
}

// Only rows with a date column and some amount column compete, and the one naming most fields
// wins; the strict comparison keeps the earlier row on a tie, and with no candidate the
// default-constructed mapping comes back.
ColumnMapping StatementReader::propose(const Sheet &sheet) {
    ColumnMapping best;
    int bestCount = 0;
    for (int row = 0; row < std::min(sheet.rowCount(), kHeaderSearchRows); ++row) {
        ColumnMapping mapping = mappingOfRow(sheet.rows[row]);
        if (mapping.column(Field::Date) < 0 || !hasAmounts(mapping))
            continue;
        const int count = fieldsNamed(mapping);
        if (count > bestCount) {
            best = mapping;
            best.headerRow = row;
            bestCount = count;
        }
    }
    return best;
}

// Titles are simplified here so that apply's exact comparison matches what mappingText wrote from
// the same list.
QStringList StatementReader::titles(const Sheet &sheet, const ColumnMapping &mapping) {
    if (mapping.headerRow < 0 || mapping.headerRow >= sheet.rowCount())
        return {};
    QStringList titles;
    for (const QString &cell : sheet.rows[mapping.headerRow])
        titles << cell.simplified();
    return titles;
}

// Reads text such as "日期=交易日期,金额=C", split on ASCII or full-width commas and semicolons; valid
// parts change the mapping even when other parts fail, and the failures come back joined by "; ".
QString StatementReader::apply(const QString &text, const QStringList &titles,
                               ColumnMapping &mapping) {
    QStringList problems;
    for (const QString &part :
         text.split(QRegularExpression(QStringLiteral("[,，;；]")), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString name = part.left(equals).trimmed();
        const auto field = fieldNamed(name);
        // Without '=', equals is -1 and left() returns the whole part, so the equals check is what
        // rejects it.
        if (equals < 0 || !field) {
            problems << QStringLiteral("“%1”: 字段应为 %2 之一, 写成 字段=标题")
                            .arg(part.trimmed(), fieldNames().join(QLatin1Char('/')));
            continue;
        }
        const QString title = part.mid(equals + 1).simplified();
        // An empty title clears the field, which is how an operator drops a proposed column.
        if (title.isEmpty()) {
            mapping.set(*field, -1);
            continue;
        }
        // indexOf finds the first column with the title, so a later column with the same title can
        // only be named by its letter.
        qsizetype column = titles.indexOf(title);
        if (column < 0) {
            // A column letter ("C") for a column without a title.
            static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{1,2}$"));
            // "C" gives 3 then 2; "AB" gives 1*26+2=28 then 27, the same index columnLetter turns
            // into "AB".
            if (letters.match(title).hasMatch()) {
                column = 0;
                for (QChar c : title.toUpper())
                    column = column * 26 + (c.unicode() - u'A' + 1);
                --column;
            }
        }
        if (column < 0) {
            problems << QStringLiteral("标题行中没有“%1”").arg(title);
            continue;
        }
        mapping.set(*field, int(column));
    }
    return problems.join(QStringLiteral("; "));
}

// Writes the mapping back in apply's syntax in enum order; a column whose title is empty or also
// used by an earlier column is written as a letter, so applying the text again selects the same
// columns.
QString StatementReader::mappingText(const ColumnMapping &mapping, const QStringList &titles) {
    QStringList parts;
    for (int f = 0; f < kFieldCount; ++f) {
        const int column = mapping.columns[f];
        if (column < 0)
            continue;
        const QString title = titles.value(column).simplified();
        parts << fieldName(Field(f)) + QLatin1Char('=') +
                     (title.isEmpty() || titles.indexOf(title) != column ? columnLetter(column)
                                                                         : title);
    }
    return parts.join(QLatin1Char(','));
}

// Accepts a four-digit year first, with -, /, . or 年 and 月 between the parts and an optional 日, or
// eight packed digits followed by a non-digit or the end; anything after the day is ignored, and
// out-of-range parts leave the QDate invalid.
QDate StatementReader::parseDate(const QString &text) {
    static const QRegularExpression separated(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"));
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})(\\D|$)"));
    for (const QRegularExpression *pattern : {&separated, &compact}) {
        const QRegularExpressionMatch match = pattern->match(text);
        if (match.hasMatch())
            return QDate(match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
    }
    return {};
}

// Removes currency signs, 元, no-break and ideographic spaces and a leading '+'; empty, "-" and
// "--" count as zero, and "(12.00)" becomes "-12.00"; only a Money::parse failure gives nullopt.
std::optional<Money> StatementReader::parseAmount(const QString &text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QChar(u'¥')).remove(QChar(u'￥')).remove(QStringLiteral("元"));
    cleaned.remove(QChar(u'\u00a0')).remove(QChar(u'\u3000'));
    cleaned = cleaned.trimmed();
    if (cleaned.startsWith(QLatin1Char('+')))
        cleaned.remove(0, 1);
    if (cleaned.isEmpty() || cleaned == QStringLiteral("-") || cleaned == QStringLiteral("--"))
        return Money();
    // "(12.00)" as accountants write a negative amount.
    if (cleaned.startsWith(QLatin1Char('(')) && cleaned.endsWith(QLatin1Char(')')))
        cleaned = QLatin1Char('-') + cleaned.mid(1, cleaned.size() - 2);
    const Money::Parsed parsed = Money::parse(cleaned);
    if (!parsed)
        return std::nullopt;
    return parsed.value;
}

ParsedStatement StatementReader::read(const Sheet &sheet, const ColumnMapping &mapping) {
    ParsedStatement result;
    const QString problem = mapping.problem();
    if (!problem.isEmpty()) {
        result.errors << problem;
        return result;
    }
    // An unmapped field reads as empty text, which parseAmount turns into zero.
    const auto cell = [&](int row, Field field) {
        const int column = mapping.column(field);
        return column < 0 ? QString() : sheet.cell(row, column).trimmed();
    };
    // Rows with an empty date cell are skipped without an error.
    for (int row = mapping.headerRow + 1; row < sheet.rowCount(); ++row) {
        const QString dateText = cell(row, Field::Date);
        if (dateText.isEmpty())
            continue;
        const QDate date = parseDate(dateText);
        const QString where = QStringLiteral("第 %1 行").arg(row + 1);
        if (!date.isValid()) {
            // Totals and footers ("合计", "本页小计", "打印日期 …") carry no transaction date.
            const bool noAmounts = cell(row, Field::In).isEmpty() &&
                                   cell(row, Field::Out).isEmpty() &&
                                   cell(row, Field::Amount).isEmpty();
            // A row without amounts, with 计 in its date cell, or whose date cell does not start
            // with a digit is taken as a footer and skipped; only the rest are reported.
            if (noAmounts || dateText.contains(QStringLiteral("计")) || !dateText.at(0).isDigit())
                continue;
            result.errors << QStringLiteral("%1: 日期“%2”无法识别").arg(where, dateText);
            continue;
        }
        StatementLine line;
        // One-based, as the operator sees the sheet, and the same number the "where" text reports.
        line.sheetRow = row + 1;
        line.date = date;
        line.summary = cell(row, Field::Summary);
        line.reference = cell(row, Field::Reference);
        QStringList bad;
        const auto amountOf = [&](Field field) {
            const auto value = parseAmount(cell(row, field));
            if (!value) {
                bad << QStringLiteral("%1“%2”不是金额").arg(fieldName(field), cell(row, field));
                return Money();
            }
            return *value;
        };
        // A signed column: -50.00 goes to out as 50.00, anything else to in.
        if (mapping.column(Field::Amount) >= 0) {
            const Money amount = amountOf(Field::Amount);
            (amount.isNegative() ? line.out : line.in) = amount.isNegative() ? -amount : amount;
        } else {
            line.in = amountOf(Field::In);
            line.out = amountOf(Field::Out);
            // A bank that writes reversals as negative amounts in the same column.
            if (line.in.isNegative()) {
                line.out += -line.in;
                line.in = Money();
            }
            if (line.out.isNegative()) {
                line.in += -line.out;
                line.out = Money();
            }
        }
        // The balance is only set from a mapped, non-empty cell, so balanceBreaks can tell a
        // missing balance from a zero one.
        if (mapping.column(Field::Balance) >= 0 && !cell(row, Field::Balance).isEmpty())
            line.balance = amountOf(Field::Balance);
        // Any bad cell drops the whole row, with one error naming every bad cell.
        if (!bad.isEmpty()) {
            result.errors << where + QStringLiteral(": ") + bad.join(QStringLiteral(", "));
            continue;
        }
        // Tested after the errors, so a zero-amount row with a bad balance is still reported.
        if (line.in.isZero() && line.out.isZero())
            continue; // a row of the balance alone ("期初余额", "承前页")
        result.lines.push_back(line);
    }
    return result;
}

// Each line's expected balance is the previous balance plus its amount(); with opening 100,
// amount() 20 and a stated 130, the expected 120 is reported with a difference of 10.
QStringList balanceBreaks(const std::vector<StatementLine> &lines, std::optional<Money> opening) {
    QStringList found;
    std::optional<Money> previous = opening;
    for (const StatementLine &line : lines) {
        const std::optional<Money> expected =
            previous ? std::optional<Money>(*previous + line.amount()) : std::nullopt;
        if (line.balance && expected && *line.balance != *expected)
            found << QStringLiteral("第 %1 行 (%2 %3): 余额 %4 与上一行推算的 %5 不符, 相差 %6")
                         .arg(line.sheetRow)
                         .arg(formatting::formatDate(line.date), line.summary,
                              formatting::groupedAmount(*line.balance),
                              formatting::groupedAmount(*expected),
                              formatting::groupedAmount(*line.balance - *expected));
        // The stated balance, when present, seeds the next line, so one break is reported once
        // rather than on every later line; without an opening, the chain starts at the first
        // stated balance.
        previous = line.balance ? line.balance : expected;
    }
    return found;
}

} // namespace bank
