// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/Voucher.h"

#include <QAbstractTableModel>

// The lines of the voucher on screen. Columns: 0 hidden marker, 1 摘要, 2 会计科目, 3 借方,
// 4 贷方; everything else a line carries (codes, names, quantities) lives here too.
class VoucherLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Marker = 0, Summary = 1, Account = 2, Debit = 3, Credit = 4, ColumnCount = 5 };
    static constexpr int kMinimumLines = 7;

    explicit VoucherLinesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Replaces all lines, keeping at least seven.
    void setLines(std::vector<VoucherLine> lines);
    void clear() { setLines({}); }
    const std::vector<VoucherLine> &lines() const { return m_lines; }
    const VoucherLine &line(int row) const { return m_lines.at(row); }
    // Changes the non-grid fields of a line (codes, names, quantities).
    void updateLine(int row, const VoucherLine &line);
    void appendLine();

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    Money debitTotal() const;
    Money creditTotal() const;

signals:
    // A typed amount was not taken: not a number, more than two decimals or too large.
    void amountRefused(const QModelIndex &index, const QString &reason);

private:
    std::vector<VoucherLine> m_lines;
    bool m_editable = true;
};
