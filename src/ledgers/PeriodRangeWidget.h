// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Messages;
class QComboBox;

// "第 [from] 期到第 [to] 期": two lists of the periods from the start period to the current one.
class PeriodRangeWidget : public QWidget {
    Q_OBJECT
public:
    PeriodRangeWidget(int startPeriod, int currentPeriod, QWidget *parent = nullptr);

    int from() const;
    int to() const;
    void select(int from, int to);
    // A range must run forwards; a reversed one (第4期到第1期) is refused with a message and
    // the first list takes the focus.
    bool acceptRange(Messages &messages);

private:
    QComboBox *m_from;
    QComboBox *m_to;
};
