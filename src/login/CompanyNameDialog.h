#pragma once

#include <QDialog>

class Database;
class Messages;
class QLineEdit;

// 修改单位: changes the company name of the logged-in account set. Accepted once the
// name is stored, so the opener can refresh what it shows.
class CompanyNameDialog : public QDialog {
    Q_OBJECT
public:
    CompanyNameDialog(Database &index, QString accountSetName, Messages &messages,
                      QWidget *parent = nullptr);

    void change();

private:
    Database &m_index;
    QString m_accountSetName;
    Messages &m_messages;
    QLineEdit *m_company;
};
