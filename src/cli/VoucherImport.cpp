#include "cli/VoucherImport.h"

#include "app/Session.h"
#include "cli/CsvReader.h"
#include "data/Transaction.h"
#include "exchange/CellText.h"
#include "ledgers/Journal.h"
#include "ui/Formatting.h"
#include "voucher/CodeLookup.h"
#include "voucher/VoucherStore.h"

#include <QHash>
#include <QSet>

namespace {

struct Pending {
    Voucher voucher;
    QList<int> sheetRows; // one per line
    bool numbered = false;
};

QString rowError(int sheetRow, const QString &text) {
    return QStringLiteral("第%1行: %2").arg(sheetRow).arg(text);
}

// An amount cell becomes money here, once; an empty cell is no amount.
std::optional<Money> amountCell(const QString &text, const QString &column, int sheetRow,
                                QStringList &errors) {
    if (text.isEmpty())
        return std::nullopt;
    const Money::Parsed parsed = Money::parse(text);
    if (!parsed) {
        errors << rowError(sheetRow, QStringLiteral("%1“%2”: %3")
                                         .arg(column, text, Money::errorText(parsed.error)));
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
    bool contains(LookupTarget target, const QString &code) {
        const QString key = QString::number(int(target)) + QLatin1Char('/') + code;
        const auto found = m_known.constFind(key);
        if (found != m_known.constEnd())
            return *found;
        const bool known = target == LookupTarget::Account ? m_lookup.account(code).has_value()
                                                           : m_lookup.exists(target, code);
        m_known.insert(key, known);
        return known;
    }

private:
    CodeLookup m_lookup;
    QHash<QString, bool> m_known;
};

} // namespace

const QStringList &VoucherImport::columnNames() {
    // What the journal writes for import, so exported vouchers come back in.
    static const QStringList names = Journal::importTitles();
    return names;
}

SheetReadResult VoucherImport::readFile(const QString &path) {
    // The header row first, then only the columns it names.
    SheetRequest header;
    header.maxRows = 1;
    SheetReadResult read = CsvReader::readAny(path, header);
    if (!read.sheet)
        return read;
    SheetRequest body;
    const QStringList titles = read.sheet->rows.value(0);
    for (int column = 0; column < titles.size(); ++column) {
        if (columnNames().contains(titles.at(column).trimmed()))
            body.columns << column;
    }
    if (body.columns.isEmpty())
        return read; // the import names the missing columns
    return CsvReader::readAny(path, body);
}

VoucherImport::Outcome VoucherImport::run(const Sheet &sheet) {
    Outcome outcome;
    QHash<QString, int> column;
    for (int c = 0; sheet.rowCount() > 0 && c < sheet.rows[0].size(); ++c)
        column.insert(sheet.rows[0][c].trimmed(), c);
    for (const char *required : {"入账日期", "凭证摘要", "科目编码", "借方金额", "贷方金额"}) {
        if (!column.contains(QString::fromUtf8(required)))
            outcome.errors << rowError(
                1, QStringLiteral("缺少列“%1”").arg(QString::fromUtf8(required)));
    }
    if (!outcome.ok())
        return outcome;
    auto cell = [&](int row, const char *name) {
        const auto it = column.constFind(QString::fromUtf8(name));
        return it == column.constEnd() ? QString() : sheet.cell(row, *it).trimmed();
    };
    const bool numbered = column.contains(QStringLiteral("凭证编号"));

    VoucherStore store(m_db, m_session);
    KnownCodes known(m_db);
    std::vector<Pending> vouchers;
    QHash<QString, int> byNumber; // "month/number" → index in vouchers
    Money openDebit;
    Money openCredit;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const int sheetRow = r + 1;
        bool blank = true;
        for (const QString &text : sheet.rows[r])
            blank = blank && text.trimmed().isEmpty();
        if (blank)
            continue;
        // Texts enter the books here: a control character would be stored invisibly.
        for (const QString &name : columnNames()) {
            const auto it = column.constFind(name);
            const QString text = it == column.constEnd() ? QString() : sheet.cell(r, *it);
            const qsizetype at = cellText::controlCharacterAt(text);
            if (at >= 0)
                outcome.errors << rowError(
                    sheetRow,
                    QStringLiteral("“%1”%2").arg(name, cellText::controlCharacterText(text, at)));
        }
        // A date written with a time of day is that date.
        const QDate date = formatting::parseDate(cellText::withoutTimeOfDay(cell(r, "入账日期")));
        if (!date.isValid()) {
            outcome.errors << rowError(sheetRow, QStringLiteral("入账日期不是日期"));
            continue;
        }
        VoucherLine line;
        line.summary = cell(r, "凭证摘要");
        line.accountCode = cell(r, "科目编码");
        line.debit = amountCell(cell(r, "借方金额"), QStringLiteral("借方金额"), sheetRow,
                                outcome.errors);
        line.credit = amountCell(cell(r, "贷方金额"), QStringLiteral("贷方金额"), sheetRow,
                                 outcome.errors);
        // A zero written in the other amount column means "no amount there".
        if (line.debit && line.debit->isZero() && line.credit)
            line.debit.reset();
        if (line.credit && line.credit->isZero() && line.debit)
            line.credit.reset();
        line.quantityIn = cell(r, "入库");
        line.quantityOut = cell(r, "出库");
        line.invoice = cell(r, "发票");
        line.assetCode = cell(r, "资产编码");
        line.cashFlowCode = cell(r, "流量编码");
        line.mainProjectCode = cell(r, "主项目编码");
        line.secondaryProjectCode = cell(r, "次项目编码");
        if (!line.accountCode.isEmpty() && !known.contains(LookupTarget::Account, line.accountCode))
            outcome.errors << rowError(sheetRow,
                                       QStringLiteral("科目“%1”不存在").arg(line.accountCode));
        // Codes are texts: "1" is not the project "001" that a spreadsheet turned into 1.
        for (const CodeCheck &check : kCodeChecks) {
            const QString code = cell(r, check.column);
            if (!code.isEmpty() && !known.contains(check.target, code))
                outcome.errors << rowError(
                    sheetRow,
                    QStringLiteral("%1“%2”不存在").arg(QString::fromUtf8(check.what), code));
        }

        Pending *target = nullptr;
        if (numbered) {
            const QString key = QStringLiteral("%1/%2").arg(date.month()).arg(cell(r, "凭证编号"));
            if (!byNumber.contains(key)) {
                byNumber.insert(key, int(vouchers.size()));
                vouchers.push_back({});
                vouchers.back().numbered = true;
                vouchers.back().voucher.number = cell(r, "凭证编号").toInt();
                vouchers.back().voucher.date = date;
            }
            target = &vouchers[byNumber.value(key)];
            // One voucher has one date; two dates of a month under one number are two
            // vouchers typed with the same number, and neither date may silently win.
            if (target->voucher.date != date)
                outcome.errors << rowError(
                    sheetRow, QStringLiteral("凭证编号“%1”与第%2行相同, 但入账日期不同 (%3 与 %4)")
                                  .arg(cell(r, "凭证编号"))
                                  .arg(target->sheetRows.first())
                                  .arg(formatting::formatDate(target->voucher.date),
                                       formatting::formatDate(date)));
        } else {
            // Without numbers a voucher runs until its debits and credits balance.
            const bool startNew = vouchers.empty() || vouchers.back().voucher.date != date ||
                                  openDebit == openCredit;
            if (startNew) {
                vouchers.push_back({});
                vouchers.back().voucher.date = date;
                openDebit = openCredit = Money();
            }
            target = &vouchers.back();
            openDebit += line.debit.value_or(Money());
            openCredit += line.credit.value_or(Money());
        }
        target->voucher.attachments = cell(r, "附件").toInt();
        target->voucher.lines.push_back(line);
        target->sheetRows << sheetRow;
    }

