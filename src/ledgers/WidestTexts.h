// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// The widest text of each column over all lines, found with a cheap measure per cell (an
// amount's cents, a text's length): only the largest and the smallest of each column are
// formatted, so a long ledger costs one pass of integer comparisons.
template <typename Line, typename Measure, typename Text>
QHash<int, QString> widestTexts(const std::vector<Line> &lines, const QList<int> &columns,
                                Measure measure, Text text) {
    QHash<int, QString> widest;
    if (lines.empty())
        return widest;
    for (int column : columns) {
        size_t most = 0;
        size_t least = 0;
        auto mostValue = measure(lines[0], column);
        auto leastValue = mostValue;
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto value = measure(lines[i], column);
            if (value > mostValue) {
                most = i;
                mostValue = value;
            } else if (value < leastValue) {
                least = i;
                leastValue = value;
            }
        }
        // A negative amount is the wider for its sign, though its value is the smaller.
        const QString large = text(lines[most], column);
        const QString small = text(lines[least], column);
        widest.insert(column, small.size() > large.size() ? small : large);
    }
    return widest;
}
