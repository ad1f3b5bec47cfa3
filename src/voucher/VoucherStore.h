// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Rights.h"
#include "voucher/CodeLookup.h"
#include "voucher/Voucher.h"

#include <QSqlQuery>
#include <map>
#include <optional>

class Database;
class Session;

// Vouchers as rows of 凭证: numbering per month, loading with names, saving and deleting.
class VoucherStore {
public:
    enum class SaveResult {
        Saved,
        MissingAmount,
        BothAmounts,
        MissingAccount,
        BadAmount,
        Unbalanced,
        BadNumber,
        DateOutsideYear,
        DuplicateNumber,
        MonthClosed,        // the voucher's month (or the replaced one's) is closed
        Posted,             // the voucher replaced is posted: its posting must be cancelled first
        Audited,            // the voucher replaced is audited: its audit must be cancelled first
        ChangedMeanwhile,   // another operator changed or deleted the voucher since it was loaded
        CashFlowNotAllowed, // a line names a cash-flow item, but its account has none
        NotPermitted,       // the voucher replaced is another maker's, and the operator no 审核
    };
    enum class RemoveResult { Removed, NotFound, Posted, Audited, MonthClosed, NotPermitted };

    // Whether a closing has covered the month: its vouchers and their marks stay as they are.
    static bool isMonthClosed(Database &db, int month);
    struct SaveOutcome {
        SaveResult result = SaveResult::Saved;
        int line = -1; // index of the refused line, when one is to blame
    };

    VoucherStore(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The largest number of the month + 1, or 1.
    int nextNumber(int month);
    std::optional<int> firstNumber(int month);
    std::optional<int> lastNumber(int month);
    // The nearest existing numbers below and above n in the month: browsing skips gaps.
    std::optional<int> previousNumber(int number, int month);
    std::optional<int> followingNumber(int number, int month);
    bool exists(const VoucherKey &key);

    std::optional<Voucher> load(const VoucherKey &key);
    // A fingerprint of the voucher's stored lines (empty when it has none); it changes with
    // every save, deletion, posting or audit of the voucher.
    QByteArray storedState(const VoucherKey &key);

    struct Match {
        QDate date;
        int number = 0;
    };
    // The vouchers with a line that meets the filter, ordered by date and number.
    std::vector<Match> matching(const QString &filterSql, const QVariantList &values);

    // Checks the lines in order and stops at the first fault, as the save does.
    static SaveOutcome validate(const std::vector<VoucherLine> &lines);
    // What a line may name given its account as the books hold it (nullopt: not there): a
    // cash-flow item only on an account with 流量 set, the one the voucher window offers it on.
    static SaveResult checkAccountUse(const VoucherLine &line,
                                      const std::optional<AccountFlags> &account);
    // Stores a new voucher, or replaces the one at `replacing` with it; all or nothing. The
    // stored voucher is unposted and unaudited, made by the session's operator. A posted or
    // audited voucher is never replaced: its audit and posting are cancelled first, by
    // operators with those rights. Only its maker or a 审核 operator replaces a voucher
    // (rights::decide). A voucher that carries the stored state it was loaded with replaces
    // only lines still in that state.
    SaveOutcome save(const Voucher &voucher, std::optional<VoucherKey> replacing = std::nullopt);
    // For a run of saves inside one transaction (an import): the statements that insert the
    // lines are prepared once and kept until the store goes, instead of once per save.
    void keepPreparedInserts() { m_keepInserts = true; }
    // Deletes a voucher that is neither posted nor audited, when the operator may (its maker
    // or a 审核 operator).
    RemoveResult remove(const VoucherKey &key);
    // What remove, or a save replacing the voucher at `key`, would refuse as the books stand,
    // changing nothing: Removed or Saved when it may go ahead. The window asks before its
    // confirmation question, so an operator is never asked about what is then refused.
    RemoveResult refusalToRemove(const VoucherKey &key);
    SaveResult refusalToChange(const VoucherKey &key);

    static QString message(SaveResult result);
    // The refusal of one line, naming its account where the refusal is about it.
    static QString message(SaveResult result, const VoucherLine &line);
    static QString message(RemoveResult result);

private:
    // The lines checked against the books (checkAccountUse), in order; the first fault wins.
    SaveOutcome checkAgainstBooks(const std::vector<VoucherLine> &lines);
    QVariantList keyValues(const VoucherKey &key) const;
    // The stored voucher's maker and whether any line carries a poster's or an auditor's
    // mark; nullopt when nothing is stored under the key.
    std::optional<rights::VoucherState> rightsStateOf(const VoucherKey &key);
    void deleteLines(const VoucherKey &key);
    // The stored lines as the operation log records them.
    QString linesText(const VoucherKey &key);
    enum class NumberSeek { First, Last, Before, After };
    std::optional<int> numberQuery(NumberSeek seek, int month, int number = 0);
    void insertLines(const Voucher &voucher);
    QSqlQuery &insertOf(int lines);

    Database &m_db;
    const Session &m_session;
    bool m_keepInserts = false;
    std::map<int, QSqlQuery> m_inserts; // by the number of lines a statement inserts
};
