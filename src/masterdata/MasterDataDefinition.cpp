// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/MasterDataDefinition.h"

namespace {
// Used by the two definitions that have a search box (科目, 项目). The other two end with the plain
// 操作完毕.
const QString kDoneSearchAgain = QStringLiteral("操作完毕,请重新查询");
}

MasterDataDefinition MasterDataDefinition::accounts() {
    MasterDataDefinition d;
    d.table = QStringLiteral("科目");
    // A width of 0 leaves each check column at the grid's default width.
    const auto check = [](const char *name) {
        return Column{QString::fromUtf8(name), CellKind::Check, 0, {}};
    };
    d.columns = {
        {QStringLiteral("科目编码"), CellKind::Text, 0, {}},
        {QStringLiteral("科目名称"), CellKind::Text, 120, {}},
        {QStringLiteral("科目类别"),
         CellKind::Choice,
         0,
         {QStringLiteral("资产"), QStringLiteral("负债"), QStringLiteral("权益"),
          QStringLiteral("成本"), QStringLiteral("收入"), QStringLiteral("损益")}},
        check("流量"),
        check("资产"),
        check("数量"),
        check("发票"),
        check("主项目"),
        check("次项目"),
        {QStringLiteral("凭证显示"),
         CellKind::Choice,
         0,
         {QStringLiteral("主项目名称"), QStringLiteral("次项目名称"), QStringLiteral("资产名称"),
          QStringLiteral("流量名称")}},
    };
    // Code, name and category must all be filled. A row whose first three cells are all empty is
    // blank, even if it has flags ticked.
    d.requiredColumns = 3;
    d.searchPrompt = QStringLiteral("科目编码或名称");
    d.searchEditName = QStringLiteral("科目编辑框");
    d.searchButtonName = QStringLiteral("科目搜索按钮");
    d.sheetTitle = QStringLiteral("科目表");
    // Export stops at 科目类别, so the check and 凭证显示 columns are left out. The opening balances set
    // 8, which is every one of their columns.
    d.exportLastColumn = 3;
    d.duplicateMessage = QStringLiteral("此科目编码重复，保存失败");
    d.inUseMessage = QStringLiteral("此科目有数据，删除失败");
    d.doneMessage = kDoneSearchAgain;
    // An account code cannot be deleted while any 凭证 or 结账 row holds it in 科目编码.
    // MasterDataStore::inUse runs one query per entry here.
    d.references = {{QStringLiteral("凭证"), {QStringLiteral("科目编码")}},
                    {QStringLiteral("结账"), {QStringLiteral("科目编码")}}};
    return d;
}

// Projects keep the defaults: code and name are required, and the code alone identifies a row.
MasterDataDefinition MasterDataDefinition::projects() {
    MasterDataDefinition d;
    d.table = QStringLiteral("项目");
    d.columns = {{QStringLiteral("项目编码"), CellKind::Text, 0, {}},
                 {QStringLiteral("项目名称"), CellKind::Text, 500, {}}};
    d.searchPrompt = QStringLiteral("项目编码或名称");
    d.searchEditName = QStringLiteral("项目编辑框");
    d.searchButtonName = QStringLiteral("项目搜索按钮");
    d.fillProgress = true;
    d.sheetTitle = QStringLiteral("项目表");
    d.duplicateMessage = QStringLiteral("此项目编码重复，保存失败");
    d.inUseMessage = QStringLiteral("此项目有数据，删除失败");
    d.doneMessage = kDoneSearchAgain;
    const QStringList roles{QStringLiteral("主项目编码"), QStringLiteral("次项目编码")};
    // A project code can sit in either role. inUse joins the fields with "or", so a match in
    // either one blocks the delete.
    d.references = {{QStringLiteral("凭证"), roles}, {QStringLiteral("结账"), roles}};
    return d;
}

// There is no searchPrompt, so this window has no search box. load() is then called without text
// and lists every row.
MasterDataDefinition MasterDataDefinition::cashFlowItems() {
    MasterDataDefinition d;
    d.table = QStringLiteral("流量");
    d.columns = {{QStringLiteral("流量编码"), CellKind::Text, 0, {}},
                 {QStringLiteral("流量名称"), CellKind::Text, 230, {}}};
    d.sheetTitle = QStringLiteral("流量表");
    d.duplicateMessage = QStringLiteral("此流量编码重复，保存失败");
    d.inUseMessage = QStringLiteral("此流量有数据，删除失败");
    d.doneMessage = QStringLiteral("操作完毕");
    d.refillAfterChange = true;
    d.references = {{QStringLiteral("凭证"), {QStringLiteral("流量编码")}}};
    return d;
}

// The four codes are the key and become read-only once loaded. Only 科目编码 is required, so a row
// with just an account code is not blank.
MasterDataDefinition MasterDataDefinition::openingBalances() {
    MasterDataDefinition d;
    d.table = QStringLiteral("期初");
    // Eight columns of 88 fit the default desk's grid without scrolling.
    const auto text = [](const char *name) {
        return Column{QString::fromUtf8(name), CellKind::Text, 88, {}};
    };
    const auto number = [](const char *name) {
        return Column{QString::fromUtf8(name), CellKind::Number, 88, {}};
    };
    d.columns = {text("科目编码"),   text("资产编码"),   text("主项目编码"), text("次项目编码"),
                 number("借方合计"), number("贷方合计"), number("入库合计"), number("出库合计")};
    d.requiredColumns = 1;
    d.keyColumns = 4;
    d.sheetTitle = QStringLiteral("期初余额表");
    d.exportLastColumn = 8;
    d.duplicateMessage = QStringLiteral("此期初重复，保存失败");
    d.doneMessage = QStringLiteral("操作完毕");
    d.refillAfterChange = true;
    // A sheet whose first row holds all eight titles is read by title. Otherwise columns a to h
    // map to grid columns 1 to 8.
    d.importMapsByHeader = true;
    return d;
}
