// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestBooks.h"

#include <string>

// How the operator entered January–June's income and expenses in the opening balances.
enum class MidYearOpening {
    CarriedForward,  // both sides, equal, the profit in 3103
    NaturalSideOnly, // income's credit and expenses' debit alone, nothing in 3103
};

// The name of a parameterized case: "CarriedForward" or "NaturalSideOnly".
std::string midYearOpeningName(const ::testing::TestParamInfo<MidYearOpening> &info);

// Books that start in July 2012, their January–June in the opening balances: the bank, stock,
// capital and the half-year's profit, and the turnover of 5001, 5401 and 5602 before July.
// July sells, costs, spends on 5601 and 5602, is carried forward and closed; August sells,
// takes a return, costs and spends, is carried forward and left open.
class MidYearBooks : public TestBooks {
protected:
    static constexpr int kMidYearStart = 7;
    static const QString &midYearSetName();

    void buildMidYearBooks(MidYearOpening how);
    // Opens the account set starting in July with no rows of its own; the current period is 7.
    void openMidYearSet();
    void midYearOpening(const char *account, double debit, double credit);
    void midYearLine(int month, int number, const char *account, double debit, double credit);
    // Carries the current period's profit forward; closes it when `close`.
    void midYearEndMonth(bool close);
};
