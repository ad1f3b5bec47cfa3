// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/Journal.h"

#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "exchange/NumberTitles.h"

#include <QSqlQuery>

// The query runs at once: the condition text is spliced into the where clause while its values are
// bound, and rowid after date and voucher number gives rows of the same voucher a fixed order on
// every read.
Journal::Cursor::Cursor(Database &db, const QueryConditions::Sql &condition)
    : m_names(db),
      m_query(db.exec(
          QStringLiteral("select 入账日期, 凭证编号, 凭证摘要, 借方金额, 贷方金额, 科目编码, "
                         "资产编码, 主项目编码, 次项目编码, 流量编码, 发票, 入库, 出库, "
                         "附件, 制单编号, 记账编号, 审核编号 from 凭证 where ") +
              condition.text + QStringLiteral(" order by 入账日期, 凭证编号, rowid"),
          condition.values)) {}

// Equal codes across lines get the one QString held in m_texts, so through Qt's implicit sharing a
// million lines hold each distinct text once; a null value gives an empty string and is not
// stored.
QString Journal::Cursor::shared(const QVariant &value) {
    if (value.isNull())
        return {};
    const QString text = value.toString();
    auto it = m_texts.constFind(text);
    if (it == m_texts.cend())
        it = m_texts.insert(text, text);
    return *it;
}

std::vector<Journal::Line> Journal::Cursor::next(int count) {
    std::vector<Line> lines;
    // Once the end is seen, every further call returns an empty vector without touching the query.
    if (m_atEnd)
        return lines;
    lines.reserve(count);
    while (int(lines.size()) < count) {
        if (!m_query.next()) {
            m_atEnd = true;
            // finish tells the driver no more rows will be fetched, releasing the result set while
            // the Cursor itself stays alive.
            m_query.finish();
            break;
        }
        Line line;
        line.date = sqlDates::fromText(m_query.value(0).toString());
        line.voucherNumber = m_query.value(1).toInt();
        // The lines of one voucher usually repeat its summary.
        const QString summary = m_query.value(2).toString();
        // Assigning only when the text differs lets consecutive equal summaries share
        // m_lastSummary's data instead of each line holding its own copy.
        if (summary != m_lastSummary)
            m_lastSummary = summary;
        line.summary = m_lastSummary;
        line.debit = Money::fromStored(m_query.value(3));
        line.credit = Money::fromStored(m_query.value(4));
        line.account = shared(m_query.value(5));
        line.asset = shared(m_query.value(6));
        line.mainProject = shared(m_query.value(7));
        line.secondaryProject = shared(m_query.value(8));
        line.cashFlow = shared(m_query.value(9));
        line.invoice = shared(m_query.value(10));
        line.quantityIn = m_query.value(11).toDouble();
        line.quantityOut = m_query.value(12).toDouble();
        line.attachments = m_query.value(13).toInt();
        line.maker = shared(m_query.value(14));
        line.poster = shared(m_query.value(15));
        line.auditor = shared(m_query.value(16));
        lines.push_back(std::move(line));
    }
    return lines;
}

// An empty condition would leave "where" with nothing after it, so no query is built at all.
std::unique_ptr<Journal::Cursor> Journal::open(const QueryConditions::Sql &condition) {
    if (condition.text.isEmpty())
        return nullptr;
    return std::make_unique<Cursor>(m_db, condition);
}

std::vector<Journal::Line> Journal::lines(const QueryConditions::Sql &condition) {
    std::vector<Line> all;
    auto cursor = open(condition);
    if (!cursor)
        return all;
    while (!cursor->atEnd()) {
        // Each 4096-line batch is moved, not copied, into the result.
        std::vector<Line> batch = cursor->next(4096);
        std::move(batch.begin(), batch.end(), std::back_inserter(all));
    }
    return all;
}

int Journal::count(const QueryConditions::Sql &condition) {
    // As in open, an empty condition counts 0 instead of running a where clause with nothing in
    // it.
    if (condition.text.isEmpty())
        return 0;
    return m_db
        .scalar(QStringLiteral("select count(*) from 凭证 where ") + condition.text,
                condition.values)
        .toInt();
}

QHash<int, QString> Journal::widestTexts(const QueryConditions::Sql &condition) {
    QHash<int, QString> widest;
    if (condition.text.isEmpty())
        return widest;
    // The amounts and numbers only, which are never cut; texts stop at the grid's widest text
    // column anyway, and a length of every summary would read the whole table.
    QSqlQuery extremes = m_db.exec(
        // The covering index holds both amounts: no line is read.
        QStringLiteral("select max(借方金额), min(借方金额), max(贷方金额), min(贷方金额), "
                       "count(*) from 凭证%1where (")
                .arg(m_db.indexedBy(QStringLiteral("凭证_科目日期"))) +
            condition.text + QLatin1Char(')'),
        condition.values);
    // With no matching row, max and min are null, so nothing is measured and the grid fits its
    // columns by itself.
    if (!extremes.next() || extremes.value(4).toLongLong() == 0)
        return widest; // no line matches
    // On equal lengths the first text is kept.
    const auto longer = [](const QString &a, const QString &b) {
        return b.size() > a.size() ? b : a;
    };
    // Each amount column takes the longer of its maximum and minimum as formatted; a large
    // negative minimum, say -12,345.67 against a maximum of 900.00, formats longer and wins.
    const auto amount = [&](int at) {
        return longer(formatting::nonZeroGroupedAmount(Money::fromStored(extremes.value(at))),
                      formatting::nonZeroGroupedAmount(Money::fromStored(extremes.value(at + 1))));
    };
    // Keys 4 and 5 are the 借方 and 贷方 columns of titles(); these two are the only columns measured
    // here.
    widest.insert(4, amount(0));
    widest.insert(5, amount(2));
    return widest;
}

