// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/NextYear.h"

#include "app/Rights.h"
#include "app/Session.h"
#include "assets/Depreciation.h"
#include "data/BooksCopy.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "login/AccountSetIndex.h"
#include "periodend/YearEndChecks.h"
#include "periodend/YearEndTotals.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Tables that go over to the next year as they stand.
const char *const kKeptTables[] = {"科目", "项目",     "流量",      "用户",
                                   "结转", "打印设置", "资产负债表"};

// The rows of one table in stored order (a layout's order is its rows' order).
struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;

    // Gives -1 when the table has no such column.
    int column(const QString &name) const { return int(columns.indexOf(name)); }
};

TableRows readTable(Database &db, const QString &table) {
    // The columns come from the schema, not from the stored table, and rowid order keeps the
    // stored row order.
    TableRows copy{table, schema::columnsOf(table), {}};
    QSqlQuery query = db.exec(QStringLiteral("select %1 from %2 order by rowid")
                                  .arg(copy.columns.join(QStringLiteral(", ")), table));
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < copy.columns.size(); ++c)
            row << query.value(c);
        copy.rows << row;
    }
    return copy;
}

// Replaces what the template put into the new books.
void writeTable(Database &db, const TableRows &copy) {
    // Each row is inserted with the same column list it was read with, so values line up by
    // position.
    db.exec(QStringLiteral("delete from ") + copy.table);
    QStringList marks;
    for (int c = 0; c < copy.columns.size(); ++c)
        marks << QStringLiteral("?");
    QSqlQuery insert = db.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(copy.table, copy.columns.join(QStringLiteral(", ")),
                                           marks.join(QLatin1Char(','))));
    for (const QVariantList &row : copy.rows)
        Database::run(insert, row);
}

TableRows layoutRows(StatementKind kind, const QList<QStringList> &layout) {
    const StatementFormat &format = StatementFormat::of(kind);
    TableRows copy{format.table, format.columns, {}};
    for (const QStringList &row : layout) {
        QVariantList values;
        for (const QString &cell : row)
            values << cell;
        copy.rows << values;
    }
    return copy;
}

// The income statement with this year's 本年累计数 of December as the next year's 上年累计数.
TableRows incomeStatement(Database &db, const Session &session) {
    const StatementKind kind = StatementKind::IncomeStatement;
    const QStringList &columns = StatementFormat::of(kind).columns;
    const int year = int(columns.indexOf(QStringLiteral("本年累计数")));
    const int previous = int(columns.indexOf(QStringLiteral("上年累计数")));
    QList<QStringList> layout = StatementLayoutStore(db).load(kind);
    // Computed for period 12, so the year column holds December's 本年累计数.
    const StatementEngine::Result computed = StatementEngine(db, session).compute(kind, 12, layout);
    for (int r = 0; r < layout.size(); ++r) {
        // A line gets a previous-year figure only when the computation produced results and the
        // line has something in its year column; every other line has the column cleared.
        const bool figure = !computed.working.empty() && !layout[r][year].trimmed().isEmpty();
        layout[r][previous] = figure ? computed.rows[r][year] : QString();
    }
    return layoutRows(kind, layout);
}

// The cash-flow statement with this year's 本年金额 of December as the next year's 上年金额; the
// next year computes its own 本年金额.
TableRows cashFlowStatement(Database &db, const Session &session) {
    const StatementKind kind = StatementKind::CashFlowStatement;
    const QStringList &columns = StatementFormat::of(kind).columns;
    const int year = int(columns.indexOf(QStringLiteral("本年金额")));
    const int previous = int(columns.indexOf(QStringLiteral("上年金额")));
    QList<QStringList> layout = StatementLayoutStore(db).load(kind);
    const StatementEngine::Result computed = StatementEngine(db, session).compute(kind, 12, layout);
    for (int r = 0; r < layout.size(); ++r) {
        const QString figure = computed.working.empty() ? QString() : computed.rows[r][year];
        // Only figures: a text some line holds in its year column is no amount of last year.
        layout[r][previous] =
            Money::parse(figure) && !figure.trimmed().isEmpty() ? figure : QString();
        // The year column is emptied, so the new books start without this year's amounts.
        layout[r][year].clear();
    }
    return layoutRows(kind, layout);
}

