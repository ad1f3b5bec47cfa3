// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bank/BankStatement.h"
#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Database;
class RowWriter;
class Session;

// The bank reconciliation of one bank account (a code under 1002) as stored in the books:
// its statement lines (银行流水), the items carried in from before the books' start
// (银行未达期初), the voucher lines on the account, and the matches between the two sides
// (银行对账). Every change is one transaction with its entry in the operation log.
namespace bank {

// Where a line comes from.
enum class Source {
    Statement, // a line of the bank's statement
    Opening, // an item carried in: on the bank side 银收企未收/银付企未付 before the start, on
             // the book side 企收银未收/企付银未付
    Voucher, // a voucher line on the account
};

struct Line {
    Source source = Source::Statement;
    qint64 id = 0; // rowid of 银行流水, 银行未达期初 or 凭证
    QDate date;
    QString summary;
    QString reference;
    Money amount;                 // signed: money in (the bank's credit, the books' debit) positive
    std::optional<Money> balance; // statement lines that carry one
    int voucher = 0;              // voucher lines: the voucher's number
    QString account;              // voucher lines: the line's code
    int ordinal = 0; // voucher lines: which of the voucher's equal lines on the code this is
    int match = 0;   // 对账号, 0 when unmatched

    bool isIn() const { return !amount.isNegative(); }
    // "B12", "O3", "V456": the line as the command line names it.
    QString key() const;
};

// The bank account's settings: the bank balance at the start and the column mapping.
struct AccountSettings {
    QString code;
    QString name;
    QDate openingDate;    // the books' start
    Money openingBalance; // the bank's balance at the start
    QString mapping;      // the last column mapping, as StatementReader::mappingText
};

// The four kinds of unreconciled item.
enum class ItemKind {
    BankReceived, // 银收企未收
    BankPaid,     // 银付企未付
    BookReceived, // 企收银未收
    BookPaid,     // 企付银未付
};
QString itemKindName(ItemKind kind);
std::optional<ItemKind> itemKindNamed(const QString &name);

struct OpeningItem {
    ItemKind kind = ItemKind::BankReceived;
    QDate date;
    QString summary;
    QString reference;
    Money amount; // positive
};

struct ImportOutcome {
    int added = 0;
    int skipped = 0;    // lines already stored
    QStringList breaks; // balances that do not follow
    QStringList errors; // rows not read: nothing was stored
    QString mapping;    // the mapping used, as text
    bool ok() const { return errors.isEmpty(); }
};

class BankStore {
public:
    BankStore(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The accounts a statement can belong to: codes starting with 1002, with their names.
    QList<std::pair<QString, QString>> bankAccounts();
    // The account's settings; the defaults when nothing was stored. nullopt for a code that is
    // no 1002 account.
    std::optional<AccountSettings> settings(const QString &code);
    void setOpening(const QString &code, Money bankBalance, const std::vector<OpeningItem> &items,
                    bool replaceItems);

    // Adds the statement's lines not stored yet (a line is known by its date, amount,
    // direction, reference and balance; a statement holding the same line twice keeps both),
    // and keeps the mapping for the account.
    ImportOutcome importStatement(const QString &code, std::vector<StatementLine> lines,
                                  const QString &mappingText);

    // Bank-side lines (statement lines and the bank-side opening items) and book-side lines
    // (voucher lines on the account and its sub-accounts, the book-side opening items), each by
    // date, with their matches. Matches whose lines are gone (a voucher changed since) are
    // not applied and named in staleMatches; the next matching removes them.
    struct Lines {
        std::vector<Line> bank;
        std::vector<Line> book;
        QStringList staleMatches;
        std::vector<int> staleNumbers;
    };
    Lines lines(const QString &code);

    // The automatic matching of the unmatched lines; the number of matches made.
    int autoMatch(const QString &code, int toleranceDays = 3);
    // A manual match of unmatched lines whose sums are equal; empty when stored, otherwise
    // why not.
    QString matchManually(const QString &code, const QStringList &bankKeys,
                          const QStringList &bookKeys);
    // Takes a match apart; false when there is none of that number.
    bool undoMatch(const QString &code, int match);
    // Takes every match of the account apart (all, or the automatic ones); how many.
    int undoAll(const QString &code, bool automaticOnly);

    // The books' balance of the account at the end of a date: opening balance and vouchers.
    Money bookBalance(const QString &code, const QDate &date);

    // Where bank charges and interest go: 5603 财务费用 when the chart has it, otherwise empty.
    QString chargesAccount();

    // Book reference of a voucher line: the number after 票号/结算号/支票号/流水号 in its
    // summary ("付货款 支票号 10231" → "10231"); empty when it names none.
    static QString referenceInSummary(const QString &summary);

private:
    int nextMatchNumber();
    // Removes the matches whose lines are gone, so their other lines match afresh.
    void dropStale(const QString &code, const Lines &lines);
    std::unique_ptr<RowWriter> matchWriter();
    void storeMatch(RowWriter &rows, const QString &code, int number,
                    const std::vector<const Line *> &members, const QString &how,
                    const QString &now);
    static QString lineText(const Line &line);

    Database &m_db;
    const Session &m_session;
};

} // namespace bank
