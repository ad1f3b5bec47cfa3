/*
 * Builds, on first use, the fixed chart of top-level accounts that seeds new account sets. Each
 * entry pairs a four-digit code with a name, a category text, four yes/no flags and a voucher
 * display text. A small helper turns each row's UTF-8 literals into QStrings, so the table reads
 * as one call per account. The accessor hands out a reference to one function-local static vector,
 * which every caller shares and none owns. The statement formulas in presetStatements add up these
 * same codes.
 */
#include "data/PresetAccounts.h"

namespace {
// Arguments follow the field order of PresetAccount: code, name, category, then the cash-flow,
// asset, quantity and main-project flags, then the voucher display text. The three char pointers
// must hold UTF-8, because the literals are Chinese text; another encoding yields garbled names
// rather than an error.
PresetAccount account(const char *code, const char *name, const char *category, bool cashFlow,
                      bool asset, bool quantity, bool mainProject, QString display)
{
    // Aggregate initialisation fills PresetAccount's members in declaration order, so reordering
    // the struct's fields would silently shift these values. The display text arrives by value and
    // is moved in, so it is not copied again.
    return {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(category),
            cashFlow, asset, quantity, mainProject, std::move(display)};
}
} // namespace

// C++ runs the initialisation of a function-local static once, even with concurrent first callers,
// and the vector lives until the program exits. Codes are listed in ascending order. Only 1001,
// 1002 and 1012 carry the cash-flow flag, the same three the statements treat as cash. Only 1601
// and 1602 carry the asset flag, together with a non-empty voucher display. Only 1403 and 1405
// track quantities. Only 1122, 1123, 2202 and 2203 carry the main-project flag. Among the 5xxx
// codes, those up to 5301 have category 收入 and those from 5401 have 损益.
const std::vector<PresetAccount> &presetAccounts()
{
    // code, name, category, cash flow, asset, quantity, main project, shown on vouchers
    static const std::vector<PresetAccount> accounts = {
        account("1001", "库存现金", "资产", true, false, false, false, QStringLiteral("")),
        account("1002", "银行存款", "资产", true, false, false, false, QStringLiteral("")),
        account("1012", "其他货币资金", "资产", true, false, false, false, QStringLiteral("")),
        account("1101", "短期投资", "资产", false, false, false, false, QStringLiteral("")),
        account("1121", "应收票据", "资产", false, false, false, false, QStringLiteral("")),
        account("1122", "应收账款", "资产", false, false, false, true, QStringLiteral("")),
        account("1123", "预付账款", "资产", false, false, false, true, QStringLiteral("")),
        account("1131", "应收股利", "资产", false, false, false, false, QStringLiteral("")),
        account("1132", "应收利息", "资产", false, false, false, false, QStringLiteral("")),
        account("1221", "其他应收款", "资产", false, false, false, false, QStringLiteral("")),
        account("1401", "材料采购", "资产", false, false, false, false, QStringLiteral("")),
        account("1402", "在途物资", "资产", false, false, false, false, QStringLiteral("")),
        account("1403", "原材料", "资产", false, false, true, false, QStringLiteral("")),
        account("1404", "材料成本差异", "资产", false, false, false, false, QStringLiteral("")),
        account("1405", "库存商品", "资产", false, false, true, false, QStringLiteral("")),
        account("1407", "商品进销差价", "资产", false, false, false, false, QStringLiteral("")),
        account("1408", "委托加工物资", "资产", false, false, false, false, QStringLiteral("")),
        account("1411", "周转材料", "资产", false, false, false, false, QStringLiteral("")),
        account("1421", "消耗性生物资产", "资产", false, false, false, false, QStringLiteral("")),
        account("1501", "长期债券投资", "资产", false, false, false, false, QStringLiteral("")),
        account("1511", "长期股权投资", "资产", false, false, false, false, QStringLiteral("")),
        account("1601", "固定资产", "资产", false, true, false, false, QStringLiteral("资产名称")),
        account("1602", "累计折旧", "资产", false, true, false, false, QStringLiteral("资产名称")),
        account("1604", "在建工程", "资产", false, false, false, false, QStringLiteral("")),
        account("1605", "工程物资", "资产", false, false, false, false, QStringLiteral("")),
        account("1606", "固定资产清理", "资产", false, false, false, false, QStringLiteral("")),
        account("1621", "生产性生物资产", "资产", false, false, false, false, QStringLiteral("")),
        account("1622", "生产性生物资产累计折旧", "资产", false, false, false, false, QStringLiteral("")),
        account("1701", "无形资产", "资产", false, false, false, false, QStringLiteral("")),
        account("1702", "累计摊销", "资产", false, false, false, false, QStringLiteral("")),
        account("1801", "长期待摊费用", "资产", false, false, false, false, QStringLiteral("")),
        account("1901", "待处理财产损溢", "资产", false, false, false, false, QStringLiteral("")),
        account("2001", "短期借款", "负债", false, false, false, false, QStringLiteral("")),
        account("2201", "应付票据", "负债", false, false, false, false, QStringLiteral("")),
        account("2202", "应付账款", "负债", false, false, false, true, QStringLiteral("")),
        account("2203", "预收账款", "负债", false, false, false, true, QStringLiteral("")),
        account("2211", "应付职工薪酬", "负债", false, false, false, false, QStringLiteral("")),
        account("2221", "应交税费", "负债", false, false, false, false, QStringLiteral("")),
        account("2231", "应付利息", "负债", false, false, false, false, QStringLiteral("")),
        account("2232", "应付利润", "负债", false, false, false, false, QStringLiteral("")),
        account("2241", "其他应付款", "负债", false, false, false, false, QStringLiteral("")),
        account("2401", "递延收益", "负债", false, false, false, false, QStringLiteral("")),
        account("2501", "长期借款", "负债", false, false, false, false, QStringLiteral("")),
        account("2701", "长期应付款", "负债", false, false, false, false, QStringLiteral("")),
        account("3001", "实收资本", "权益", false, false, false, false, QStringLiteral("")),
        account("3002", "资本公积", "权益", false, false, false, false, QStringLiteral("")),
        account("3101", "盈余公积", "权益", false, false, false, false, QStringLiteral("")),
        account("3103", "本年利润", "权益", false, false, false, false, QStringLiteral("")),
        account("3104", "利润分配", "权益", false, false, false, false, QStringLiteral("")),
        account("4001", "生产成本", "成本", false, false, false, false, QStringLiteral("")),
        account("4101", "制造费用", "成本", false, false, false, false, QStringLiteral("")),
        account("4301", "研发支出", "成本", false, false, false, false, QStringLiteral("")),
        account("4401", "工程施工", "成本", false, false, false, false, QStringLiteral("")),
        account("4403", "机械作业", "成本", false, false, false, false, QStringLiteral("")),
        account("5001", "主营业务收入", "收入", false, false, false, false, QStringLiteral("")),
        account("5051", "其他业务收入", "收入", false, false, false, false, QStringLiteral("")),
        account("5111", "投资收益", "收入", false, false, false, false, QStringLiteral("")),
        account("5301", "营业外收入", "收入", false, false, false, false, QStringLiteral("")),
        account("5401", "主营业务成本", "损益", false, false, false, false, QStringLiteral("")),
        account("5402", "其他业务成本", "损益", false, false, false, false, QStringLiteral("")),
        account("5403", "税金及附加", "损益", false, false, false, false, QStringLiteral("")),
        account("5601", "销售费用", "损益", false, false, false, false, QStringLiteral("")),
        account("5602", "管理费用", "损益", false, false, false, false, QStringLiteral("")),
        account("5603", "财务费用", "损益", false, false, false, false, QStringLiteral("")),
        account("5711", "营业外支出", "损益", false, false, false, false, QStringLiteral("")),
        account("5801", "所得税费用", "损益", false, false, false, false, QStringLiteral("")),
    };
    // The const reference avoids copying the table on every call; a caller that needs a changed
    // list must copy it first.
    return accounts;
}