// The cards with the values they hold after December.
TableRows assetCards(Database &db, const Session &session) {
    TableRows cards = readTable(db, QStringLiteral("资产"));
    QHash<QString, Depreciation::Line> after;
    for (const Depreciation::Line &line : Depreciation(db, session).atYearEnd())
        after.insert(line.code, line);
    const int code = cards.column(QStringLiteral("资产编码"));
    const int entered = cards.column(QStringLiteral("入账日期"));
    const int cost = cards.column(QStringLiteral("年初原值"));
    const int accumulated = cards.column(QStringLiteral("年初折旧"));
    const int used = cards.column(QStringLiteral("年初月份工作量"));
    for (QVariantList &row : cards.rows) {
        // Cards without a year-end depreciation line go over unchanged.
        const auto line = after.constFind(row[code].toString());
        if (line == after.cend())
            continue;
        // An asset bought this year enters the next with the date of the voucher that bought it.
        if (line->entryDate != Depreciation::kNotEntered)
            row[entered] = line->entryDate;
        row[cost] = line->cost.cents();
        row[accumulated] = line->accumulated.cents();
        // With no workload from depreciation, the card keeps its stored value.
        row[used] = line->used.value_or(row[used].toDouble());
    }
    return cards;
}

// Everything the next year takes from this one, read as of one moment.
struct Carried {
    QList<TableRows> tables;
    QList<YearEndTotals::Row> openings;
};

void writeOpenings(Database &db, const QList<YearEndTotals::Row> &openings) {
    QSqlQuery insert = db.prepare(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, 次项目编码, "
                       "借方合计, 贷方合计, 入库合计, 出库合计) values (0,?,?,?,?,?,?,?,?)"));
    for (const YearEndTotals::Row &row : openings) {
        // Period 0 marks these rows as opening balances; empty asset and project codes are stored
        // as null.
        Database::run(insert, {row.account, Database::textOrNull(row.asset),
                               Database::textOrNull(row.mainProject),
                               Database::textOrNull(row.secondaryProject), row.debit.cents(),
                               row.credit.cents(), row.quantityIn, row.quantityOut});
    }
}

} // namespace

NextYear::Request NextYear::proposal(const AccountSetInfo &info) {
    const QString year = QString::number(info.startYear);
    const QString next = QString::number(info.startYear + 1);
    // Example: with year 2023, "公司2023" becomes "公司2024" and "公司账" becomes "公司账 2024". A database
    // name without the year just gets "2024" appended. Every occurrence of the year is replaced.
    const auto renamed = [&](const QString &name, const QString &separator) {
        return name.contains(year) ? QString(name).replace(year, next) : name + separator + next;
    };
    return {renamed(info.name, QStringLiteral(" ")), renamed(info.databaseName, QString())};
}

