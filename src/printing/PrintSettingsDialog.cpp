// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintSettingsDialog.h"

#include "printing/PaperSizes.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Builds one box per field, named after its column, then fills the boxes from the stored row
// before the dialog is shown.
PrintSettingsDialog::PrintSettingsDialog(Database &db, const Operator &by, Messages &messages,
                                         QWidget *parent)
    : QDialog(parent), m_db(db), m_by(by), m_messages(messages) {
    setObjectName(QStringLiteral("打印设置"));
    setWindowTitle(QStringLiteral("打印设置"));

    auto *boxes = new QGridLayout;
    for (int i = 0; i < PrintSettings::kFieldCount; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(PrintSettings::columns()[i] + QStringLiteral("编辑框"));
        auto *caption = new QLabel(PrintSettings::captions()[i], this);
        caption->setBuddy(box);
        m_boxes[i] = box;
        // Two columns of six boxes: heights on the left, margins and the rest on the right.
        const int row = i % 6;
        const int column = (i / 6) * 2;
        boxes->addWidget(caption, row, column);
        boxes->addWidget(box, row, column + 1);
    }
    // The last field is 纸张类型.
    QLineEdit *paper = m_boxes[PrintSettings::kFieldCount - 1];
    paper->setPlaceholderText(QStringLiteral("请输入数字常量,如输入1091"));
    paper->setToolTip(QStringLiteral("请输入数字常量,如输入1091"));

    auto *help = new QPlainTextEdit(
        QStringLiteral("纸张类型请输入数字常量,如输入1091\n") + paperSizes::helpText(), this);
    help->setObjectName(QStringLiteral("超级编辑框1"));
    help->setReadOnly(true);

    auto *save = new QPushButton(QStringLiteral("保存设置"), this);
    save->setObjectName(QStringLiteral("保存设置按钮"));
    // With autoDefault off, neither button becomes the dialog's default, so Enter in a box does
    // not press them.
    save->setAutoDefault(false);
    auto *defaults = new QPushButton(QStringLiteral("恢复默认设置"), this);
    defaults->setObjectName(QStringLiteral("默认设置按钮"));
    defaults->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(defaults);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(help, 1);
    layout->addLayout(buttons);
    resize(454, 366);

    connect(save, &QPushButton::clicked, this, &PrintSettingsDialog::savePrintSettings);
    connect(defaults, &QPushButton::clicked, this,
            &PrintSettingsDialog::restoreDefaultPrintSettings);
    loadPrintSettings();
    m_boxes[0]->setFocus();
}

// Overwrites every box with the layout's plain decimal texts.
void PrintSettingsDialog::showLayout(const PrintLayout &layout) {
    const PrintSettings::Texts texts = PrintSettings::texts(layout);
    for (int i = 0; i < PrintSettings::kFieldCount; ++i)
        m_boxes[i]->setText(texts[i]);
}

// Used both when the dialog opens and after a save, so the boxes show what is stored.
void PrintSettingsDialog::loadPrintSettings() {
    m_messages.guard([&] { showLayout(PrintSettings(m_db).load()); });
}

void PrintSettingsDialog::savePrintSettings() {
    PrintSettings::Texts texts;
    for (int i = 0; i < PrintSettings::kFieldCount; ++i)
        texts[i] = m_boxes[i]->text().trimmed();
    const PrintSettings::Parsed parsed = PrintSettings::parse(texts);
    // Every refusal carries a field index from 0 to 11, so the refused box can be focused and its
    // text selected for retyping.
    if (!parsed.layout) {
        m_messages.warning(parsed.refusal, QStringLiteral("系统消息"));
        m_boxes[parsed.field]->setFocus();
        m_boxes[parsed.field]->selectAll();
        return;
    }
    // If storing fails, the success message and the reload are skipped.
    if (!m_messages.guard([&] { PrintSettings(m_db).save(*parsed.layout, m_by); }))
        return;
    m_messages.info(QStringLiteral("保存设置成功"), QStringLiteral("^_^"));
    loadPrintSettings();
}

// Only the boxes change; the stored row stays as it was until 保存设置.
void PrintSettingsDialog::restoreDefaultPrintSettings() {
    showLayout(PrintSettings::defaults());
}

#include "moc_PrintSettingsDialog.cpp"
