// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bank/BankStatement.h"
#include "exchange/Sheet.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

// The preview of a bank statement before it is imported: the sheet's first rows, a choice of
// field above each column (proposed from the titles, or the mapping kept for the account),
// and the row the titles stand on. Accepted only with a mapping that can read the statement.
class StatementImportDialog : public QDialog {
    Q_OBJECT
public:
    StatementImportDialog(const Sheet &sheet, const bank::ColumnMapping &proposed,
                          QWidget *parent = nullptr);

    bank::ColumnMapping mapping() const;
    static constexpr int kPreviewRows = 40;

    void accept() override;

private:
    void showHeaderRow();
    void readLines();

    const Sheet &m_sheet;
    QSpinBox *m_headerRow = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QList<QComboBox *> m_choices;
};
