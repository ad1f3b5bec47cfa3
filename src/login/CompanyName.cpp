#include "login/CompanyName.h"

#include "login/AccountSetIndex.h"

CompanyName::Result CompanyName::change(const QString &accountSetName, const QString &companyName) {
    return AccountSetIndex(m_index).setCompanyName(accountSetName, companyName.trimmed())
               ? Result::Changed
               : Result::NotFound;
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
