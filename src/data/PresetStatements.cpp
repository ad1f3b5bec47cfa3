// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PresetStatements.h"

namespace {

// One statement row before numbering. The caption is a bare pointer, so every caption given here
// must be a literal with static storage. The codes are the accounts whose figures the row adds.
struct Line {
    const char *caption;
    QStringList codes; // empty: a caption line without a figure
};

// Joins the codes with '+', so {"1601", "1602"} gives "1601+1602" and an empty list gives an empty
// formula. A code written with a leading minus, as "-1602" below, passes through unchanged.
QString formula(const QStringList &codes) {
    return codes.join(QLatin1Char('+'));
}

// Between them, these groups place each preset asset and cost account in exactly one asset group,
// and each liability and equity account in exactly one claims group. The grand totals therefore
// leave no account out and count none twice. kInventory takes the cost accounts 4001, 4101, 4401
// and 4403, and kNonCurrentAssets takes 4301.
const QStringList kCash = {"1001", "1002", "1012"};
const QStringList kInventory = {"1401", "1402", "1403", "1404", "1405", "1407", "1408",
                                "1411", "1421", "4001", "4101", "4401", "4403"};
const QStringList kOtherCurrentAssets = {"1101", "1121", "1122", "1123",
                                         "1131", "1132", "1221", "1901"};
const QStringList kNonCurrentAssets = {"1501", "1511", "1601", "1602", "1604", "1605", "1606",
                                       "1621", "1622", "1701", "1702", "4301", "1801"};
const QStringList kCurrentLiabilities = {"2001", "2201", "2202", "2203", "2211",
                                         "2221", "2231", "2232", "2241"};
const QStringList kNonCurrentLiabilities = {"2501", "2701", "2401"};
const QStringList kEquity = {"3001", "3002", "3101", "3103", "3104"};

const QStringList kOperatingIncome = {"5001", "5051", "5111"};
const QStringList kOperatingExpenses = {"5401", "5402", "5403", "5601", "5602", "5603"};

// Numbers the lines that carry a figure, starting at `number`, which ends one past the last.
QList<QStringList> numbered(const QList<Line> &lines, int &number) {
    QList<QStringList> rows;
    for (const Line &line : lines) {
        const QString caption = QString::fromUtf8(line.caption);
        // Only a caption ending in an ASCII colon counts as an unnumbered heading. A colon inside
        // the caption, as in the "其中:" lines, or a line with no codes still takes a number.
        const bool heading = caption.endsWith(QLatin1Char(':'));
        rows << QStringList{caption, heading ? QString() : QString::number(number++),
                            formula(line.codes)};
    }
    return rows;
}

} // namespace

