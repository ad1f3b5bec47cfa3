// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <utility>
#include <vector>

// The automatic matching of bank lines with book lines, on plain values so that a year of a
// busy account (50,000 lines a side) is matched in well under a second.
namespace bank {

struct MatchItem {
    qint64 day = 0;    // the date as a Julian day
    qint64 cents = 0;  // signed: money in (a debit in the books) positive
    int reference = 0; // the reference as a number shared by equal texts; 0 for none
};

// Pairs a bank line and a book line of the same amount and direction, dated at most
// `toleranceDays` apart, whose references are equal when both have one. Each line is used
// once; the closest dates win. Where a line has two or more candidates at its closest
// distance, it and those candidates are left for the operator. Returns (bank index, book
// index) pairs.
std::vector<std::pair<int, int>> autoMatch(const std::vector<MatchItem> &bank,
                                           const std::vector<MatchItem> &book, int toleranceDays);

} // namespace bank
