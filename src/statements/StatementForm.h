// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/ReportDocument.h"
#include "statements/StatementEngine.h"

class Session;

// A computed statement in the frame of its statutory form under the small-enterprise
// accounting standard (小企业会计准则): 会小企01表 资产负债表 at the period's last day,
// 会小企02表 利润表 and 会小企03表 现金流量表 for the month. The form orders the amount
// columns its own way (期末余额 before 年初余额, 本年累计金额 before 本月金额); the lines,
// their 行次 and their figures are the computed ones as the window shows them.
class StatementForm {
public:
    static ReportDocument of(StatementKind kind, const StatementEngine::Result &result, int period,
                             const Session &session);
    // "会小企01表" …
    static QString formNumber(StatementKind kind);
    // "2026 年 3 月 31 日" for the balance sheet, "2026 年 3 月" for the others.
    static QString dateText(StatementKind kind, int year, int period);
};
