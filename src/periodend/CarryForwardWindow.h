// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
class EntryTableView;
class Messages;
class QDateEdit;
class QStandardItemModel;
class Session;

// 结转: keeps the carry-forward template and generates its voucher for the current period.
class CarryForwardWindow : public QDialog {
    Q_OBJECT
public:
    CarryForwardWindow(Database &db, const Session &session, Messages &messages,
                       QWidget *parent = nullptr);

    void saveTemplate();
    void generateVoucher();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTemplate();
    void appendEmptyLine();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QDateEdit *m_date;
    QStandardItemModel *m_model;
    EntryTableView *m_grid;
};
