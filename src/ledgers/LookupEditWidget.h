// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/CodeLookup.h"

#include <QLineEdit>

class Database;
class Messages;

// A code box: F3 opens the fuzzy search and takes its choice; Enter (and a choice) hand the
// focus on through submitted().
class LookupEditWidget : public QLineEdit {
    Q_OBJECT
public:
    LookupEditWidget(Database &db, Messages &messages, LookupTarget target,
                     QWidget *parent = nullptr);

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Database &m_db;
    Messages &m_messages;
    LookupTarget m_target;
};
