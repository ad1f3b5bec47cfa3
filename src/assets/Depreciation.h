// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/PeriodRows.h"
#include "voucher/Voucher.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class Session;

// The monthly depreciation of the fixed assets: cost, accumulated depreciation and used life
// before a period, this period's amount by the straight-line (折旧码 1) or the workload method
// (折旧码 2), its storage in 折旧 and the lines of its voucher. Asset costs move with the
// voucher lines on account 1601; the voucher credits 1602.
class Depreciation {
public:
    // The fixed account codes the assets meet the vouchers through.
    static const QString kCostAccount;        // 1601 固定资产
    static const QString kAccumulatedAccount; // 1602 累计折旧
    static const QString kNotEntered;         // "未入账"
    static const QString kFullyDepreciated;   // "已提足折旧 "

    // One asset of the depreciation table for a period.
    struct Line {
        QString code;
        QString name;
        QString unit;
        QString quantity;
        QString entryDate; // YYYY-MM-DD, or 未入账 without an entry date or voucher line
        Money cost;
        Money accumulated;           // before the period
        double total = 0;            // months or workload over the asset's life
        double rate = 0;             // residual-value rate
        int method = 0;              // 1 straight-line, 2 workload, others not depreciated
        std::optional<double> used;  // months or workload used before the period
        std::optional<Money> amount; // this period's depreciation; none when nothing stored
        QString remark;
        Money remaining;
        bool fullyDepreciated = false;
    };

    struct Totals {
        Money cost;
        Money accumulated;
        Money amount;
        Money remaining;
    };

    // One asset as 资产 stores it.
    struct Card {
        QString code;
        QString name;
        QString unit;
        QString quantity;
        QString entryDate; // as stored, possibly empty
        Money openingCost;
        Money openingAccumulated;
        double openingUsed = 0; // months or workload used before the year
        double total = 0;
        double rate = 0;
        int method = 0;
    };

    // What the books hold of one asset for a period beyond its card.
    struct Entries {
        QString firstDate;         // of the first voucher line that buys it; empty when none
        Money costMoved;           // on the cost account from the year's start to the period's end
        Money depreciated;         // stored before the period
        int monthsDepreciated = 0; // months before the period with an amount
        double workloadBefore = 0;
        // The period's row of 折旧, when there is one: its amount (none when empty) and remark.
        struct Stored {
            std::optional<Money> amount;
            QString remark;
        };
        std::optional<Stored> stored;
    };

    // The failed index of a save is the line with negative remaining depreciation.
    using SaveResult = periodRows::SaveResult;
    using SaveReport = periodRows::SaveReport;

    using Progress = std::function<void(int done, int total)>;

    Depreciation(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The assets ordered by code (those whose code or name contains the search text) with
    // their values for the period and the stored depreciation of it.
    std::vector<Line> load(int period, const QString &search = QString(),
                           const Progress &progress = {}) const;
    // Every asset after December, ordered by code: its cost, accumulated depreciation and used
    // months or workload, the values the next year's card starts from. Its entry date is the
    // card's or that of the voucher that bought it (kNotEntered when neither).
    std::vector<Line> atYearEnd() const;
    // The line of an asset for the period, its remaining depreciation rounded once.
    static Line lineOf(const Card &card, const Entries &entries);
    // Computes this period's amounts of the lines as they stand; only workloads are read.
    void compute(std::vector<Line> &lines, int period) const;
    // Stores the lines for the period, which must be the current one. Stops at the first line
    // whose remaining depreciation is negative; the lines above it stay stored.
    SaveReport save(int period, const std::vector<Line> &lines);

    // This period's amount of one asset, rounded to the cent half away from zero; nullopt
    // leaves the shown amount as it is (used up, or a workload beyond the total, or another
    // method).
    static std::optional<Money> monthlyAmount(const Line &line, int period, int startYear,
                                              double workload);
    // Cost × (1 − rate) − accumulated − this period's amount, to the cent.
    static Money remainingOf(const Line &line);
    static bool isFullyDepreciated(const Line &line);
    static Totals totals(const std::vector<Line> &lines);
    // The table's column titles, column 0 being the row number, and the cells as shown:
    // numbers as plain decimals without trailing zeros.
    static QStringList titles();
    static QString cellText(const Line &line, int row, int column);
    // The totals line: "合计" under the code and the four sums, the other cells empty.
    static QString totalsCellText(const Totals &totals, int column);
    // One credit line on 1602 per asset with an amount that is not zero, "计提折旧-" + name;
    // an asset without a stored amount gets an empty line for the operator to complete.
    static std::vector<VoucherLine> voucherLines(const std::vector<Line> &lines);

    // The depreciation stored for one asset, by period.
    struct Month {
        int period = 0;
        Money amount;
        QString remark;
    };
    static std::vector<Month> history(Database &db, const QString &code);

    // The workload of each asset stored for the period.
    QHash<QString, double> workloads(int period) const;

private:
    Database &m_db;
    const Session &m_session;
};
