// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementFormat.h"

namespace {

// Converts the UTF-8 literals of the tables below into a QStringList, keeping their order.
QStringList texts(std::initializer_list<const char *> items) {
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

const StatementFormat &StatementFormat::of(StatementKind kind) {
    // Each format is a function-local static built on the first call and then handed out by
    // reference for the program's life, so callers may hold the reference, as StatementWindow does
    // with m_format. The values follow the field order: kind, table, columns, headers, widths (0
    // keeps the grid default), formulaColumns, workingHeaders. Here formula columns 2, 3, 6 and 7
    // are 年初数1, 期末数1, 年初数2 and 期末数2.
    static const StatementFormat balanceSheet{
        StatementKind::BalanceSheet,
        QStringLiteral("资产负债表"),
        texts({"资产", "行次1", "年初数1", "期末数1", "负债及所有者权益", "行次2", "年初数2",
               "期末数2"}),
        texts({"资产", "行次", "年初数", "期末数", "负债及所有者权益", "行次", "年初数", "期末数"}),
        {160, 40, 0, 0, 160, 40, 0, 0},
        {2, 3, 6, 7},
        texts({"序号", "科目编码", "科目名称", "期初余额", "借方合计", "贷方合计", "期末余额",
               "年初余额"})};
    // Only 本期数 and 本年累计数 (indexes 2 and 3) are formula columns; 上年累计数 is not among them.
    static const StatementFormat incomeStatement{
        StatementKind::IncomeStatement,
        QStringLiteral("利润表"),
        texts({"项目", "行次", "本期数", "本年累计数", "上年累计数"}),
        texts({"项目", "行次", "本期数", "本年累计数", "上年累计数"}),
        {300, 40, 0, 0, 0},
        {2, 3},
        texts({"序号", "科目编码", "科目名称", "借方合计", "贷方合计", "借方累计", "贷方累计"})};
    // Only 本期金额 (index 2) is listed as a formula column; 本年金额 and 上年金额 are not.
    static const StatementFormat cashFlowStatement{
        StatementKind::CashFlowStatement,
        QStringLiteral("现金流量表"),
        texts({"报表项目", "行次", "本期金额", "本年金额", "上年金额"}),
        texts({"报表项目", "行次", "本期金额", "本年金额", "上年金额"}),
        {300, 40, 0, 0, 0},
        {2},
        texts({"序号", "流量编码", "流量名称", "本期金额", "本年金额"})};
    switch (kind) {
    case StatementKind::BalanceSheet:
        return balanceSheet;
    case StatementKind::IncomeStatement:
        return incomeStatement;
    case StatementKind::CashFlowStatement:
        break;
    }
    // Any kind not matched above gets the cash-flow format.
    return cashFlowStatement;
}
