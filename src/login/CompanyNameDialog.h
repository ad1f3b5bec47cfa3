// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "login/CompanyName.h"

#include <QDialog>

class Messages;
class QLineEdit;

// 修改单位: changes the company name of the logged-in account set. Accepted once the
// name is stored, so the opener can refresh what it shows.
class CompanyNameDialog : public QDialog {
    Q_OBJECT
public:
    CompanyNameDialog(CompanyName names, QString accountSetName, Messages &messages,
                      QWidget *parent = nullptr);

    void change();

private:
    CompanyName m_names;
    QString m_accountSetName;
    Messages &m_messages;
    QLineEdit *m_company;
};
