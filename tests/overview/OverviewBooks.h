// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestBooks.h"

// Small books for the overview, starting in `startPeriod` of 2012: sub-accounts of the bank
// and of 管理费用, costs and taxes, a refund on 财务费用, income of several kinds, opening
// balances that hold income and expenses of the months before the start, each month's profit
// carried forward by the real template, the first two months closed, the third one open.
class OverviewBooks : public TestBooks {
protected:
    void buildBooks(int startPeriod);

private:
    void addAccount(const char *code, const char *name, const char *category);
    void opening(const char *account, double debit, double credit);
    void line(int month, int number, const char *account, double debit, double credit);
    // Carries the profit forward in the current period; closes it when `close`.
    void endMonth(bool close);
};
