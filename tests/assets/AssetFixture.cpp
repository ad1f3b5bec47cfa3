// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetFixture.h"

// Writes a card straight into 资产, with unit 台, quantity 1 and a fixed remark. An empty entryDate
// is stored as NULL, which marks an asset of the list rather than an opening asset. Money goes
// through centsOf, while workloads and the rate are stored as given.
void AssetFixture::addAsset(const Card &card) {
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称, 计量单位, 数量, 入账日期, "
                              "年初原值, 年初折旧, 年初月份工作量, 总月份工作量, 残值率, 折旧码, "
                              "备注) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
               {card.code, card.name, QStringLiteral("台"), 1,
                card.entryDate.isEmpty() ? QVariant() : QVariant(card.entryDate),
                centsOf(card.openingCost), centsOf(card.openingDepreciation), card.openingUsed,
                card.total, card.rate, card.method, QStringLiteral("卡片备注")});
}

// The voucher debits 1601 with the asset code on the line and credits 1002 by the same amount. The
// ASSERT returns only from this helper, so the calling test carries on after a failed save.
void AssetFixture::buy(const QString &code, const QString &amount, const QDate &date, int number) {
    Voucher voucher;
    voucher.number = number;
    voucher.date = date;
    VoucherLine cost = debitLine(QStringLiteral("1601"), amount, QStringLiteral("购入"));
    cost.assetCode = code;
    voucher.lines = {cost, creditLine(QStringLiteral("1002"), amount, QStringLiteral("购入"))};
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);
}

// The monthly depreciation is stored in cents through centsOf.
void AssetFixture::addDepreciation(const QString &code, int period, double amount,
                                   const QString &remark) {
    m_db->exec(
        QStringLiteral("insert into 折旧 (资产编码, 折旧期间, 月折旧, 备注) values (?,?,?,?)"),
        {code, period, centsOf(amount), remark});
}

void AssetFixture::addWorkload(const QString &code, int period, double workload) {
    m_db->exec(QStringLiteral("insert into 工作量 (资产编码, 折旧期间, 月工作量) values (?,?,?)"),
               {code, period, workload});
}

// table and where are pasted into the SQL text. The default "1=1" counts every row.
int AssetFixture::count(const QString &table, const QString &where) {
    return m_db->scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where))
        .toInt();
}
