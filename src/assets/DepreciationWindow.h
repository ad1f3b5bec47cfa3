// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/AssetPeriodWindow.h"
#include "assets/Depreciation.h"

#include <QColor>

class Database;
class FileDialogs;
class Messages;
class QProgressBar;
class QTableWidgetItem;
class Session;

// 折旧表: the depreciation of every asset for a period; computes, stores and exports it and
// prepares its voucher. Only the current period is stored or edited.
class DepreciationWindow : public AssetPeriodWindow {
    Q_OBJECT
public:
    DepreciationWindow(Database &db, Session &session, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search() override;
    void compute();
    void save();
    void prepareVoucher();
    void exportSheet();

    // The grid's rows are the assets, then the totals row when shown.
    bool hasTotals() const { return m_hasTotals; }

    static const QColor kFullColour;
    static const QColor kTotalsColour;

private:
    int assetRowCount() const;

    void setLineRow(int row, const Depreciation::Line &line);
    Depreciation::Line lineAt(int row) const;
    std::vector<Depreciation::Line> gridLines() const;
    void appendTotals();
    void removeTotals();
    void onItemChanged(QTableWidgetItem *item);
    void onDoubleClicked(int row, int column);
    // The one place that opens the voucher window.
    void openVoucherWindow(std::vector<VoucherLine> lines);

    Database &m_db;
    Session &m_voucherSession; // the voucher window takes it to change
    FileDialogs &m_dialogs;
    Depreciation m_depreciation;
    QProgressBar *m_progress;
    bool m_hasTotals = false;
    bool m_filling = false;
};
