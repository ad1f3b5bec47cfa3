// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/VoucherImport.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "exchange/CellText.h"
#include "exchange/CsvReader.h"
#include "ledgers/Journal.h"
#include "periodend/CurrentPeriod.h"
#include "voucher/CodeLookup.h"
#include "voucher/VoucherStore.h"

#include <QHash>
#include <QSet>

using Pending = VoucherImport::Pending;

namespace {

// Every message carries the 1-based sheet row, so the header row is 1 and the first data row is 2
// (the caller passes r + 1).
QString rowError(int sheetRow, const QString &text) {
    return QStringLiteral("第%1行: %2").arg(sheetRow).arg(text);
}

// An amount cell becomes money here, once; an empty cell is no amount.
std::optional<Money> amountCell(const QString &text, const QString &column, int sheetRow,
                                QStringList &errors) {
    // An empty cell adds no error and yields no amount; whether the line may lack it is decided
    // later by VoucherStore::validate.
    if (text.isEmpty())
        return std::nullopt;
    const Money::Parsed parsed = Money::parse(text);
    // A refused amount is reported once here and yields no amount; groupRows notices the refusal
    // only because the error list grew during lineOf.
    if (!parsed) {
        errors << rowError(
            sheetRow,
            QStringLiteral("%1“%2”: %3").arg(column, text, Money::errorText(parsed.error)));
        return std::nullopt;
    }
    return parsed.value;
}

// The codes of a line other than the account, each with the table that must hold it.
struct CodeCheck {
    const char *column;
    LookupTarget target;
    const char *what;
};
// The order must match the codes array in checkCodes (asset, cash flow, main project, secondary
// project): the two are paired by index.
const CodeCheck kCodeChecks[] = {
    {"资产编码", LookupTarget::Asset, "资产"},
    {"流量编码", LookupTarget::CashFlow, "流量"},
    {"主项目编码", LookupTarget::MainProject, "主项目"},
    {"次项目编码", LookupTarget::SecondaryProject, "次项目"},
};

// Looks each code up once, however many lines name it.
class KnownCodes {
public:
    explicit KnownCodes(Database &db) : m_lookup(db) {}
    // Accounts share the account() cache, so a code asked for both ways costs one query.
    bool contains(LookupTarget target, const QString &code) {
        if (target == LookupTarget::Account)
            return account(code).has_value();
        // The target's number, a slash and the code make the key, so one code text in two tables
        // is cached separately.
        const QString key = QString::number(int(target)) + QLatin1Char('/') + code;
        const auto found = m_known.constFind(key);
        if (found != m_known.constEnd())
            return *found;
        // A miss is cached as false as well, so an unknown code repeated on many lines is queried
        // once.
        const bool known = m_lookup.exists(target, code);
        m_known.insert(key, known);
        return known;
    }
    // A nonexistent account is cached as nullopt, so it too is looked up only once.
    std::optional<AccountFlags> account(const QString &code) {
        const auto found = m_accounts.constFind(code);
        if (found != m_accounts.constEnd())
            return *found;
        const std::optional<AccountFlags> flags = m_lookup.account(code);
        m_accounts.insert(code, flags);
        return flags;
    }

private:
    CodeLookup m_lookup;
    QHash<QString, bool> m_known;
    QHash<QString, std::optional<AccountFlags>> m_accounts;
};

} // namespace

// Built on the first call and kept for the program's life.
const QStringList &VoucherImport::columnNames() {
    // What the journal writes for import, so exported vouchers come back in.
    static const QStringList names = Journal::importTitles();
    return names;
}

