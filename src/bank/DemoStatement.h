// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;
class Session;

// The bank's statement of a bank account for demo books, as a bank would export it (.csv or
// .xlsx; two title lines, then 交易日期, 摘要, 流水号, 借方发生额, 贷方发生额, 余额): every
// voucher line of the account, most a day or two later at the bank, with the usual
// differences in the books' last month: a bank charge and interest the books lack, cheques
// not yet presented and a deposit in transit. Empty on success, otherwise the reason.
namespace bank {

struct DemoStatementFigures {
    int lines = 0;
    int left = 0;  // book lines the statement does not have yet
    int added = 0; // statement lines the books do not have
};

QString writeDemoStatement(Database &db, const Session &session, const QString &code,
                           const QString &path, unsigned seed,
                           DemoStatementFigures *figures = nullptr);

} // namespace bank
