// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bank/BankReconciliation.h"
#include "bank/BankStore.h"

#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTableWidget;
class Session;

// 银行对账: a bank account's statement lines and its book lines side by side, matched ones
// marked; importing a statement, the opening, automatic and manual matching and undoing, and
// the reconciliation statement as of a date, exported as a workbook or a PDF. Double-clicking a
// book line opens its voucher; an unmatched statement line can start a new voucher.
class BankReconciliationWindow : public QDialog {
    Q_OBJECT
public:
    BankReconciliationWindow(Session &session, Database &db, Messages &messages,
                             FileDialogs &dialogs, QWidget *parent = nullptr);

    // Reads the lines and the statement again and shows them.
    void refresh();
    void importStatement();
    void editOpening();
    void matchAutomatically();
    // The selected lines of both grids as one match.
    void matchSelected();
    // Takes apart the matches of the selected lines.
    void undoSelected();
    // A new voucher for the selected statement line: its date, amount and the account.
    void voucherForSelected();
    void exportStatement();

    QTableWidget *bankGrid() const { return m_bankGrid; }
    QTableWidget *bookGrid() const { return m_bookGrid; }
    const bank::Reconciliation &reconciliation() const { return m_reconciliation; }

private:
    QString account() const;
    void fillGrids();
    void showSummary();
    void showSelection();
    QStringList selectedKeys(QTableWidget *grid) const;
    void openVoucherOf(int row);

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    QComboBox *m_account = nullptr;
    QDateEdit *m_date = nullptr;
    QSpinBox *m_tolerance = nullptr;
    QCheckBox *m_unmatchedOnly = nullptr;
    QTableWidget *m_bankGrid = nullptr;
    QTableWidget *m_bookGrid = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_selection = nullptr;
    bank::BankStore::Lines m_lines;
    bank::Reconciliation m_reconciliation;
};
