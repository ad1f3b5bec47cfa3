// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewWindow.h"
#include "overview/OverviewBooks.h"
#include "overview/OverviewChartsWidget.h"
#include "statements/StatementWindow.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

namespace {

// Each test gets April-to-June books and a shown OverviewWindow. The base SetUp must run before
// buildBooks, which uses its database and session.
class OverviewWindowTest : public WindowFixture<OverviewBooks> {
protected:
    void SetUp() override {
        OverviewBooks::SetUp();
        buildBooks(4);
        m_window = std::make_unique<OverviewWindow>(*m_db, m_session, m_messages, m_dialogs);
        m_window->show();
    }

    // Finds a chart view by object name and returns its series at index cast to Series. It gives
    // null when the view is missing, the index is out of range (value() returns null) or the type
    // differs.
    template <typename Series> Series *series(const char *view, int index = 0) {
        auto *chartView = m_window->findChild<QChartView *>(QString::fromUtf8(view));
        return chartView ? qobject_cast<Series *>(chartView->chart()->series().value(index))
                         : nullptr;
    }

    // The income statement the window opens for a month, as it stands when it comes up.
    struct Opened {
        QString title;
        QString period;
        QString netProfit;
    };
    // The zero-delay timer is queued before the click, so it fires inside the event loop of the
    // modal statement window. There it records the title, the period combo text and the net profit
    // from column 3 of the row whose column 1 starts with 四、净利润, then rejects so the click
    // returns.
    Opened openedBy(const std::function<void()> &click) {
        Opened opened;
        QTimer::singleShot(0, [&] {
            auto *statement = qobject_cast<StatementWindow *>(QApplication::activeModalWidget());
            // If no StatementWindow is modal, the fields stay empty and the checks fail on them.
            if (!statement)
                return;
            opened.title = statement->windowTitle();
            opened.period =
                statement->findChild<QComboBox *>(QStringLiteral("期间组合框"))->currentText();
            auto *report = statement->findChild<QTableWidget *>(QStringLiteral("高级表格2"));
            for (int row = 0; row < report->rowCount(); ++row) {
                if (report->item(row, 1)->text().startsWith(QStringLiteral("四、净利润")))
                    opened.netProfit = report->item(row, 3)->text();
            }
            statement->reject();
        });
        click();
        return opened;
    }

    std::unique_ptr<OverviewWindow> m_window;
};

TEST_F(OverviewWindowTest, ChartsShowTheMonthsFigures) {
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("经营概况"));
    // Bar set 0 is income and set 1 is costs, one value per month; April's cost of 612.6 includes
    // the taxes.
    auto *bars = series<QBarSeries>("月度图");
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("收入"));
    const QList<double> income{1000, 240, 540};
    const QList<double> costs{612.6, 30, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(i), income[i]);
        EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(i), costs[i]);
    }
    // The profit line is the second series of the same chart.
    auto *profit = series<QLineSeries>("月度图", 1);
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(profit->name(), QStringLiteral("利润"));
    EXPECT_DOUBLE_EQ(profit->at(2).y(), 415);
    auto *cash = series<QLineSeries>("货币资金图");
    ASSERT_NE(cash, nullptr);
    EXPECT_DOUBLE_EQ(cash->at(0).y(), 3369.75);
    auto *pie = series<QPieSeries>("费用构成图");
    ASSERT_NE(pie, nullptr);
    // Six accounts are listed in the CLI, but the −15 rest cannot be a pie slice, so there are
    // five.
    ASSERT_EQ(pie->count(), 5); // the negative rest has no slice
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("管理费用-工资  86.2%"));
    // Beside the pie every account whole, with its amount and share; the refunds too.
    const QString legend = m_window->findChild<QLabel *>(QStringLiteral("费用构成图例"))->text();
    // The legend still lists the rest with its negative amount and share.
    for (const char *needle :
         {"管理费用-工资", "1,500.25", "86.2%", "管理费用-办公费", "其他", "-15.00", "-0.9%"})
        EXPECT_TRUE(legend.contains(QString::fromUtf8(needle))) << needle;

    // The totals stand above the charts; the chosen month's figures beside the month.
    const QString heading = m_window->findChild<QLabel *>(QStringLiteral("本年累计标签"))->text();
    EXPECT_TRUE(heading.contains(QStringLiteral("收入 4,780.00"))) << heading;
    EXPECT_TRUE(heading.contains(QStringLiteral("6 月末货币资金 3,509.20"))) << heading;
    auto *month = m_window->findChild<QComboBox *>(QStringLiteral("月份组合框"));
    EXPECT_EQ(month->count(), 3);
    // The list holds the three months, and the last one is chosen at start.
    EXPECT_EQ(month->currentText(), QStringLiteral("6 月"));
    month->setCurrentIndex(1);
    // Choosing index 1, May, rewrites the month label; the figures are separated by full-width
    // spaces.
    EXPECT_EQ(m_window->findChild<QLabel *>(QStringLiteral("月份数字标签"))->text(),
              QStringLiteral("收入 240.00　成本 30.00　费用 115.55　利润 94.45　"
                             "月末货币资金 3,494.20"));
    // Building and switching months must show no message.
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText();
}

