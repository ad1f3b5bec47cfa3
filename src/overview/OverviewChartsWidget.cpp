// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewChartsWidget.h"

#include "overview/OverviewChartFile.h"
#include "ui/WidgetApplication.h"

#include "data/Formatting.h"
#include "ui/WindowFont.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

using Month = YearOverview::Month;

const QColor kIncome(0x44, 0x72, 0xc4);
const QColor kCosts(0xed, 0x7d, 0x31);
const QColor kExpenses(0x9e, 0x9e, 0x9e);
const QColor kProfit(0xc0, 0x00, 0x00);
const QColor kCash(0x2e, 0x7d, 0x32);

// The figures of one kind per month, as the charts draw them.
struct Figure {
    const char *name;
    QColor color;
    Money (*of)(const Month &);
};

const Figure kBars[] = {
    {"收入", kIncome, [](const Month &m) { return m.income; }},
    {"成本", kCosts, [](const Month &m) { return m.costs; }},
    {"费用", kExpenses, [](const Month &m) { return m.expenses; }},
};
// Slices of the pie, clearly apart from one another; the last one is the rest (其他).
const QColor kSlices[] = {QColor(0x44, 0x72, 0xc4), QColor(0xed, 0x7d, 0x31),
                          QColor(0x70, 0xad, 0x47), QColor(0xff, 0xc0, 0x00),
                          QColor(0x7e, 0x57, 0xc2), QColor(0x26, 0xa6, 0x9a),
                          QColor(0xd8, 0x1b, 0x60)};
const QColor kRestSlice(0xbd, 0xbd, 0xbd);

const Figure kProfitLine{"利润", kProfit, [](const Month &m) { return m.profit(); }};
const Figure kCashLine{"货币资金", kCash, [](const Month &m) { return m.cash; }};

// Large books read better in 万元; the tooltips keep every cent.
struct Unit {
    double divisor;
    QString name;
};

Unit unitFor(Money largest) {
    if (largest >= Money::fromCents(100'000'000)) // one million yuan
        return {10000, QStringLiteral("万元")};
    return {1, QStringLiteral("元")};
}

Money largestOf(const std::vector<Month> &months, std::initializer_list<const Figure *> figures) {
    Money largest;
    for (const Month &month : months) {
        for (const Figure *figure : figures) {
            const Money amount = figure->of(month);
            largest = std::max(largest, amount.isNegative() ? -amount : amount);
        }
    }
    return largest;
}

QFont fontOf(int pointSize, bool bold = false) {
    QFont font = chineseFont(QApplication::font());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QChart *newChart(const QString &title) {
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(fontOf(11, true));
    chart->legend()->setFont(fontOf(9));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

QBarCategoryAxis *monthAxis(const std::vector<Month> &months) {
    auto *axis = new QBarCategoryAxis;
    // "10月" without the blank, so twelve months fit under a half-width chart.
    for (const Month &month : months)
        axis->append(QStringLiteral("%1月").arg(month.period));
    axis->setLabelsFont(fontOf(9));
    // The axis cuts a label short ("1…") well before it would touch its neighbour.
    axis->setTruncateLabels(false);
    return axis;
}

// An amount axis from the smallest to the largest value, widened to round numbers.
QValueAxis *amountAxis(double low, double high, const Unit &unit) {
    // One value alone (empty books: all zero) gets a unit of room above it, below if negative.
    if (low == high) {
        if (high >= 0)
            high += 1;
        else
            low -= 1;
    }
    auto *axis = new QValueAxis;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    // Thousands grouped; decimals only where the steps are smaller than one.
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    axis->setLabelFormat(QStringLiteral("%'.%1f").arg(decimals));
    axis->setTitleText(unit.name);
    axis->setTitleFont(fontOf(9));
    axis->setLabelsFont(fontOf(9));
    return axis;
}

// The months along the bottom and the amounts on the left, from low to high, for all series.
void addAxes(QChart *chart, const std::vector<Month> &months, double low, double high,
             const Unit &unit, std::initializer_list<QAbstractSeries *> series) {
    QBarCategoryAxis *x = monthAxis(months);
    QValueAxis *y = amountAxis(low, high, unit);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *one : series) {
        chart->addSeries(one);
        one->attachAxis(x);
        one->attachAxis(y);
    }
}

// Widens [low, high] to every point of the line.
void widen(double &low, double &high, const QLineSeries &line) {
    for (const QPointF &point : line.points()) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
}

} // namespace