    QHash<int, int> nextNumber;
    QSet<QString> used;
    for (Pending &p : vouchers) {
        const int firstRow = p.sheetRows.first();
        const QDate date = p.voucher.date;
        if (date.year() != m_session.accountSet.startYear ||
            date.month() != m_session.currentPeriod)
            outcome.errors << rowError(firstRow, QStringLiteral("凭证日期不在当前期间 %1 年 %2 月")
                                                     .arg(m_session.accountSet.startYear)
                                                     .arg(m_session.currentPeriod));
        if (!p.numbered) {
            if (!nextNumber.contains(date.month()))
                nextNumber.insert(date.month(), store.nextNumber(date.month()));
            p.voucher.number = nextNumber[date.month()]++;
        }
        const QString key = QStringLiteral("%1/%2").arg(date.month()).arg(p.voucher.number);
        if (p.voucher.number < 1)
            outcome.errors << rowError(firstRow,
                                       VoucherStore::message(VoucherStore::SaveResult::BadNumber));
        else if (used.contains(key) || store.exists(p.voucher.key()))
            outcome.errors << rowError(
                firstRow, VoucherStore::message(VoucherStore::SaveResult::DuplicateNumber));
        used.insert(key);
        const auto checked = VoucherStore::validate(p.voucher.lines);
        if (checked.result != VoucherStore::SaveResult::Saved)
            outcome.errors << rowError(checked.line >= 0 ? p.sheetRows[checked.line] : firstRow,
                                       VoucherStore::message(checked.result));
    }
    if (!outcome.ok())
        return outcome;

    Transaction transaction(m_db);
    for (const Pending &p : vouchers) {
        const auto saved = store.save(p.voucher);
        if (saved.result != VoucherStore::SaveResult::Saved) {
            outcome.errors << rowError(p.sheetRows.first(), VoucherStore::message(saved.result));
            return outcome; // the transaction puts everything back
        }
        outcome.lines += int(p.voucher.lines.size());
    }
    transaction.commit();
    outcome.vouchers = int(vouchers.size());
    return outcome;
}
