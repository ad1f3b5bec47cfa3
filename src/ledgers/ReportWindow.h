// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <utility>

class Database;
class FileDialogs;
class Messages;
class QAction;
class QBoxLayout;
class QDate;
class QDateEdit;
class QToolBar;
class ReportGridWidget;
class ReportTableModel;
class Session;

// What the report windows share: their name as object name, title and sheet title, the
// toolbar 工具条1, a read-only grid of lines over a ReportTableModel and its export.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportTableModel *model() const { return m_model; }
    virtual void exportSheet();

protected:
    // exportFirstColumn: the grid column written to sheet column a (column 0 is the row
    // marker most windows leave out).
    ReportWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                 const QString &name, const QStringList &titles, int exportFirstColumn,
                 QWidget *parent);

    QToolBar *toolBar() const { return m_toolBar; }
    ReportGridWidget *grid() const { return m_grid; }
    // A toolbar button named by its caption, running a slot of the window.
    template <typename Window>
    QAction *addTool(const QString &caption, const QString &tip, void (Window::*slot)()) {
        QAction *action = addToolAction(caption, tip);
        connect(action, &QAction::triggered, static_cast<Window *>(this), slot);
        return action;
    }
    QAction *addExportTool(const QString &tip = QStringLiteral("导出excel"));
    // A date box of the report's controls: "2012-3-5", with a calendar to pick from.
    QDateEdit *dateBox(const QString &name, const QDate &date);
    // The window's size for an 800 × 599 main window; it grows with the main window.
    void openAtSize(const QSize &specified);
    // The columns fit their contents after every fill. The specified widths are their
    // minimums, dates and amounts fit a long one whole, and amounts and numbers (line and
    // voucher numbers, counts) stand at the right so their digits line up.
    void setColumns(const QList<std::pair<int, int>> &minimumWidths, const QList<int> &dates,
                    const QList<int> &amounts, const QList<int> &numbers);
    // The window's rows: the top row of controls (the toolbar wherever it is listed; a
    // stretch after them unless one control stretches), then any further rows, then the grid.
    void layOut(const QList<QWidget *> &topRow, const QList<QBoxLayout *> &moreRows = {},
                const QList<QWidget *> &aboveGrid = {}, QWidget *stretching = nullptr);

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;

private:
    QAction *addToolAction(const QString &caption, const QString &tip);

    QString m_name;
    int m_exportFirstColumn;
    QToolBar *m_toolBar;
    ReportTableModel *m_model;
    ReportGridWidget *m_grid;
};