SheetReadResult VoucherImport::readFile(const QString &path) {
    // The header row first, then only the columns it names.
    SheetRequest header;
    // A one-row read is enough to learn which columns the header names.
    header.maxRows = 1;
    SheetReadResult read = CsvReader::readAny(path, header);
    if (!read.sheet)
        return read;
    SheetRequest body;
    const QStringList titles = read.sheet->rows.value(0);
    // Titles are compared trimmed, so " 凭证摘要 " still counts as a 凭证 column.
    for (int column = 0; column < titles.size(); ++column) {
        if (columnNames().contains(titles.at(column).trimmed()))
            body.columns << column;
    }
    // With no known column the one-row header read is returned, and Columns in run then reports
    // each required column as missing.
    if (body.columns.isEmpty())
        return read; // the import names the missing columns
    // The second read takes every row but only the columns found above.
    return CsvReader::readAny(path, body);
}

namespace {

// The header row: each 凭证 column the sheet names, with its position.
class Columns {
public:
    // A title repeated in the header maps to its last column, because each insert overwrites the
    // earlier index.
    Columns(const Sheet &sheet, QStringList &errors) {
        // An empty sheet has no header row, so all five required columns are reported missing on
        // row 1.
        for (int c = 0; sheet.rowCount() > 0 && c < sheet.rows[0].size(); ++c)
            m_index.insert(sheet.rows[0][c].trimmed(), c);
        for (const char *required : {"入账日期", "凭证摘要", "科目编码", "借方金额", "贷方金额"}) {
            if (!has(QString::fromUtf8(required)))
                errors << rowError(1,
                                   QStringLiteral("缺少列“%1”").arg(QString::fromUtf8(required)));
        }
    }
    bool has(const QString &name) const { return m_index.contains(name); }
    // An absent optional column reads as an empty string, the same as an empty cell; the text is
    // left untrimmed.
    QString raw(const Sheet &sheet, int row, const QString &name) const {
        const auto it = m_index.constFind(name);
        return it == m_index.constEnd() ? QString() : sheet.cell(row, *it);
    }
    QString cell(const Sheet &sheet, int row, const char *name) const {
        return raw(sheet, row, QString::fromUtf8(name)).trimmed();
    }

private:
    QHash<QString, int> m_index;
};

// A row whose cells hold only spaces counts as blank and is skipped without any error.
bool blankRow(const Sheet &sheet, int row) {
    for (const QString &text : sheet.rows[row]) {
        if (!text.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Texts enter the books here: a control character would be stored invisibly.
void checkControlCharacters(const Sheet &sheet, const Columns &columns, int row, int sheetRow,
                            QStringList &errors) {
    // Raw, untrimmed text is checked, so a control character at either end of a cell is caught
    // too.
    for (const QString &name : VoucherImport::columnNames()) {
        const QString text = columns.raw(sheet, row, name);
        const qsizetype at = cellText::controlCharacterAt(text);
        if (at >= 0)
            errors << rowError(sheetRow, QStringLiteral("“%1”%2").arg(
                                             name, cellText::controlCharacterText(text, at)));
    }
}

VoucherLine lineOf(const Sheet &sheet, const Columns &columns, int row, int sheetRow,
                   QStringList &errors) {
    auto cell = [&](const char *name) { return columns.cell(sheet, row, name); };
    VoucherLine line;
    line.summary = cell("凭证摘要");
    line.accountCode = cell("科目编码");
    // Amount errors are added to the shared list; groupRows compares the list size before and
    // after this call.
    line.debit = amountCell(cell("借方金额"), QStringLiteral("借方金额"), sheetRow, errors);
    line.credit = amountCell(cell("贷方金额"), QStringLiteral("贷方金额"), sheetRow, errors);
    // A zero written in the other amount column means "no amount there".
    if (line.debit && line.debit->isZero() && line.credit)
        line.debit.reset();
    if (line.credit && line.credit->isZero() && line.debit)
        line.credit.reset();
    // Quantities, invoice and codes stay text here; codes are checked against the books in
    // checkCodes.
    line.quantityIn = cell("入库");
    line.quantityOut = cell("出库");
    line.invoice = cell("发票");
    line.assetCode = cell("资产编码");
    line.cashFlowCode = cell("流量编码");
    line.mainProjectCode = cell("主项目编码");
    line.secondaryProjectCode = cell("次项目编码");
    return line;
}

// Rows become vouchers: by their 凭证编号 when the sheet has one, otherwise a voucher runs
// until its debits and credits balance. Needs nothing from the books.
std::vector<Pending> groupRows(const Sheet &sheet, const Columns &columns, QStringList &errors) {
    // The presence of the column, not its content, chooses between grouping by number and grouping
    // by balance.
    const bool numbered = columns.has(QStringLiteral("凭证编号"));
    std::vector<Pending> vouchers;
    QHash<QString, int> byNumber; // "month/number" → index in vouchers
    // The running sums of the open voucher, used only when the sheet has no numbers.
    Money openDebit;
    Money openCredit;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const int sheetRow = r + 1;
        if (blankRow(sheet, r))
            continue;
        // Control characters are reported even for a row that the date check then drops.
        checkControlCharacters(sheet, columns, r, sheetRow, errors);
        // A date written with a time of day is that date.
        const QDate date =
            formatting::parseDate(cellText::withoutTimeOfDay(columns.cell(sheet, r, "入账日期")));
        // A row without a valid date joins no voucher, so it cannot split or extend one.
        if (!date.isValid()) {
            errors << rowError(sheetRow, QStringLiteral("入账日期不是日期"));
            continue;
        }
        const qsizetype errorsBefore = errors.size();
        const VoucherLine line = lineOf(sheet, columns, r, sheetRow, errors);
        // lineOf adds only amount errors, so a grown list means this row's amount was refused.
        const bool amountRefused = errors.size() > errorsBefore;
        Pending *target = nullptr;
        if (numbered) {
            const QString number = columns.cell(sheet, r, "凭证编号");
            // The key holds the month but no year, and the number as typed: "01" and "1" become
            // two vouchers, both numbered 1, which numberAndCheck then reports as duplicates.
            const QString key = QStringLiteral("%1/%2").arg(date.month()).arg(number);
            if (!byNumber.contains(key)) {
                byNumber.insert(key, int(vouchers.size()));
                vouchers.push_back({});
                vouchers.back().numbered = true;
                // Text that is not a number gives 0, which numberAndCheck reports as a bad number.
                vouchers.back().voucher.number = number.toInt();
                vouchers.back().voucher.date = date;
            }
            // The pointer is taken after any push_back in this iteration and used only within it,
            // so vector growth cannot leave it dangling.
            target = &vouchers[byNumber.value(key)];
            // One voucher has one date; two dates of a month under one number are two
            // vouchers typed with the same number, and neither date may silently win.
            if (target->voucher.date != date)
                errors << rowError(
                    sheetRow, QStringLiteral("凭证编号“%1”与第%2行相同, 但入账日期不同 (%3 与 %4)")
                                  .arg(number)
                                  .arg(target->sheetRows.first())
                                  .arg(formatting::formatDate(target->voucher.date),
                                       formatting::formatDate(date)));
        } else {
            // The balance test runs before this line is added: debit 100, then credit 60, then
            // credit 40 fill one voucher (100/0, 100/60, 100/100), and the next row starts
            // another. A date change also starts one.
            const bool startNew =
                vouchers.empty() || vouchers.back().voucher.date != date || openDebit == openCredit;
            if (startNew) {
                vouchers.push_back({});
                vouchers.back().voucher.date = date;
                openDebit = openCredit = Money();
            }
            target = &vouchers.back();
            openDebit += line.debit.value_or(Money());
            openCredit += line.credit.value_or(Money());
        }
        // Each row overwrites the count, so the last row of a voucher decides it; an empty or
        // non-numeric cell gives 0.
        target->voucher.attachments = columns.cell(sheet, r, "附件").toInt();
        target->voucher.lines.push_back(line);
        // sheetRows grows in step with voucher.lines, so index i of a line is also the index of
        // its sheet row.
        target->sheetRows << sheetRow;
        if (amountRefused)
            target->refusedAmountRows << sheetRow;
    }
    return vouchers;
}

// Every code of every line must be in the books, and the line's account must allow what the
// line names.
void checkCodes(Database &db, const std::vector<Pending> &vouchers, QStringList &errors) {
    // One cache serves the whole sheet, so a code named on many lines is looked up once.
    KnownCodes known(db);
    for (const Pending &p : vouchers) {
        for (size_t i = 0; i < p.voucher.lines.size(); ++i) {
            const VoucherLine &line = p.voucher.lines[i];
            const int sheetRow = p.sheetRows[int(i)];
            // An empty account code is not reported here; it is left to VoucherStore::validate.
            if (!line.accountCode.isEmpty()) {
                const std::optional<AccountFlags> account = known.account(line.accountCode);
                // The use check is computed even for a missing account, but it is reported only
                // when the account exists.
                const auto use = VoucherStore::checkAccountUse(line, account);
                if (!account)
                    errors << rowError(sheetRow,
                                       QStringLiteral("科目“%1”不存在").arg(line.accountCode));
                else if (use != VoucherStore::SaveResult::Saved)
                    errors << rowError(sheetRow, VoucherStore::message(use, line));
            }
            // Codes are texts: "1" is not the project "001" that a spreadsheet turned into 1.
            const QString codes[] = {line.assetCode, line.cashFlowCode, line.mainProjectCode,
                                     line.secondaryProjectCode};
            for (size_t c = 0; c < std::size(kCodeChecks); ++c) {
                if (!codes[c].isEmpty() && !known.contains(kCodeChecks[c].target, codes[c]))
                    errors << rowError(sheetRow,
                                       QStringLiteral("%1“%2”不存在")
                                           .arg(QString::fromUtf8(kCodeChecks[c].what), codes[c]));
            }
        }
    }
}

} // namespace

// Dates, numbers and balances, read against the books inside the import's write transaction,
// so another program's closing or numbering cannot slip in between check and store.
void VoucherImport::numberAndCheck(std::vector<Pending> &vouchers, QStringList &errors) {
    // This reads the books, so run calls it only after its transaction has started.
    VoucherStore store(m_db, m_session);
    // The next number of each month is asked of the store once and then counted on locally: if the
    // store says 5, three unnumbered vouchers become 5, 6 and 7.
    QHash<int, int> nextNumber;
    // Holds both typed and assigned numbers, so an assigned number that meets an earlier typed one
    // counts as a duplicate.
    QSet<QString> used;
    for (Pending &p : vouchers) {
        const int firstRow = p.sheetRows.first();
        const QDate date = p.voucher.date;
        // The voucher's year must be the account set's start year and its month the current
        // period; this is reported on the voucher's first row.
        if (date.year() != m_session.accountSet.startYear ||
            date.month() != m_session.currentPeriod)
            errors << rowError(firstRow, QStringLiteral("凭证日期不在当前期间 %1 年 %2 月")
                                             .arg(m_session.accountSet.startYear)
                                             .arg(m_session.currentPeriod));
        if (!p.numbered) {
            if (!nextNumber.contains(date.month()))
                nextNumber.insert(date.month(), store.nextNumber(date.month()));
            p.voucher.number = nextNumber[date.month()]++;
        }
        const QString key = QStringLiteral("%1/%2").arg(date.month()).arg(p.voucher.number);
        // Number 0 comes from an empty or non-numeric 凭证编号 cell.
        if (p.voucher.number < 1)
            errors << rowError(firstRow,
                               VoucherStore::message(VoucherStore::SaveResult::BadNumber));
        else if (used.contains(key) || store.exists(p.voucher.key()))
            errors << rowError(firstRow,
                               VoucherStore::message(VoucherStore::SaveResult::DuplicateNumber));
        // The key is added even after an error, so a third voucher with the same number is
        // reported as well.
        used.insert(key);
        const auto checked = VoucherStore::validate(p.voucher.lines);
        // A line whose amount was already refused would fail validation again for the missing
        // amount; that second message is suppressed.
        const bool alreadySaid =
            checked.line >= 0 && p.refusedAmountRows.contains(p.sheetRows[checked.line]);
        if (checked.result != VoucherStore::SaveResult::Saved && !alreadySaid)
            errors << rowError(checked.line >= 0 ? p.sheetRows[checked.line] : firstRow,
                               VoucherStore::message(checked.result));
    }
}

bool VoucherImport::store(const std::vector<Pending> &vouchers, Outcome &outcome,
                          const Progress &progress) {
    // Each voucher is saved as the window saves it, with its own log entry and digests; only
    // the insert statements are shared by all of them.
    VoucherStore store(m_db, m_session);
    // Insert statements are prepared once and reused across every save.
    store.keepPreparedInserts();
    int total = 0;
    for (const Pending &p : vouchers)
        total += int(p.voucher.lines.size());
    constexpr int kProgressEvery = 1000; // lines
    int reported = 0;
    // The total is sent before any save, so a listener knows the size from the start.
    if (progress)
        progress(0, total);
    for (const Pending &p : vouchers) {
        const auto saved = store.save(p.voucher);
        if (saved.result != VoucherStore::SaveResult::Saved) {
            outcome.errors
                << (saved.line >= 0
                        ? rowError(p.sheetRows[saved.line],
                                   VoucherStore::message(saved.result, p.voucher.lines[saved.line]))
                        : rowError(p.sheetRows.first(), VoucherStore::message(saved.result)));
            // The first failure stops the import; run zeroes the counts and the transaction is
            // never committed.
            return false;
        }
        outcome.lines += int(p.voucher.lines.size());
        // Reports follow whole vouchers: with 600-line vouchers the reports come at 1200, 2400 and
        // so on.
        if (progress && outcome.lines - reported >= kProgressEvery) {
            reported = outcome.lines;
            progress(outcome.lines, total);
        }
    }
    // The final report is skipped when the last report already reached the total.
    if (progress && reported < total)
        progress(total, total);
    outcome.vouchers = int(vouchers.size());
    return true;
}

VoucherImport::Outcome VoucherImport::run(const Sheet &sheet, const Progress &progress) {
    Outcome outcome;
    const Columns columns(sheet, outcome.errors);
    // Without the required columns no row is read at all.
    if (!outcome.ok())
        return outcome;
    // Grouping reads only the sheet, so it runs before the transaction opens.
    std::vector<Pending> vouchers = groupRows(sheet, columns, outcome.errors);

    Transaction transaction(m_db);
    // The period is checked again inside the transaction, after the write has begun.
    if (!periodStillCurrent(m_db, m_session)) {
        outcome.errors << periodChangedMessage();
        return outcome;
    }
    // Codes and then numbers and balances are checked, and every error is collected before
    // deciding, so one run lists all the problems.
    checkCodes(m_db, vouchers, outcome.errors);
    numberAndCheck(vouchers, outcome.errors);
    if (!outcome.ok() || !store(vouchers, outcome, progress)) {
        // The counts are zeroed so the caller never reports a partial store that the rollback has
        // undone.
        outcome.vouchers = outcome.lines = 0;
        return outcome; // the transaction puts everything back
    }
    // The log entry is written in the same transaction, so it is committed together with the
    // vouchers or not at all.
    OperationLog::append(
        m_db, m_session.user, QStringLiteral("导入凭证"),
        QStringLiteral("%1 月").arg(m_session.currentPeriod),
        QStringLiteral("凭证 %1 张, %2 行").arg(outcome.vouchers).arg(outcome.lines));
    transaction.commit();
    return outcome;
}
