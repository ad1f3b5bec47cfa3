// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/CompanyName.h"

#include "app/Session.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "login/AccountSetIndex.h"

CompanyName::Result CompanyName::change(const QString &accountSetName, const QString &companyName) {
    // The name lives outside the books: the entry is written first and the books commit only
    // once the list took the name, so a change that fails leaves no entry.
    Transaction transaction(m_books);
    AccountSetIndex list(m_index);
    const std::optional<AccountSetInfo> info = list.find(accountSetName);
    if (!info)
        return Result::NotFound;
    const QString stored = companyName.trimmed();
    OperationLog::append(m_books, m_by, QStringLiteral("修改单位名称"), QStringLiteral("账套"),
                         QStringLiteral("原: %1 | 新: %2").arg(info->companyName, stored));
    if (!list.setCompanyName(accountSetName, stored))
        return Result::NotFound;
    transaction.commit();
    return Result::Changed;
}

QString CompanyName::message(Result result) {
    switch (result) {
    case Result::Changed:
        return QStringLiteral("单位名称更新成功");
    case Result::NotFound:
        return QStringLiteral("账套列表中找不到当前账套, 单位名称没有修改");
    }
    return {};
}