QStringList Journal::titles() {
    return {
        QStringLiteral("序号"),       QStringLiteral("入账日期"),   QStringLiteral("凭证号"),
        QStringLiteral("摘要"),       QStringLiteral("借方"),       QStringLiteral("贷方"),
        QStringLiteral("科目编码"),   QStringLiteral("科目名称"),   QStringLiteral("资产编码"),
        QStringLiteral("资产名称"),   QStringLiteral("主项目编码"), QStringLiteral("主项目名称"),
        QStringLiteral("次项目编码"), QStringLiteral("次项目名称"), QStringLiteral("流量编码"),
        QStringLiteral("流量名称"),   QStringLiteral("发票"),       QStringLiteral("入库"),
        QStringLiteral("出库"),       QStringLiteral("附件"),       QStringLiteral("制单"),
        QStringLiteral("记账"),       QStringLiteral("审核")};
}

// The number is passed in rather than kept in Line, since it is the row's place in the grid.
QString Journal::cellText(const Line &line, int number, int column, const CodeNames &names) {
    const auto amount = formatting::nonZeroGroupedAmount;
    const auto quantity = formatting::nonZeroQuantityText;
    switch (column) {
    case 0:
        return QString::number(number);
    case 1:
        return formatting::formatDate(line.date);
    case 2:
        return QString::number(line.voucherNumber);
    case 3:
        return line.summary;
    case 4:
        return amount(line.debit);
    case 5:
        return amount(line.credit);
    case 6:
        return line.account;
    case 7:
        return names.account(line.account);
    case 8:
        return line.asset;
    case 9:
        return names.asset(line.asset);
    case 10:
        return line.mainProject;
    case 11:
        return names.project(line.mainProject);
    case 12:
        return line.secondaryProject;
    case 13:
        return names.project(line.secondaryProject);
    case 14:
        return line.cashFlow;
    case 15:
        return names.cashFlow(line.cashFlow);
    case 16:
        return line.invoice;
    case 17:
        return quantity(line.quantityIn);
    case 18:
        return quantity(line.quantityOut);
    case 19:
        // Zero attachments show blank, like zero amounts and quantities.
        return line.attachments == 0 ? QString() : QString::number(line.attachments);
    case 20:
        return line.maker;
    case 21:
        return line.poster;
    case 22:
        return line.auditor;
    // Columns past 22 give an empty cell.
    default:
        return {};
    }
}

// This order differs from titles(): it follows the import layout, and importCells must give its
// cells in exactly this order.
QStringList Journal::importTitles() {
    return {QStringLiteral("入账日期"),   QStringLiteral("凭证编号"), QStringLiteral("凭证摘要"),
            QStringLiteral("科目编码"),   QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
            QStringLiteral("入库"),       QStringLiteral("出库"),     QStringLiteral("发票"),
            QStringLiteral("资产编码"),   QStringLiteral("流量编码"), QStringLiteral("主项目编码"),
            QStringLiteral("次项目编码"), QStringLiteral("附件")};
}

QStringList Journal::importCells(const Line &line) {
    // Quantities are written as plain numbers, blank when zero.
    const auto quantity = [](double value) {
        return formatting::isZero(value) ? QString() : formatting::plainNumber(value);
    };
    // A line with neither amount keeps its zero on the debit side, as it was typed.
    const bool noAmount = line.debit.isZero() && line.credit.isZero();
    return {formatting::formatDate(line.date),
            QString::number(line.voucherNumber),
            line.summary,
            line.account,
            line.debit.isZero() && !noAmount ? QString() : line.debit.plainText(),
            line.credit.isZero() ? QString() : line.credit.plainText(),
            quantity(line.quantityIn),
            quantity(line.quantityOut),
            line.invoice,
            line.asset,
            line.cashFlow,
            line.mainProject,
            line.secondaryProject,
            line.attachments == 0 ? QString() : QString::number(line.attachments)};
}

// Lines are read through a cursor in 4096-line batches; an empty condition gives a null cursor and
// a sheet with only the title row.
Sheet Journal::importSheet(const QueryConditions::Sql &condition) {
    Sheet sheet;
    sheet.title = QStringLiteral("凭证");
    sheet.addRow(importTitles());
    auto cursor = open(condition);
    while (cursor && !cursor->atEnd()) {
        for (const Line &line : cursor->next(4096))
            sheet.addRow(importCells(line));
    }
    sheet.setNumberColumns(numberTitles());
    return sheet;
}
