// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overview/YearOverview.h"

#include <QSize>
#include <QWidget>

class QChart;
class QChartView;
class QColor;
class QLabel;
class QLineSeries;
class QPieSeries;

// The charts of 经营概况 under a heading with the year-to-date totals: income, costs and
// expenses per month as bars with the profit as a line, the cash at each month's end, and the
// largest expense accounts as a pie. Hovering a bar, point or slice shows its exact figure;
// clicking a month asks for its income statement. The window shows it; the command line draws
// it off screen into a file.
class OverviewChartsWidget : public QWidget {
    Q_OBJECT
public:
    // The size the charts are drawn at for a file of the command line.
    static constexpr QSize kPictureSize{1200, 860};

    explicit OverviewChartsWidget(QWidget *parent = nullptr);

    void showOverview(const YearOverview::Result &overview, const QString &company);
    const YearOverview::Result &overview() const { return m_overview; }

    // Writes the charts as they stand: a PNG picture, or a one-page PDF for a path ending in
    // .pdf. Empty on success, otherwise the reason.
    QString save(const QString &path);
    // Draws an overview off screen at kPictureSize and writes it as save() does.
    static QString write(const YearOverview::Result &overview, const QString &company,
                         const QString &path);

    // What a hover shows: "3 月 收入: 12,345.67 元".
    static QString figureTip(int period, const QString &figure, Money amount);

signals:
    void monthClicked(int period);

private:
    QChart *monthlyChart();
    QChart *cashChart();
    // A line of one figure per month (points at 0, 1, …, in `divisor` yuan) whose hover shows
    // the exact figure as `tipName` and whose click asks for the month.
    QLineSeries *monthLine(QChart *chart, const QString &name, const QColor &colour,
                           Money (*of)(const YearOverview::Month &), double divisor,
                           const QString &tipName);
    QChart *expenseChart();
    // The list beside the pie: colour, account, amount and share of each expense.
    QString expenseLegend(const QPieSeries &pie) const;
    static void replaceChart(QChartView *view, QChart *chart);
    void showTip(bool shown, const QString &text);
    // The month at a chart's x position: bars and points stand at 0, 1, … (a line has
    // points only where there are months).
    const YearOverview::Month &monthAt(qreal x) const;
    QString savePdf(const QString &path);

    YearOverview::Result m_overview;
    QLabel *m_heading;
    QChartView *m_monthly;
    QChartView *m_cash;
    QChartView *m_expenses;
    QLabel *m_expenseLegend;
};
