// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/VoucherFixture.h"

// Books with fixed assets: cards, purchases on 1601, stored depreciation and workloads.
class AssetFixture : public VoucherFixture {
protected:
    struct Card {
        QString code;
        QString name;
        int method = 1;
        double total = 0;
        double rate = 0;
        double openingCost = 0;
        double openingDepreciation = 0;
        double openingUsed = 0;
        QString entryDate; // empty: added in the asset list
    };
    void addAsset(const Card &card);
    // A voucher that buys (or with a negative amount sells off) part of an asset on 1601.
    void buy(const QString &code, const QString &amount, const QDate &date, int number);
    void addDepreciation(const QString &code, int period, double amount,
                         const QString &remark = QString());
    void addWorkload(const QString &code, int period, double workload);
    int count(const QString &table, const QString &where = QStringLiteral("1=1"));
};
