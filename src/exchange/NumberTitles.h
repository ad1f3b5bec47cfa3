// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The column titles under which the program's reports and lists show amounts and quantities:
// an export writes those columns as number cells so Excel sums them, and every other column
// (codes, names, dates, line numbers) as text. The master-data and asset grids say it in
// their own column definitions instead.
inline const QStringList &numberTitles() {
    // A function-local static is built once, on the first call, and C++ makes that first
    // initialisation thread-safe; every later call gets the same list. Sheet::setNumberColumns
    // trims each row-0 title and then looks for an exact match here. A title that differs in any
    // character, for example one carrying an added unit, therefore stays a text column. Order does
    // not matter to that lookup, and a repeated entry would change nothing.
    static const QStringList titles{QStringLiteral("借方"),
                                    QStringLiteral("贷方"),
                                    QStringLiteral("余额"),
                                    QStringLiteral("入库"),
                                    QStringLiteral("出库"),
                                    QStringLiteral("库存"),
                                    QStringLiteral("期初余额"),
                                    QStringLiteral("年初余额"),
                                    QStringLiteral("借方合计"),
                                    QStringLiteral("贷方合计"),
                                    QStringLiteral("期末余额"),
                                    QStringLiteral("期初借方"),
                                    QStringLiteral("期初贷方"),
                                    QStringLiteral("本期借方"),
                                    QStringLiteral("本期贷方"),
                                    QStringLiteral("期末借方"),
                                    QStringLiteral("期末贷方"),
                                    QStringLiteral("期初库存"),
                                    QStringLiteral("入库合计"),
                                    QStringLiteral("出库合计"),
                                    QStringLiteral("期末库存"),
                                    QStringLiteral("借方金额"),
                                    QStringLiteral("贷方金额"),
                                    QStringLiteral("年初数"),
                                    QStringLiteral("期末数"),
                                    QStringLiteral("本期数"),
                                    QStringLiteral("本年累计数"),
                                    QStringLiteral("上年累计数"),
                                    QStringLiteral("本期金额"),
                                    QStringLiteral("本年金额"),
                                    QStringLiteral("上年金额"),
                                    QStringLiteral("数量"),
                                    QStringLiteral("资产原值"),
                                    QStringLiteral("上期累计折旧"),
                                    QStringLiteral("总月份/工作量"),
                                    QStringLiteral("残值率"),
                                    QStringLiteral("上期累计月份/工作量"),
                                    QStringLiteral("本月折旧"),
                                    QStringLiteral("剩余折旧"),
                                    QStringLiteral("月折旧"),
                                    QStringLiteral("总工作量"),
                                    QStringLiteral("月工作量"),
                                    QStringLiteral("剩余工作量")};
    // The list is returned by const reference and lives until the program ends, so callers can
    // hold on to it without copying it.
    return titles;
}
