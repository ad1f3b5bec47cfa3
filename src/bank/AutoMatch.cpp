// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/AutoMatch.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace bank {

namespace {

// One possible pair within an amount group: the day distance, plus the bank and book indices into
// the caller's vectors, not into the sorted orders.
struct Candidate {
    int distance;
    int bank;
    int book;
};

// Returns indices sorted by amount, then by day, then by index. Equal amounts therefore sit
// together in date order, and the index tie-break makes the result the same on every run.
std::vector<int> byAmountAndDate(const std::vector<MatchItem> &items) {
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (items[a].cents != items[b].cents)
            return items[a].cents < items[b].cents;
        if (items[a].day != items[b].day)
            return items[a].day < items[b].day;
        return a < b;
    });
    return order;
}

// Open lines can still be paired. Matched lines are paired. Left lines had more than one candidate
// at a distance and are not considered at any larger distance.
enum class State : unsigned char { Open, Matched, Left };

} // namespace

std::vector<std::pair<int, int>> autoMatch(const std::vector<MatchItem> &bank,
                                           const std::vector<MatchItem> &book, int toleranceDays) {
    std::vector<std::pair<int, int>> pairs;
    const std::vector<int> bankOrder = byAmountAndDate(bank);
    const std::vector<int> bookOrder = byAmountAndDate(book);
    std::vector<State> bankState(bank.size(), State::Open);
    std::vector<State> bookState(book.size(), State::Open);
    // How many open candidates each line has at the distance being settled.
    std::vector<int> bankCount(bank.size(), 0);
    std::vector<int> bookCount(book.size(), 0);
    std::vector<Candidate> candidates;

    std::size_t i = 0;
    std::size_t j = 0;
    // Merge-style walk over both sorted orders: the side with the smaller amount advances until
    // the amounts meet, and each amount group is handled once.
    while (i < bankOrder.size() && j < bookOrder.size()) {
        const qint64 cents = bank[bankOrder[i]].cents;
        if (book[bookOrder[j]].cents < cents) {
            ++j;
            continue;
        }
        if (book[bookOrder[j]].cents > cents) {
            ++i;
            continue;
        }
        // One amount: bank lines [i, iEnd), book lines [j, jEnd), each by date.
        std::size_t iEnd = i;
        while (iEnd < bankOrder.size() && bank[bankOrder[iEnd]].cents == cents)
            ++iEnd;
        std::size_t jEnd = j;
        while (jEnd < bookOrder.size() && book[bookOrder[jEnd]].cents == cents)
            ++jEnd;
        candidates.clear();
        // Only moves forward, because the bank lines of a group come in ascending date order, so
        // the lower bound b.day − tolerance only rises. With tolerance 3 and bank days 10 and 12,
        // the window first starts at book day 7 or later, then at 9 or later.
        std::size_t windowStart = j;
        for (std::size_t a = i; a < iEnd; ++a) {
            const MatchItem &b = bank[bankOrder[a]];
            while (windowStart < jEnd && book[bookOrder[windowStart]].day < b.day - toleranceDays)
                ++windowStart;
            for (std::size_t c = windowStart;
                 c < jEnd && book[bookOrder[c]].day <= b.day + toleranceDays; ++c) {
                const MatchItem &k = book[bookOrder[c]];
                // Two different non-zero references rule a pair out; a reference of 0 on either
                // side is compatible with anything.
                if (b.reference != 0 && k.reference != 0 && b.reference != k.reference)
                    continue;
                candidates.push_back({int(std::llabs(k.day - b.day)), bankOrder[a], bookOrder[c]});
            }
        }
        // Ordered by distance first, so closer dates are settled before farther ones. The index
        // tie-breaks keep the pair order fixed from run to run.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &x, const Candidate &y) {
            if (x.distance != y.distance)
                return x.distance < y.distance;
            if (x.bank != y.bank)
                return x.bank < y.bank;
            return x.book < y.book;
        });
        // Distance by distance: a pair whose two lines have no other open candidate at that
        // distance is matched; lines with several are left, with their candidates.
        for (std::size_t from = 0; from < candidates.size();) {
            std::size_t to = from;
            while (to < candidates.size() && candidates[to].distance == candidates[from].distance)
                ++to;
            // Counts, for each line, its candidates at this distance whose two lines are both
            // still open.
            for (std::size_t c = from; c < to; ++c) {
                const Candidate &pair = candidates[c];
                if (bankState[pair.bank] == State::Open && bookState[pair.book] == State::Open) {
                    ++bankCount[pair.bank];
                    ++bookCount[pair.book];
                }
            }
            for (std::size_t c = from; c < to; ++c) {
                const Candidate &pair = candidates[c];
                if (bankState[pair.bank] != State::Open || bookState[pair.book] != State::Open)
                    continue;
                // A pair is taken only when it is the sole open candidate of both its lines. If
                // bank A has book X and book Y at distance 0, A counts 2, so neither pair is
                // matched.
                if (bankCount[pair.bank] == 1 && bookCount[pair.book] == 1) {
                    bankState[pair.bank] = State::Matched;
                    bookState[pair.book] = State::Matched;
                    pairs.emplace_back(pair.bank, pair.book);
                }
            }
            // Every line of a pair where either side counts more than one becomes Left, if still
            // open. In the example above, A, X and Y are all left for the operator.
            for (std::size_t c = from; c < to; ++c) {
                const Candidate &pair = candidates[c];
                if (bankCount[pair.bank] > 1 || bookCount[pair.book] > 1) {
                    if (bankState[pair.bank] == State::Open)
                        bankState[pair.bank] = State::Left;
                    if (bookState[pair.book] == State::Open)
                        bookState[pair.book] = State::Left;
                }
            }
            // Resets only the counts this distance touched, so the vectors need no full clear
            // before the next distance.
            for (std::size_t c = from; c < to; ++c) {
                bankCount[candidates[c].bank] = 0;
                bookCount[candidates[c].book] = 0;
            }
            from = to;
        }
        i = iEnd;
        j = jEnd;
    }
    return pairs;
}

} // namespace bank