OverviewChartsWidget::OverviewChartsWidget(QWidget *parent)
    : QWidget(parent), m_heading(new QLabel(this)), m_monthly(new QChartView(this)),
      m_cash(new QChartView(this)), m_expenses(new QChartView(this)),
      m_expenseLegend(new QLabel(this)) {
    setObjectName(QStringLiteral("经营概况图表"));
    // The picture and the PDF are drawn from this widget: a white page, whatever the style.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    page.setColor(QPalette::WindowText, Qt::black);
    setPalette(page);
    m_heading->setObjectName(QStringLiteral("本年累计标签"));
    m_heading->setFont(fontOf(10));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const std::pair<QChartView *, const char *> views[] = {
        {m_monthly, "月度图"}, {m_cash, "货币资金图"}, {m_expenses, "费用构成图"}};
    for (const auto &[view, name] : views) {
        view->setObjectName(QString::fromUtf8(name));
        view->setRenderHint(QPainter::Antialiasing);
        // The mouse reads the charts; the keyboard goes from the month list to the button.
        view->setFocusPolicy(Qt::NoFocus);
        view->setMinimumSize(280, 200);
    }
    // The pie gives way to its list, so the cash line keeps half the width for its months.
    m_expenses->setMinimumWidth(150);
    m_expenseLegend->setObjectName(QStringLiteral("费用构成图例"));
    m_expenseLegend->setFont(fontOf(9));
    m_expenseLegend->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *expenses = new QHBoxLayout;
    expenses->addWidget(m_expenses, 1);
    expenses->addWidget(m_expenseLegend);
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_heading, 0, 0, 1, 2);
    layout->addWidget(m_monthly, 1, 0, 1, 2);
    layout->addWidget(m_cash, 2, 0);
    layout->addLayout(expenses, 2, 1);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(2, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

void OverviewChartsWidget::showOverview(const YearOverview::Result &overview,
                                        const QString &company) {
    m_overview = overview;
    const Month &total = overview.total;
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    QString months;
    if (!overview.months.empty()) {
        const int first = overview.months.front().period;
        const int last = overview.months.back().period;
        months = first == last ? YearOverview::monthName(last)
                               : QStringLiteral("%1–%2 月").arg(first).arg(last);
    }
    m_heading->setText(
        QStringLiteral("<b>%1  %2 年 %3 经营概况</b><br>本年累计: 收入 %4　成本 %5　费用 %6　"
                       "利润 %7　%8 月末货币资金 %9 (元)")
            .arg(company.toHtmlEscaped())
            .arg(overview.year)
            .arg(months, amount(total.income), amount(total.costs), amount(total.expenses),
                 amount(total.profit()))
            .arg(total.period)
            .arg(amount(total.cash)));
    replaceChart(m_monthly, monthlyChart());
    replaceChart(m_cash, cashChart());
    replaceChart(m_expenses, expenseChart());
}

void OverviewChartsWidget::replaceChart(QChartView *view, QChart *chart) {
    // The view owns its chart and lets go of the old one.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

QString OverviewChartsWidget::figureTip(int period, const QString &figure, Money amount) {
    return QStringLiteral("%1 %2: %3 元")
        .arg(YearOverview::monthName(period), figure, formatting::groupedAmount(amount));
}

void OverviewChartsWidget::showTip(bool shown, const QString &text) {
    if (shown)
        QToolTip::showText(QCursor::pos(), text, this);
    else
        QToolTip::hideText();
}

const YearOverview::Month &OverviewChartsWidget::monthAt(qreal x) const {
    const int last = int(m_overview.months.size()) - 1;
    return m_overview.months[size_t(std::clamp(int(qRound(x)), 0, last))];
}

QChart *OverviewChartsWidget::monthlyChart() {
    const std::vector<Month> &months = m_overview.months;
    const Unit unit = unitFor(largestOf(months, {&kBars[0], &kBars[1], &kBars[2], &kProfitLine}));
    QChart *chart = newChart(QStringLiteral("各月收入、成本、费用与利润"));
    auto *bars = new QBarSeries(chart);
    double low = 0;
    double high = 0;
    for (const Figure &figure : kBars) {
        const QString name = QString::fromUtf8(figure.name);
        auto *set = new QBarSet(name, bars);
        set->setColor(figure.color);
        set->setBorderColor(figure.color);
        for (const Month &month : months) {
            const double value = figure.of(month).toDouble() / unit.divisor;
            *set << value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
        connect(set, &QBarSet::hovered, this, [this, name, of = figure.of](bool on, int index) {
            const Month &month = m_overview.months[size_t(index)];
            showTip(on, figureTip(month.period, name, of(month)));
        });
        connect(set, &QBarSet::clicked, this,
                [this](int index) { emit monthClicked(m_overview.months[size_t(index)].period); });
        bars->append(set);
    }
    QLineSeries *profit =
        monthLine(chart, QString::fromUtf8(kProfitLine.name), kProfitLine.color, kProfitLine.of,
                  unit.divisor, QString::fromUtf8(kProfitLine.name));
    widen(low, high, *profit);
    addAxes(chart, months, low, high, unit, {bars, profit});
    chart->legend()->setAlignment(Qt::AlignTop);
    return chart;
}

QLineSeries *OverviewChartsWidget::monthLine(QChart *chart, const QString &name,
                                             const QColor &colour,
                                             Money (*of)(const YearOverview::Month &),
                                             double divisor, const QString &tipName) {
    auto *line = new QLineSeries(chart);
    line->setName(name);
    line->setPen(QPen(colour, 2.5));
    line->setPointsVisible(true);
    const std::vector<Month> &months = m_overview.months;
    for (size_t i = 0; i < months.size(); ++i)
        line->append(qreal(i), of(months[i]).toDouble() / divisor);
    connect(line, &QLineSeries::hovered, this, [this, of, tipName](const QPointF &point, bool on) {
        const Month &month = monthAt(point.x());
        showTip(on, figureTip(month.period, tipName, of(month)));
    });
    connect(line, &QLineSeries::clicked, this,
            [this](const QPointF &point) { emit monthClicked(monthAt(point.x()).period); });
    return line;
}

QChart *OverviewChartsWidget::cashChart() {
    const std::vector<Month> &months = m_overview.months;
    const Unit unit = unitFor(largestOf(months, {&kCashLine}));
    QChart *chart = newChart(QStringLiteral("月末货币资金"));
    QLineSeries *cash = monthLine(chart, QString::fromUtf8(kCashLine.name), kCashLine.color,
                                  kCashLine.of, unit.divisor, QStringLiteral("月末货币资金"));
    // The axis spans the cash alone, not from zero, so its changes show.
    double low = cash->count() > 0 ? cash->at(0).y() : 0;
    double high = low;
    widen(low, high, *cash);
    addAxes(chart, months, low, high, unit, {cash});
    chart->legend()->hide();
    return chart;
}

QChart *OverviewChartsWidget::expenseChart() {
    QChart *chart = newChart(QStringLiteral("本年费用构成"));
    auto *pie = new QPieSeries(chart);
    pie->setPieSize(0.8);
    for (const YearOverview::Expense &expense : m_overview.largestExpenses) {
        // A pie shows only what was spent; a net refund has no slice.
        if (expense.amount <= Money())
            continue;
        QPieSlice *slice = pie->append(QStringLiteral("%1  %2").arg(expense.name, expense.share),
                                       expense.amount.toDouble());
        slice->setLabelFont(fontOf(9));
        const QColor colour =
            expense.code.isEmpty() ? kRestSlice : kSlices[(pie->count() - 1) % std::size(kSlices)];
        slice->setColor(colour);
        slice->setBorderColor(Qt::white);
        const QString tip =
            QStringLiteral("%1: %2 元, 占本年费用 %3")
                .arg(expense.name, formatting::groupedAmount(expense.amount), expense.share);
        connect(slice, &QPieSlice::hovered, this, [this, slice, tip](bool on) {
            slice->setExploded(on);
            showTip(on, tip);
        });
    }
    chart->addSeries(pie);
    // The chart's own legend cuts long account names short; the list beside it shows them
    // whole, with the amounts.
    chart->legend()->hide();
    m_expenseLegend->setText(expenseLegend(*pie));
    if (pie->count() == 0)
        chart->setTitle(QStringLiteral("本年费用构成 (本年无费用)"));
    return chart;
}

QString OverviewChartsWidget::expenseLegend(const QPieSeries &pie) const {
    QString rows;
    int slice = 0;
    for (const YearOverview::Expense &expense : m_overview.largestExpenses) {
        // The slices follow the list, leaving out what has none.
        QString swatch;
        if (expense.amount > Money() && slice < pie.count())
            swatch = QStringLiteral("<span style=\"color:%1; font-size:13pt\">■</span>")
                         .arg(pie.slices().at(slice++)->color().name());
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">&nbsp;%3</td>"
                               "<td align=\"right\">&nbsp;%4</td></tr>")
                    .arg(swatch, expense.name.toHtmlEscaped(),
                         formatting::groupedAmount(expense.amount), expense.share);
    }
    if (rows.isEmpty())
        return {};
    return QStringLiteral("<table cellspacing=\"3\"><tr><td></td><td>科目</td>"
                          "<td align=\"right\">金额 (元)</td><td align=\"right\">占比</td></tr>"
                          "%1</table>")
        .arg(rows);
}

QString OverviewChartsWidget::save(const QString &path) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return savePdf(path);
    if (!grab().save(path, "PNG"))
        return QStringLiteral("无法写入文件 %1").arg(path);
    return {};
}

QString OverviewChartsWidget::savePdf(const QString &path) {
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("经营概况"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // The widget fits the page by the writer's resolution, so its pixels are the page's units.
    const QSizeF page = writer.pageLayout().paintRect(QPageLayout::Inch).size();
    writer.setResolution(
        int(std::ceil(std::max(width() / page.width(), height() / page.height()))));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("无法写入文件 %1").arg(path);
    for (QLabel *label : {m_heading, m_expenseLegend})
        label->render(&painter, label->pos());
    // Each chart from its scene: a chart view rendered as a widget into a PDF loses most of
    // its texts (legend entries, axis labels). The charts stay vector graphics.
    for (QChartView *view : {m_monthly, m_cash, m_expenses})
        view->scene()->render(&painter, QRectF(view->geometry()),
                              view->mapToScene(view->viewport()->rect()).boundingRect());
    return painter.end() ? QString() : QStringLiteral("无法写入文件 %1").arg(path);
}

QString OverviewChartsWidget::write(const YearOverview::Result &overview, const QString &company,
                                    const QString &path) {
    OverviewChartsWidget charts;
    charts.setAttribute(Qt::WA_DontShowOnScreen);
    // A window of a fixed size: no size hints for a platform without windows to pass on.
    charts.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    charts.resize(kPictureSize);
    charts.showOverview(overview, company);
    charts.show();
    // The charts lay themselves out in posted events.
    QCoreApplication::processEvents();
    return charts.save(path);
}

QString writeOverviewCharts(const YearOverview::Result &overview, const QString &company,
                            const QString &path) {
    if (!widgetApplicationRunning())
        return QStringLiteral("无法绘制图表: 没有图形环境");
    return OverviewChartsWidget::write(overview, company, path);
}

#include "moc_OverviewChartsWidget.cpp"