NextYear::Outcome NextYear::create(const Request &request) {
    Outcome outcome;
    // Rights are checked before anything is read from the books.
    if (!rights::decide(m_session.user, rights::Action::StartNextYear).allowed()) {
        outcome.result = Result::NotAllowed;
        return outcome;
    }

    Carried carried;
    {
        // Inside a caller's transaction the reads see one state already.
        std::optional<booksCopy::Snapshot> snapshot;
        if (!m_books.inTransaction())
            snapshot.emplace(m_books);
        outcome.problems = YearEndChecks(m_books, m_session).problems();
        // Problems end the run with NotReady and carry the list for the message.
        if (!outcome.problems.isEmpty()) {
            outcome.result = Result::NotReady;
            return outcome;
        }
        // What to put right is said first: it holds for the copy made locally too.
        if (m_session.onServer()) {
            outcome.result = Result::OnServer;
            return outcome;
        }
        for (const char *table : kKeptTables)
            carried.tables << readTable(m_books, QString::fromUtf8(table));
        // The asset cards must stay the last table: outcome.assets is taken from
        // carried.tables.last().
        carried.tables << incomeStatement(m_books, m_session)
                       << cashFlowStatement(m_books, m_session) << assetCards(m_books, m_session);
        carried.openings = YearEndTotals(m_books, m_session.accountSet.startYear).rows();
    }
    // Set before creation, because the callback's log entry reads these counts.
    outcome.openingRows = int(carried.openings.size());
    outcome.assets = int(carried.tables.last().rows.size());

    const AccountSetInfo &from = m_session.accountSet;
    // The new set starts in the next year at period 1, with the same company and first-level code
    // length.
    const AccountSetCreator::Request creation{
        request.name,        request.databaseName,
        from.companyName,    QString::number(from.startYear + 1),
        QStringLiteral("1"), QString::number(from.level1CodeLength)};
    AccountSetCreator creator(m_directory, m_index);
    creator.setOrigin(
        QStringLiteral("由账套 %1 (%2 年) 结转下年").arg(from.name).arg(from.startYear));
    outcome.creation = creator.create(creation, [&](Database &books, const AccountSetInfo &) {
        // All carried tables, the openings and the log entry go into the new books in one
        // transaction.
        Transaction transaction(books);
        for (const TableRows &table : carried.tables)
            writeTable(books, table);
        writeOpenings(books, carried.openings);
        OperationLog::append(books, m_session.user, QStringLiteral("结转上年数据"),
                             QStringLiteral("账套"),
                             QStringLiteral("由账套 %1 (%2 年): 期初余额 %3 行, 固定资产 %4 项")
                                 .arg(from.name)
                                 .arg(from.startYear)
                                 .arg(outcome.openingRows)
                                 .arg(outcome.assets),
                             ChangedParts::everything(books));
        transaction.commit();
    });
    // When creation fails, nothing is logged in this year's books; the creator's result is kept
    // for the message.
    if (outcome.creation != AccountSetCreator::Result::Created) {
        outcome.result = Result::NotCreated;
        return outcome;
    }
    // Deleting the new set asks for the same password as this one.
    const std::optional<QString> deletion = m_index.deletionPassword(from.name);
    // A missing or empty password is not copied.
    if (deletion && !deletion->isEmpty())
        m_index.setDeletionPassword(request.name.trimmed(), *deletion);

    // Logged in this year's books only after the new set exists.
    Transaction transaction(m_books);
    OperationLog::append(m_books, m_session.user, QStringLiteral("结转下年"),
                         request.name.trimmed(),
                         QStringLiteral("数据库名称 %1, 期初余额 %2 行, 固定资产 %3 项")
                             .arg(request.databaseName.trimmed())
                             .arg(outcome.openingRows)
                             .arg(outcome.assets));
    transaction.commit();
    return outcome;
}

QString NextYear::Outcome::message() const {
    switch (result) {
    case Result::Created:
        return QStringLiteral("期初余额 %1 行, 固定资产 %2 项. 请登录新账套核对期初余额")
            .arg(openingRows)
            .arg(assets);
    case Result::NotAllowed:
        return QStringLiteral("权限不够");
    case Result::OnServer:
        return QStringLiteral("服务器上的账套暂不能直接结转下年: 请用“备份数据库”得到本地副本, "
                              "在本地结转后上传到服务器");
    case Result::NotReady:
        return QStringLiteral("本年尚不能结转下年:\n") + problems.join(QLatin1Char('\n'));
    case Result::NotCreated:
        return AccountSetCreator::message(creation);
    }
    // Reached only for a value outside the enumerators.
    return {};
}
