#include "printing/PrintSettings.h"
#include "data/Database.h"
#include "printing/PrintSettingsDialog.h"
#include "support/TestBooks.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class PrintSettingsTest : public TestBooks {
protected:
    PrintLayout custom() {
        PrintLayout layout;
        layout.totalRowHeight = 70.5;
        layout.topMargin = 12;
        layout.rowsPerPage = 8;
        layout.paperType = 9;
        return layout;
    }
    QLineEdit *box(PrintSettingsDialog &dialog, const QString &column) {
        return dialog.findChild<QLineEdit *>(column + QStringLiteral("编辑框"));
    }
    void click(PrintSettingsDialog &dialog, const QString &name) {
        dialog.findChild<QPushButton *>(name)->click();
    }
};

TEST_F(PrintSettingsTest, ANewAccountSetHoldsTheDefaults) {
    EXPECT_EQ(PrintSettings(*m_db).load(), PrintSettings::defaults());
    const PrintSettings::Texts texts = PrintSettings::texts(PrintSettings::defaults());
    EXPECT_EQ(QStringList(texts.begin(), texts.end()).join(QLatin1Char(',')),
              QStringLiteral("85,90,60,60,85,100,0,0,100,50,5,1091"));
}

TEST_F(PrintSettingsTest, SaveStoresEveryValueAndPutsAMissingRowBack) {
    PrintSettings settings(*m_db);
    settings.save(custom());
    EXPECT_EQ(settings.load(), custom());

    m_db->exec(QStringLiteral("delete from 打印设置"));
    EXPECT_EQ(settings.load(), PrintSettings::defaults());
    settings.save(custom());
    EXPECT_EQ(settings.load(), custom());
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 打印设置")).toInt(), 1);
}

TEST_F(PrintSettingsTest, ParseRefusesWhatCannotLayOutAPage) {
    const struct {
        int field;
        const char *text;
        const char *refusal; // empty: accepted
    } cases[] = {
        {0, "abc", "“记录合计行高”必须是数字,设置未保存"},
        {5, "", "“记账审核行高”必须是数字,设置未保存"},
        {6, "-1", "“上边距”必须是 0 到 10000 之间的数字,设置未保存"},
        {9, "1e30", "“右边距”必须是 0 到 10000 之间的数字,设置未保存"},
        {10, "0", "“记录行数”必须是 1 到 1000 之间的整数,设置未保存"},
        {10, "2.5", "“记录行数”必须是 1 到 1000 之间的整数,设置未保存"},
        {11, "1091.5", "“纸张类型”必须是整数,设置未保存"},
        {10, " 8 ", ""},
        {0, "85.5", ""},
        {11, "12345", ""}, // unknown papers fall back to A4 when printing
    };
    for (const auto &c : cases) {
        PrintSettings::Texts texts = PrintSettings::texts(PrintSettings::defaults());
        texts[c.field] = QString::fromUtf8(c.text);
        const PrintSettings::Parsed parsed = PrintSettings::parse(texts);
        EXPECT_EQ(parsed.refusal, QString::fromUtf8(c.refusal)) << c.field << " " << c.text;
        EXPECT_EQ(parsed.layout.has_value(), parsed.refusal.isEmpty()) << c.text;
        if (!parsed.refusal.isEmpty()) {
            EXPECT_EQ(parsed.field, c.field);
        }
    }
}

TEST_F(PrintSettingsTest, RestoringDefaultsStoresNothingUntilSaved) {
    PrintSettings(*m_db).save(custom());
    {
        PrintSettingsDialog dialog(*m_db, m_messages);
        EXPECT_EQ(box(dialog, QStringLiteral("记录合计行高"))->text(), QStringLiteral("70.5"));
        EXPECT_EQ(box(dialog, QStringLiteral("纸张类型"))->text(), QStringLiteral("9"));
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("超级编辑框1"))
                        ->toPlainText()
                        .contains(QStringLiteral("1091")));
        click(dialog, QStringLiteral("默认设置按钮"));
        EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("5"));
        EXPECT_EQ(box(dialog, QStringLiteral("纸张类型"))->text(), QStringLiteral("1091"));
    }
    EXPECT_EQ(PrintSettings(*m_db).load(), custom());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(PrintSettingsTest, SavingDefaultsStoresAndShowsThem) {
    PrintSettings(*m_db).save(custom());
    PrintSettingsDialog dialog(*m_db, m_messages);
    click(dialog, QStringLiteral("默认设置按钮"));
    box(dialog, QStringLiteral("记录行数"))->setText(QStringLiteral(" 8 "));
    click(dialog, QStringLiteral("保存设置按钮"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("保存设置成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("^_^"));
    PrintLayout expected = PrintSettings::defaults();
    expected.rowsPerPage = 8;
    EXPECT_EQ(PrintSettings(*m_db).load(), expected);
    EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("8"));
}

TEST_F(PrintSettingsTest, ABadBoxRefusesTheSaveAndKeepsTheStoredRow) {
    PrintSettingsDialog dialog(*m_db, m_messages);
    box(dialog, QStringLiteral("记录行数"))->setText(QStringLiteral("0"));
    box(dialog, QStringLiteral("上边距"))->setText(QStringLiteral("5"));
    click(dialog, QStringLiteral("保存设置按钮"));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("“记录行数”必须是 1 到 1000 之间的整数,设置未保存"));
    EXPECT_EQ(PrintSettings(*m_db).load(), PrintSettings::defaults());
    EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("0")); // to correct
}

} // namespace
