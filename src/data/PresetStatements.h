// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

// The statement layouts of the small-enterprise standard with working formulas, and the
// cash-flow items the cash-flow statement names, for new account sets.
namespace presetStatements {

// Rows in the column order of 资产负债表, 利润表 and 现金流量表.
QList<QStringList> balanceSheet();
QList<QStringList> incomeStatement();
QList<QStringList> cashFlowStatement();
// Code and name of each cash-flow item.
QList<QStringList> cashFlowItems();

} // namespace presetStatements