namespace presetStatements {

// Assets go on the left, and liabilities with equity on the right, numbered in one running
// sequence. The asset side has 31 lines, two of them headings, so it numbers 1 to 29 and its total
// takes 30. The claims side has 25 lines with three headings, so it numbers 31 to 52 and its total
// takes 53. The result is 31 paired rows plus the totals row.
QList<QStringList> balanceSheet() {
    const QStringList currentAssets = kCash + kOtherCurrentAssets + kInventory;
    const QList<Line> assets = {
        {"流动资产:", {}},
        {"货币资金", kCash},
        {"短期投资", {"1101"}},
        {"应收票据", {"1121"}},
        {"应收账款", {"1122"}},
        {"预付账款", {"1123"}},
        {"应收股利", {"1131"}},
        {"应收利息", {"1132"}},
        {"其他应收款", {"1221"}},
        {"存货", kInventory},
        {"其中:原材料", {"1403"}},
        {"在产品", {"4001"}},
        {"库存商品", {"1405"}},
        {"周转材料", {"1411"}},
        {"其他流动资产", {"1901"}},
        {"流动资产合计", currentAssets},
        {"非流动资产:", {}},
        {"长期债券投资", {"1501"}},
        {"长期股权投资", {"1511"}},
        {"固定资产原价", {"1601"}},
        {"减:累计折旧", {"-1602"}}, // shown positive; the totals add 1602 as it stands
        {"固定资产账面价值", {"1601", "1602"}},
        {"在建工程", {"1604"}},
        {"工程物资", {"1605"}},
        {"固定资产清理", {"1606"}},
        {"生产性生物资产", {"1621", "1622"}},
        {"无形资产", {"1701", "1702"}},
        {"开发支出", {"4301"}},
        {"长期待摊费用", {"1801"}},
        {"其他非流动资产", {}},
        {"非流动资产合计", kNonCurrentAssets},
    };
    const QList<Line> claims = {
        {"流动负债:", {}},
        {"短期借款", {"2001"}},
        {"应付票据", {"2201"}},
        {"应付账款", {"2202"}},
        {"预收账款", {"2203"}},
        {"应付职工薪酬", {"2211"}},
        {"应交税费", {"2221"}},
        {"应付利息", {"2231"}},
        {"应付利润", {"2232"}},
        {"其他应付款", {"2241"}},
        {"其他流动负债", {}},
        {"流动负债合计", kCurrentLiabilities},
        {"非流动负债:", {}},
        {"长期借款", {"2501"}},
        {"长期应付款", {"2701"}},
        {"递延收益", {"2401"}},
        {"其他非流动负债", {}},
        {"非流动负债合计", kNonCurrentLiabilities},
        {"负债合计", kCurrentLiabilities + kNonCurrentLiabilities},
        {"所有者权益(或股东权益):", {}},
        {"实收资本(或股本)", {"3001"}},
        {"资本公积", {"3002"}},
        {"盈余公积", {"3101"}},
        {"未分配利润", {"3103", "3104"}},
        {"所有者权益(或股东权益)合计", kEquity},
    };
    int number = 1;
    const QList<QStringList> left = numbered(assets, number);
    const QString assetsTotalNumber = QString::number(number++);
    const QList<QStringList> right = numbered(claims, number);
    const QString claimsTotalNumber = QString::number(number);
    const int lines = int(std::max(left.size(), right.size()));
    QList<QStringList> rows;
    for (int i = 0; i < lines; ++i) {
        // The shorter side is padded with three empty fields so that indexes 0 to 2 stay in range;
        // here the claims side gets six blank rows.
        const QStringList l = i < left.size() ? left[i] : QStringList{{}, {}, {}};
        const QStringList r = i < right.size() ? right[i] : QStringList{{}, {}, {}};
        // Each side's formula fills two columns, the schema's 年初数 and 期末数 pair.
        rows << QStringList{l[0], l[1], l[2], l[2], r[0], r[1], r[2], r[2]};
    }
    // The last row holds the two totals that must agree.
    const QString allAssets = formula(currentAssets + kNonCurrentAssets);
    const QString allClaims = formula(kCurrentLiabilities + kNonCurrentLiabilities + kEquity);
    rows << QStringList{QStringLiteral("资产总计"),
                        assetsTotalNumber,
                        allAssets,
                        allAssets,
                        QStringLiteral("负债和所有者权益(或股东权益)总计"),
                        claimsTotalNumber,
                        allClaims,
                        allClaims};
    return rows;
}

QList<QStringList> incomeStatement() {
    const QStringList operatingProfit = kOperatingIncome + kOperatingExpenses;
    // Total profit adds non-operating income 5301 and non-operating expense 5711 to the
    // operating-profit codes. Net profit then adds the income-tax account 5801.
    const QStringList totalProfit =
        QStringList{"5001", "5051", "5111", "5301"} + kOperatingExpenses + QStringList{"5711"};
    const QList<Line> lines = {
        {"一、营业收入", {"5001", "5051"}},
        {"减:营业成本", {"5401", "5402"}},
        {"税金及附加", {"5403"}},
        {"其中:消费税", {}},
        {"城市维护建设税", {}},
        {"资源税", {}},
        {"土地增值税", {}},
        {"城镇土地使用税、房产税、车船税、印花税", {}},
        {"教育费附加、矿产资源补偿费、排污费", {}},
        {"销售费用", {"5601"}},
        {"其中:商品维修费", {}},
        {"广告费和业务宣传费", {}},
        {"管理费用", {"5602"}},
        {"其中:开办费", {}},
        {"业务招待费", {}},
        {"研究费用", {}},
        {"财务费用", {"5603"}},
        {"其中:利息费用(收入以\"-\"号填列)", {}},
        {"加:投资收益(损失以\"-\"号填列)", {"5111"}},
        {"二、营业利润(亏损以\"-\"号填列)", operatingProfit},
        {"加:营业外收入", {"5301"}},
        {"其中:政府补助", {}},
        {"减:营业外支出", {"5711"}},
        {"其中:坏账损失", {}},
        {"无法收回的长期债券投资损失", {}},
        {"无法收回的长期股权投资损失", {}},
        {"自然灾害等不可抗力因素造成的损失", {}},
        {"税收滞纳金", {}},
        {"三、利润总额(亏损总额以\"-\"号填列)", totalProfit},
        {"减:所得税费用", {"5801"}},
        {"四、净利润(净亏损以\"-\"号填列)", totalProfit + QStringList{"5801"}},
    };
    QList<QStringList> rows;
    int number = 1;
    // No caption here ends with a colon, so all 31 lines are numbered 1 to 31. Each row repeats
    // its formula in the current-period and year-to-date columns and leaves the prior-year column
    // empty.
    for (const QStringList &row : numbered(lines, number))
        rows << QStringList{row[0], row[1], row[2], row[2], QString()};
    return rows;
}

// The first digit of each item code selects its section in cashFlowStatement: 1 for operating, 2
// for investing and 3 for financing.
QList<QStringList> cashFlowItems() {
    return {{"101", "销售产成品、商品、提供劳务收到的现金"},
            {"102", "收到其他与经营活动有关的现金"},
            {"103", "购买原材料、商品、接受劳务支付的现金"},
            {"104", "支付的职工薪酬"},
            {"105", "支付的税费"},
            {"106", "支付其他与经营活动有关的现金"},
            {"201", "收回短期投资、长期债券投资和长期股权投资收到的现金"},
            {"202", "取得投资收益收到的现金"},
            {"203", "处置固定资产、无形资产和其他非流动资产收回的现金净额"},
            {"204", "短期投资、长期债券投资和长期股权投资支付的现金"},
            {"205", "购建固定资产、无形资产和其他非流动资产支付的现金"},
            {"301", "取得借款收到的现金"},
            {"302", "吸收投资者投资收到的现金"},
            {"303", "偿还借款本金支付的现金"},
            {"304", "偿还借款利息支付的现金"},
            {"305", "分配利润支付的现金"}};
}

QList<QStringList> cashFlowStatement() {
    const QList<QStringList> items = cashFlowItems();
    // A section is a heading with no codes, then one line per item whose code starts with prefix,
    // then a net line summing all of them. With these items, operating numbers 1 to 6 with its net
    // on 7, investing 8 to 12 with 13, financing 14 to 18 with 19, and the grand total takes 20.
    auto section = [&](const char *title, const char *net, const QString &prefix) {
        QList<Line> lines{{title, {}}};
        QStringList codes;
        for (const QStringList &item : items) {
            if (item[0].startsWith(prefix)) {
                // An empty caption marks an item line; its name is looked up in the items list
                // when the rows are built.
                lines << Line{"", {item[0]}};
                codes << item[0];
            }
        }
        lines << Line{net, codes};
        return lines;
    };
    QList<Line> lines = section("一、经营活动产生的现金流量:", "经营活动产生的现金流量净额合计",
                                QStringLiteral("1")) +
                        section("二、投资活动产生的现金流量:", "投资活动产生的现金流量净额合计",
                                QStringLiteral("2")) +
                        section("三、筹资活动产生的现金流量:", "筹资活动产生的现金流量净额合计",
                                QStringLiteral("3"));
    QList<QStringList> rows;
    int number = 1;
    for (const Line &line : lines) {
        // Item lines are captioned with the item's name.
        QString caption = QString::fromUtf8(line.caption);
        if (caption.isEmpty()) {
            for (const QStringList &item : items) {
                if (item[0] == line.codes.first())
                    caption = item[1];
            }
        }
        // Unlike numbered(), this loop tells a heading by its having no codes, not by a trailing
        // colon.
        const bool heading = line.codes.isEmpty();
        rows << QStringList{caption, heading ? QString() : QString::number(number++),
                            formula(line.codes), QString(), QString()};
    }
    // The grand total is filled in by the computation from the lines that are not subtotals.
    rows << QStringList{QStringLiteral("四、现金净增加额"), QString::number(number), QString(),
                        QString(), QString()};
    return rows;
}

} // namespace presetStatements
