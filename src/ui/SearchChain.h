// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;

// The search row of the list windows, worked from the keyboard: Enter in the search box goes
// on to the search button, Enter on the button (or a click) searches.
class SearchChain : public QObject {
public:
    SearchChain(QLineEdit *edit, QPushButton *button, std::function<void()> search);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QPushButton *m_button;
    std::function<void()> m_search;
};