TEST_F(OverviewWindowTest, HoverShowsTheExactFigure) {
    auto *bars = series<QBarSeries>("月度图");
    auto *profit = series<QLineSeries>("月度图", 1);
    auto *cash = series<QLineSeries>("货币资金图");
    auto *pie = series<QPieSeries>("费用构成图");
    ASSERT_TRUE(bars && profit && cash && pie);
    // Each case emits a series' hover signal directly and checks the tooltip text.
    const struct {
        std::function<void()> hover;
        const char *tip;
    } cases[] = {
        {[&] { emit bars->barSets()[1]->hovered(true, 0); }, "4 月 成本: 612.60 元"},
        {[&] { emit bars->barSets()[2]->hovered(true, 1); }, "5 月 费用: 115.55 元"},
        // A line reports the point of the curve under the mouse, between two months too.
        {[&] { emit profit->hovered(QPointF(1.8, 300), true); }, "6 月 利润: 415.00 元"},
        {[&] { emit cash->hovered(QPointF(0.2, 3000), true); }, "4 月 月末货币资金: 3,369.75 元"},
        {[&] { emit pie->slices()[1]->hovered(true); }, "所得税费用: 100.00 元, 占本年费用 5.7%"},
    };
    for (const auto &c : cases) {
        c.hover();
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip));
    }
}

TEST_F(OverviewWindowTest, AMonthOpensItsIncomeStatementComputed) {
    auto *bars = series<QBarSeries>("月度图");
    ASSERT_NE(bars, nullptr);
    // Bar set 2 at index 1 is May's 费用 bar. Its statement shows period 5 with May's profit of
    // 94.45, and the month combo follows the click.
    Opened opened = openedBy([&] { emit bars->barSets()[2]->clicked(1); });
    EXPECT_EQ(opened.title, QStringLiteral("利润表"));
    EXPECT_EQ(opened.period, QStringLiteral("5"));
    EXPECT_EQ(opened.netProfit, QStringLiteral("94.45"));
    EXPECT_EQ(m_window->findChild<QComboBox *>(QStringLiteral("月份组合框"))->currentText(),
              QStringLiteral("5 月"));

    // By keyboard: the month chosen in the list, then Enter.
    auto *month = m_window->findChild<QComboBox *>(QStringLiteral("月份组合框"));
    // Key Up moves the combo from May to April, and Return opens April, whose profit is 87.15.
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(month->currentText(), QStringLiteral("4 月"));
    opened = openedBy([&] { QTest::keyClick(month, Qt::Key_Return); });
    EXPECT_EQ(opened.period, QStringLiteral("4"));
    EXPECT_EQ(opened.netProfit, QStringLiteral("87.15"));
    // Or the button.
    opened = openedBy(
        [&] { m_window->findChild<QPushButton *>(QStringLiteral("利润表按钮"))->click(); });
    EXPECT_EQ(opened.period, QStringLiteral("4"));
    // Opened computed, without the message the 计算 button ends with.
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText();
}

TEST_F(OverviewWindowTest, ExportWritesThePictureOrThePdf) {
    const QString png = m_dir.filePath(QStringLiteral("概况.png"));
    m_dialogs.answerNext(png);
    // The export action asks for one file name, offers 经营概况2012.png and lists *.pdf in the filter.
    m_window->findChild<QAction *>(QStringLiteral("导出"))->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].defaultName, QStringLiteral("经营概况2012.png"));
    EXPECT_TRUE(m_dialogs.asked()[0].filter.contains(QStringLiteral("*.pdf")));
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // The picture is the charts widget rendered at the device pixel ratio.
    EXPECT_EQ(picture.size(), m_window->charts()->size() * picture.devicePixelRatio());
    // Not a blank page: the bars are drawn in their colours.
    bool coloured = false;
    // Every third pixel is checked for the exact RGB the bars are expected to have; a blank
    // rendering has none.
    for (int y = 0; y < picture.height() && !coloured; y += 3) {
        for (int x = 0; x < picture.width() && !coloured; x += 3)
            coloured = picture.pixelColor(x, y) == QColor(0x44, 0x72, 0xc4);
    }
    EXPECT_TRUE(coloured);
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(png)));

    const QString pdf = m_dir.filePath(QStringLiteral("概况.pdf"));
    m_dialogs.answerNext(pdf);
    m_window->findChild<QAction *>(QStringLiteral("导出"))->trigger();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // Every text of the charts is on the page: legends, axes, slices and the totals.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text check runs only when pdftotext is installed, with a 30-second limit.
    if (!pdftotext.isEmpty()) {
        QProcess process;
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        for (const char *needle :
             {"收入", "成本", "费用", "利润", "月末货币资金", "4月", "6月", "本年费用构成",
              "管理费用-工资", "1,500.25", "86.2%", "收入 4,780.00"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle << "\n" << text;
    }

    // Cancelled: nothing written, nothing said.
    m_messages.clear();
    // No answer is queued, so the dialog returns no file; nothing is written and no message is
    // shown.
    m_window->findChild<QAction *>(QStringLiteral("导出"))->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

} // namespace
