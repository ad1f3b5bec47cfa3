// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bank/BankStore.h"
#include "printing/ReportDocument.h"

#include <array>

// 银行存款余额调节表 as of a date: the books' balance of the bank account plus what the bank
// has received and the books not yet (银收企未收) less what it has paid (银付企未付), against the
// bank's balance plus what the books have received and the bank not yet (企收银未收) less what
// they have paid (企付银未付). A line counts as reconciled at the date when it and every line
// of its match are dated on or before it.
namespace bank {

struct Reconciliation {
    QString code;
    QString name;
    QDate date;
    Money bookBalance;
    Money bankBalance;
    std::array<std::vector<Line>, 4> items; // by ItemKind, each by date
    QStringList notes;                      // stale matches, a statement balance that differs

    Money total(ItemKind kind) const;
    Money adjustedBook() const;
    Money adjustedBank() const;
    Money difference() const { return adjustedBook() - adjustedBank(); }
    bool agrees() const { return difference().isZero(); }
    // "调节后余额相符" or "调节后余额不符: 企业调节后 … 银行调节后 … 差额 …"
    QString verdict() const;
};

class BankReconciliation {
public:
    // From the lines as BankStore::lines reads them.
    static Reconciliation compute(BankStore &store, const QString &code, const QDate &date);
    static Reconciliation compute(const AccountSettings &account, const BankStore::Lines &lines,
                                  Money bookBalance, const QDate &date);

    // The table the command line prints: 项目, 日期, 摘要, 结算号/凭证, 金额.
    static QStringList titles();
    static QList<QStringList> rows(const Reconciliation &reconciliation);
    // The form as filed: both sides and their adjusted balances, then each unreconciled item
    // under its heading.
    static ReportDocument document(const Reconciliation &reconciliation, const QString &company,
                                   const QString &logHead = {});
    // "3 月 12 号" for a voucher line, the reference of a statement line.
    static QString whereText(const Line &line);
};

} // namespace bank
