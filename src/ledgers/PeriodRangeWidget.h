#pragma once

#include <QWidget>

class QComboBox;

// "第 [from] 期到第 [to] 期": two lists of the periods from the start period to the current one.
class PeriodRangeWidget : public QWidget {
    Q_OBJECT
public:
    PeriodRangeWidget(int startPeriod, int currentPeriod, QWidget *parent = nullptr);

    int from() const;
    int to() const;
    void select(int from, int to);

private:
    QComboBox *m_from;
    QComboBox *m_to;
};
