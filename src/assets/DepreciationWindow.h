#pragma once

#include "assets/Depreciation.h"
#include "exchange/SheetExchange.h"

#include <QColor>
#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class Session;

// 折旧表: the depreciation of every asset for a period; computes, stores and exports it and
// prepares its voucher. Only the current period is stored or edited.
class DepreciationWindow : public QDialog {
    Q_OBJECT
public:
    DepreciationWindow(Database &db, Session &session, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search();
    void compute();
    void save();
    void prepareVoucher();
    void exportSheet();

    // Rows as the operator counts them: row 0 is the header, asset rows from 1, then the
    // totals row when shown.
    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;
    QTableWidget *table() const { return m_table; }
    bool hasTotals() const { return m_hasTotals; }

    static const QColor kReadColour;
    static const QColor kFullColour;
    static const QColor kTotalsColour;

private:
    static int tableRow(int gridRow) { return gridRow - 1; }
    int assetRowCount() const;

    void setLineRow(int row, const Depreciation::Line &line);
    Depreciation::Line lineAt(int row) const;
    std::vector<Depreciation::Line> gridLines() const;
    void appendTotals();
    void removeTotals();
    void onItemChanged(QTableWidgetItem *item);
    void onDoubleClicked(int row, int column);
    bool isEditablePeriod() const;
    void commitEdit();
    // The one place that opens the voucher window.
    void openVoucherWindow(std::vector<VoucherLine> lines);

    Database &m_db;
    Session &m_session;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    SheetExchange m_exchange;
    Depreciation m_depreciation;
    QLineEdit *m_searchEdit;
    QPushButton *m_searchButton;
    QComboBox *m_periods;
    QProgressBar *m_progress;
    QTableWidget *m_table;
    int m_shownPeriod = 0; // the period the grid was filled for
    bool m_hasTotals = false;
    bool m_filling = false;
};
