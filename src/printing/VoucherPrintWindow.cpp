// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintWindow.h"

#include "app/Session.h"
#include "printing/PaperSizes.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/PrintSettings.h"
#include "printing/PrintSettingsDialog.h"
#include "printing/VoucherPrintSelection.h"
#include "printing/VoucherPrintTable.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/ConditionEditorWidget.h"
#include "voucher/VoucherStore.h"

#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title of every notice box this window and its static helpers show.
const QString kTitle = QStringLiteral("温馨提示");

} // namespace

// The editor is built over the voucher query fields and becomes the window's main area. The
// progress bar is created hidden and appears only while preview() loads a print run.
VoucherPrintWindow::VoucherPrintWindow(Database &db, const Session &session, Messages &messages,
                                       QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_editor(new ConditionEditorWidget(db, session, messages, QueryConditions::voucherFields(), 4,
                                         this)),
      m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("凭证打印"));
    setWindowTitle(QStringLiteral("凭证打印"));
    m_progress->setObjectName(QStringLiteral("进度条1"));
    // The bar appears only for the length of a load, and preview() hides it again.
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);

    auto *print = namedButton(QStringLiteral("打印按钮"), QStringLiteral("打印"), this);
    print->setToolTip(QStringLiteral("Ctrl+P"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    auto *settings = namedButton(QStringLiteral("打印设置按钮"), QStringLiteral("打印设置"), this);

    m_editor->addBeside(print, 3);
    m_editor->addBeside(settings, 4, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives all spare height to the editor, so the progress bar keeps its natural
    // height.
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_progress);
    resize(480, 280);

    connect(print, &QPushButton::clicked, this, &VoucherPrintWindow::printVouchers);
    connect(settings, &QPushButton::clicked, this, &VoucherPrintWindow::openPrintSettings);
    // Gives the editor's field the focus, so conditions can be typed as soon as the window opens.
    m_editor->focusField();
}

void VoucherPrintWindow::addCondition() {
    m_editor->addCondition();
}

void VoucherPrintWindow::deleteCondition() {
    m_editor->deleteCondition();
}

// Flow: check the conditions, select the keys, then clear the editor and open the preview. Each
// early return leaves the conditions in the editor.
void VoucherPrintWindow::printVouchers() {
    const QueryConditions &conditions = m_editor->conditions();
    if (conditions.isEmpty()) {
        m_messages.plain(QStringLiteral("请输入并添加完整的查询条件."), kTitle);
        return;
    }
    std::vector<VoucherKey> keys;
    // guard() runs the selection and reports whether it succeeded; on failure the method stops and
    // the conditions stay.
    if (!m_messages.guard(
            [&] { keys = VoucherPrintSelection(m_db, m_session).select(conditions); }))
        return;
    // Kept when nothing matches, so they can be corrected.
    if (keys.empty()) {
        m_messages.plain(QStringLiteral("没有符合条件的凭证."), kTitle);
        return;
    }
    // A print run uses its conditions up; the next one is put together anew.
    m_editor->clear();
    preview(m_db, m_session, m_messages, keys, m_progress, this);
}

void VoucherPrintWindow::openPrintSettings() {
    // Modal. preview() reloads PrintSettings on every run, so settings saved here apply to the
    // next print.
    PrintSettingsDialog dialog(m_db, m_session.user, m_messages, this);
    dialog.exec();
}

void VoucherPrintWindow::previewVoucher(Database &db, const Session &session, Messages &messages,
                                        const VoucherKey &key, QWidget *parent) {
    bool stored = false;
    // The number test short-circuits, so a key with number 0 or less is never looked up. It takes
    // the "not saved" notice, as a key with month 3 and number 0 would.
    if (!messages.guard([&] { stored = key.number > 0 && VoucherStore(db, session).exists(key); }))
        return;
    if (!stored) {
        messages.plain(QStringLiteral("%1月没有第%2号凭证, 请先保存凭证再打印.")
                           .arg(key.month)
                           .arg(key.number),
                       kTitle);
        return;
    }
    // A single voucher loads at once, so no progress bar is passed.
    preview(db, session, messages, {key}, nullptr, parent);
}

void VoucherPrintWindow::preview(Database &db, const Session &session, Messages &messages,
                                 const std::vector<VoucherKey> &keys, QProgressBar *progress,
                                 QWidget *parent) {
    PrintLayout layout;
    std::vector<Voucher> vouchers;
    if (progress) {
        // The maximum is at least 1, because a Qt range of 0 to 0 turns the bar into a busy
        // indicator. Each loaded voucher advances the value by the done count the callback
        // reports.
        progress->setRange(0, std::max<int>(1, int(keys.size())));
        progress->setValue(0);
        progress->setVisible(true);
    }
    const bool loaded = messages.guard([&] {
        layout = PrintSettings(db).load();
        vouchers = VoucherPrintSelection(db, session).load(keys, [progress](int done, int) {
            if (progress)
                progress->setValue(done);
        });
    });
    // The bar is hidden whether or not loading succeeded.
    if (progress)
        progress->setVisible(false);
    if (!loaded)
        return;

    VoucherPrintTable table(layout, session.accountSet.companyName);
    for (const Voucher &voucher : vouchers)
        table.append(voucher);
    QPrinter printer(QPrinter::HighResolution);
    PrintPreviewDialog dialog(&printer, table.table(), layout, messages, parent);
    // The notice comes before exec(), so it shows and then the preview still opens with the same
    // layout.
    if (!paperSizes::pageSizeFor(layout.paperType))
        messages.plain(QStringLiteral("纸张类型 %1 不受支持, 按 A4 纸打印. 可在“打印设置”中修改.")
                           .arg(layout.paperType),
                       kTitle);
    dialog.exec();
}

#include "moc_VoucherPrintWindow.cpp"
