#include "printing/VoucherPrintWindow.h"

#include "app/Session.h"
#include "printing/PaperSizes.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/PrintSettings.h"
#include "printing/PrintSettingsDialog.h"
#include "printing/VoucherPrintSelection.h"
#include "printing/VoucherPrintTable.h"
#include "ui/Formatting.h"
#include "ui/Messages.h"
#include "voucher/FuzzySearchDialog.h"
#include "voucher/VoucherStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("温馨提示");

QPushButton *button(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

VoucherPrintWindow::VoucherPrintWindow(Database &db, const Session &session, Messages &messages,
                                       QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_conditions(QueryConditions::voucherFields()), m_field(new QComboBox(this)),
      m_comparison(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("凭证打印"));
    setWindowTitle(QStringLiteral("凭证打印"));
    m_field->setObjectName(QStringLiteral("字段名组合框"));
    m_comparison->setObjectName(QStringLiteral("比较符组合框"));
    m_value->setObjectName(QStringLiteral("字段值编辑框"));
    m_value->setToolTip(QStringLiteral("回车添加条件; 编码字段按 F3 模糊搜索"));
    m_list->setObjectName(QStringLiteral("列表框1"));
    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    for (const QueryConditions::Field &field : m_conditions.fields())
        m_field->addItem(field.name);
    m_field->setCurrentIndex(-1);

    auto *add = button(QStringLiteral("添加条件按钮"), QStringLiteral("添加条件"), this);
    auto *remove = button(QStringLiteral("删除条件按钮"), QStringLiteral("删除条件"), this);
    auto *print = button(QStringLiteral("打印按钮"), QStringLiteral("打印"), this);
    print->setToolTip(QStringLiteral("Ctrl+P"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    auto *settings = button(QStringLiteral("打印设置按钮"), QStringLiteral("打印设置"), this);
    auto *hint = new QLabel(QStringLiteral("F3模糊搜索"), this);
    hint->setObjectName(QStringLiteral("单位透明标签1"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_field, 0, 0);
    grid->addWidget(m_comparison, 0, 1);
    grid->addWidget(m_value, 0, 2);
    grid->addWidget(hint, 0, 3);
    grid->addWidget(m_list, 1, 0, 4, 3);
    grid->addWidget(add, 1, 3);
    grid->addWidget(remove, 2, 3);
    grid->addWidget(print, 3, 3);
    grid->addWidget(settings, 4, 3, Qt::AlignTop);
    grid->addWidget(m_progress, 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    resize(480, 280);

    connect(m_field, &QComboBox::currentIndexChanged, this, &VoucherPrintWindow::onFieldChosen);
    connect(add, &QPushButton::clicked, this, &VoucherPrintWindow::addCondition);
    connect(remove, &QPushButton::clicked, this, &VoucherPrintWindow::deleteCondition);
    connect(print, &QPushButton::clicked, this, &VoucherPrintWindow::printVouchers);
    connect(settings, &QPushButton::clicked, this, &VoucherPrintWindow::openPrintSettings);
    connect(m_value, &QLineEdit::returnPressed, this, &VoucherPrintWindow::addCondition);
    m_value->installEventFilter(this);
    m_field->setFocus();
}

void VoucherPrintWindow::onFieldChosen() {
    const QString field = m_field->currentText();
    m_comparison->clear();
    m_comparison->addItems(m_conditions.comparisonsFor(field));
    m_comparison->setCurrentIndex(m_comparison->count() > 0 ? 0 : -1);
    if (field == QStringLiteral("入账日期"))
        m_value->setText(formatting::formatDate(
            QDate(m_session.accountSet.startYear, m_session.currentPeriod, 1)));
    else
        m_value->clear();
}

void VoucherPrintWindow::addCondition() {
    const QString refusal =
        m_conditions.add({m_field->currentText(), m_comparison->currentText(), m_value->text()});
    if (!refusal.isEmpty()) {
        m_messages.plain(refusal, kTitle);
        return;
    }
    m_list->addItem(m_conditions.textOf(m_conditions.conditions().back()));
    m_value->clear();
    m_field->setCurrentIndex(-1);
    m_comparison->clear();
    m_field->setFocus();
}

void VoucherPrintWindow::deleteCondition() {
    const int row = m_list->currentRow();
    if (row < 0 || !m_list->currentItem()->isSelected()) {
        m_messages.plain(QStringLiteral("请选中要删除的条件"), kTitle);
        return;
    }
    m_conditions.remove(row);
    delete m_list->takeItem(row);
}

void VoucherPrintWindow::printVouchers() {
    if (m_conditions.isEmpty()) {
        m_messages.plain(QStringLiteral("请输入并添加完整的查询条件."), kTitle);
        return;
    }
    std::vector<VoucherKey> keys;
    if (!m_messages.guard(
            [&] { keys = VoucherPrintSelection(m_db, m_session).select(m_conditions); }))
        return;
    // Kept when nothing matches, so they can be corrected.
    if (keys.empty()) {
        m_messages.plain(QStringLiteral("没有符合条件的凭证."), kTitle);
        return;
    }
    // A print run uses its conditions up; the next one is put together anew.
    m_conditions.clear();
    m_list->clear();
    preview(m_db, m_session, m_messages, keys, m_progress, this);
}

void VoucherPrintWindow::openPrintSettings() {
    PrintSettingsDialog dialog(m_db, m_messages, this);
    dialog.exec();
}

void VoucherPrintWindow::previewVoucher(Database &db, const Session &session, Messages &messages,
                                        const VoucherKey &key, QWidget *parent) {
    bool stored = false;
    if (!messages.guard([&] { stored = key.number > 0 && VoucherStore(db, session).exists(key); }))
        return;
    if (!stored) {
        messages.plain(QStringLiteral("%1月没有第%2号凭证, 请先保存凭证再打印.")
                           .arg(key.month)
                           .arg(key.number),
                       kTitle);
        return;
    }
    preview(db, session, messages, {key}, nullptr, parent);
}

void VoucherPrintWindow::preview(Database &db, const Session &session, Messages &messages,
                                 const std::vector<VoucherKey> &keys, QProgressBar *progress,
                                 QWidget *parent) {
    PrintLayout layout;
    std::vector<Voucher> vouchers;
    if (progress) {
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
    if (progress)
        progress->setVisible(false);
    if (!loaded)
        return;

    VoucherPrintTable table(layout, session.accountSet.companyName);
    for (const Voucher &voucher : vouchers)
        table.append(voucher);
    QPrinter printer(QPrinter::HighResolution);
    PrintPreviewDialog dialog(&printer, table.table(), layout, messages, parent);
    if (!paperSizes::pageSizeFor(layout.paperType))
        messages.plain(QStringLiteral("纸张类型 %1 不受支持, 按 A4 纸打印. 可在“打印设置”中修改.")
                           .arg(layout.paperType),
                       kTitle);
    dialog.exec();
}

bool VoucherPrintWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_value && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        openFuzzySearch();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void VoucherPrintWindow::openFuzzySearch() {
    const auto target = CodeLookup::targetForField(m_field->currentText());
    if (!target)
        return;
    if (const auto choice = FuzzySearchDialog::ask(m_db, *target, m_messages, this))
        m_value->setText(choice->code);
}
