// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherLinesModel.h"

#include <QAbstractItemModelTester>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A cash debit line on account 1001. Different cents tell the lines apart.
VoucherLine cashLine(const char *summary, qint64 cents) {
    VoucherLine line;
    line.summary = QString::fromUtf8(summary);
    line.accountCode = QStringLiteral("1001");
    line.accountName = line.accountDisplay = QStringLiteral("库存现金");
    line.debit = Money::fromCents(cents);
    return line;
}

// Every change the voucher window makes to its lines, watched by Qt's model tester, which
// fails the program on the first signal or count that does not fit.
TEST(VoucherLinesModelTest, EveryChangeKeepsTheModelConsistent) {
    // The cases run in order on one model, so each row count follows from the one before. 9 lines
    // are loaded, inserting 2 makes 11, appending makes 12, and removing 10 leaves fewer than
    // kMinimumLines, yet kMinimumLines rows are expected.
    const struct {
        const char *label;
        std::function<void(VoucherLinesModel &)> change;
        int rows; // afterwards
    } cases[] = {
        {"voucher with more lines than the minimum loaded",
         [](VoucherLinesModel &m) {
             std::vector<VoucherLine> lines;
             for (int i = 0; i < 9; ++i)
                 lines.push_back(cashLine("收款", 100 + i));
             m.setLines(lines);
         },
         9},
        {"summary typed",
         [](VoucherLinesModel &m) {
             EXPECT_TRUE(m.setData(m.index(0, VoucherLinesModel::Summary), QStringLiteral("付款"),
                                   Qt::EditRole));
         },
         9},
        {"amount refused",
         [](VoucherLinesModel &m) {
             // The refused amount makes setData return false, and the row count stays at 9.
             EXPECT_FALSE(m.setData(m.index(1, VoucherLinesModel::Debit), QStringLiteral("1.234"),
                                    Qt::EditRole));
         },
         9},
        {"account emptied",
         [](VoucherLinesModel &m) {
             EXPECT_TRUE(
                 m.setData(m.index(2, VoucherLinesModel::Account), QString(), Qt::EditRole));
         },
         9},
        {"line inserted in the middle",
         [](VoucherLinesModel &m) { EXPECT_TRUE(m.insertRows(3, 2)); }, 11},
        {"line appended", [](VoucherLinesModel &m) { m.appendLine(); }, 12},
        {"codes of a line changed",
         [](VoucherLinesModel &m) { m.updateLine(4, cashLine("现金", 500)); }, 12},
        {"lines removed down to fewer than the minimum",
         [](VoucherLinesModel &m) { EXPECT_TRUE(m.removeRows(0, 10)); },
         VoucherLinesModel::kMinimumLines},
        {"made read-only", [](VoucherLinesModel &m) { m.setEditable(false); },
         VoucherLinesModel::kMinimumLines},
        {"cleared for a new voucher", [](VoucherLinesModel &m) { m.clear(); },
         VoucherLinesModel::kMinimumLines},
    };
    VoucherLinesModel model;
    // The tester watches the model for the whole loop. In Fatal mode the first inconsistent signal
    // or count ends the program, not just the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const auto &c : cases) {
        // Names the failing case in gtest's output.
        SCOPED_TRACE(c.label);
        c.change(model);
        EXPECT_EQ(model.rowCount(), c.rows);
    }
}

} // namespace
