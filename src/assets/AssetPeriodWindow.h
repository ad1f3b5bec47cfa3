// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/PeriodRows.h"
#include "exchange/SheetExchange.h"

#include <QColor>
#include <QDialog>
#include <functional>

class FileDialogs;
class Messages;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;
class QVBoxLayout;
class Session;

// What the two monthly asset windows (折旧表, 工作量) share: the search line with the list of
// periods, the grid whose header the operator counts as row 0, shaded read-only cells, the
// export and what saving a period tells the operator.
class AssetPeriodWindow : public QDialog {
    Q_OBJECT
public:
    // Fills the grid for the period chosen in the list.
    virtual void search() = 0;

    // Rows as the operator counts them: row 0 is the header, the rows below from 1.
    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;
    QTableWidget *table() const { return m_table; }

    static const QColor kReadColour;

protected:
    // The object names the window and its search line go by.
    struct Names {
        QString window;
        QString prompt;
        QString searchEdit;
        QString searchButton;
        QString periods;
    };
    AssetPeriodWindow(const Session &session, Messages &messages, FileDialogs &dialogs,
                      const Names &names, const QStringList &titles, QWidget *parent);

    QAction *addTool(const QString &caption, const QString &tip,
                     const std::function<void()> &handler);
    // A widget between the search line and the grid.
    void insertAboveGrid(QWidget *widget);

    QString searchText() const;
    int shownPeriod() const { return m_shownPeriod; }
    // Only the current period is edited and stored.
    bool isEditablePeriod() const;
    // Takes the period chosen in the list as the one shown and empties the grid.
    void startPeriodFill();
    // One cell of a filled row; read-only cells may be shaded.
    void setCell(int row, int column, const QString &text, bool editable, bool shaded);
    // Tells the operator how a save went; `what` names the table, `column` is where the
    // cursor goes on the refused row.
    void showSaveReport(const periodRows::SaveReport &report, const QString &what, int column);
    // The grid from column 1 on, header included.
    void exportGrid(const QString &title);
    // Makes an open cell editor hand its text to the grid.
    void commitEdit();

    // Declared in the order the widgets are made: the tab order follows it.
    Messages &m_messages;

private:
    const Session &m_session;
    SheetExchange m_exchange;
    QLineEdit *m_searchEdit;
    QPushButton *m_searchButton;
    QComboBox *m_periods;

protected:
    QTableWidget *m_table;

private:
    QToolBar *m_toolBar = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_shownPeriod = 0; // the period the grid was filled for
};
