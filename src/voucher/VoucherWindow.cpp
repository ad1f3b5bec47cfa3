// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherWindow.h"
#include "ui/NamedWidgets.h"

#include "app/Rights.h"
#include "app/Session.h"
#include "data/Formatting.h"
#include "exchange/NumberTitles.h"
#include "ui/AmountDelegate.h"
#include "ui/ColumnFooterWidget.h"
#include "ui/EntryTableView.h"
#include "ui/LookupDelegate.h"
#include "ui/Messages.h"
#include "voucher/FuzzySearchDialog.h"
#include "voucher/QueryDialog.h"
#include "voucher/VoucherLinesModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A function-local static holds the one print hook that every window shares; it stays empty until
// setPrintHook gives it a callable.
VoucherWindow::PrintHook &printHook() {
    static VoucherWindow::PrintHook hook;
    return hook;
}

} // namespace

// Replaces the hook for all windows at once. printVoucher reads it on each call, but the enabled
// state of 打印 is only reset in updateToolbar, so a window that is already open shows the change
// the next time its date changes.
void VoucherWindow::setPrintHook(PrintHook hook) {
    printHook() = std::move(hook);
}

// The parts are built from top to bottom, and the order matters. buildHeader and buildDetails
// create the labels and boxes that the end of the constructor fills. buildFooter takes m_grid, so
// the grid has to exist before the footer does.
VoucherWindow::VoucherWindow(Session &session, Database &db, Messages &messages,
                             FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages),
      m_exchange(messages, dialogs), m_store(db, session), m_lookup(db) {
    setObjectName(QStringLiteral("凭证"));
    setWindowTitle(QStringLiteral("凭证"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildHeader());

    m_model = new VoucherLinesModel(this);
    m_grid = new EntryTableView(this);
    m_grid->setObjectName(QStringLiteral("高级表格1"));
    m_grid->setModel(m_model);
    // The Marker column belongs to the model but is never shown; the four visible columns are
    // sized by shareColumnWidths.
    m_grid->setColumnHidden(VoucherLinesModel::Marker, true);
    // The widths follow the window (shareColumnWidths); nothing stretches on its own.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // The filter on the viewport is what calls shareColumnWidths on every resize; the same filter
    // catches F3 in the code boxes.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A single AmountDelegate instance serves both the debit and the credit column.
    auto *amounts = new AmountDelegate(this);
    m_grid->setItemDelegateForColumn(VoucherLinesModel::Debit, amounts);
    m_grid->setItemDelegateForColumn(VoucherLinesModel::Credit, amounts);
    auto *accounts = new LookupDelegate(QStringLiteral("查询编辑框"), this);
    // The account delegate is kept so that takeLookupChoice can hold its editor open when the
    // typed text names no account.
    m_accountDelegate = accounts;
    m_grid->setItemDelegateForColumn(VoucherLinesModel::Account, accounts);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildFooter());
    layout->addWidget(buildDetails());
    buildLookupList();
    // These shortcuts use WidgetWithChildrenShortcut, so they fire only while the grid or one of
    // its cell editors has the focus. This is why F6 here and F6 in the detail boxes do not clash.
    auto *insertAction = new QAction(QStringLiteral("插入行"), m_grid);
    insertAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    insertAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(insertAction, &QAction::triggered, this, &VoucherWindow::insertLine);
    auto *deleteAction = new QAction(QStringLiteral("删除行"), m_grid);
    deleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteAction, &QAction::triggered, this, &VoucherWindow::deleteLine);
    auto *detailsAction = new QAction(QStringLiteral("明细项"), m_grid);
    detailsAction->setShortcut(QKeySequence(Qt::Key_F6));
    detailsAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(detailsAction, &QAction::triggered, this, &VoucherWindow::focusDetails);
    m_grid->addActions({insertAction, deleteAction, detailsAction});
    resize(697, 525);

    // Every move to another cell refreshes the totals and the boxes below the grid.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentCellChanged(current); });
    // When the grid asks for a row past the last one (for example, moving down from the bottom
    // line), the model appends an empty line.
    connect(m_grid, &EntryTableView::rowWanted, m_model, &VoucherLinesModel::appendLine);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &VoucherWindow::showGridMenu);
    connect(m_model, &VoucherLinesModel::dataChanged, this, &VoucherWindow::onLinesChanged);
    // The model reports a refused amount with its index; the message shows the row counted from 1,
    // so model row 0 reads as "第1行".
    connect(m_model, &VoucherLinesModel::amountRefused, this,
            [this](const QModelIndex &index, const QString &reason) {
                m_messages.info(QStringLiteral("第%1行: %2").arg(index.row() + 1).arg(reason),
                                QStringLiteral("系统消息"));
            });
    connect(accounts, &LookupDelegate::opened, this, &VoucherWindow::onLookupOpened);
    connect(accounts, &LookupDelegate::stepped, this, &VoucherWindow::stepLookupList);
    connect(accounts, &LookupDelegate::taken, this, &VoucherWindow::takeLookupChoice);
    // Closing any editor of the account column reaches this lambda, but only the editor of the
    // open lookup hides the list.
    connect(accounts, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
        if (editor == m_lookupEditor)
            hideLookup();
    });

    // A new window: the current period, its next number, an empty voucher of this operator.
    m_company->setText(m_session.accountSet.companyName);
    // Dates are limited to the account set's start year, so the month alone, together with the
    // number, picks a voucher (VoucherKey).
    m_date->setDateRange(QDate(m_session.accountSet.startYear, 1, 1),
                         QDate(m_session.accountSet.startYear, 12, 31));
    // The window opens on day 1 of the session's current period; with period 3 this is March 1 of
    // the start year.
    m_date->setDate(QDate(m_session.accountSet.startYear, m_session.currentPeriod, 1));
    // When guard reports that the query failed, the number box is left as it was.
    m_messages.guard(
        [&] { m_number->setText(QString::number(m_store.nextNumber(currentMonth()))); });
    m_maker->setText(m_session.user.name);
    // A new voucher is always editable: it belongs to the operator who opens the window.
    applyEditRight(true);
    updateToolbar();
    showDetailsOf(-1);
    m_grid->setCurrentIndex(m_model->index(0, VoucherLinesModel::Summary));
    m_grid->setFocus();
    // markClean runs last, so the empty voucher counts as unchanged and closing at once asks no
    // question.
    markClean();
}

// The caption is used three ways: as the action's object name, as its key in m_actions, and as the
// text. buildToolbar and updateToolbar later find actions by caption alone. The tooltip carries
// the key in native text, for example "保存凭证 (Ctrl+S)"; an action with no key gets the tip alone.
QAction *VoucherWindow::addAction(const QString &caption, const QString &tip,
                                  const QKeySequence &key) {
    auto *action = new QAction(caption, this);
    action->setObjectName(caption);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(key.isEmpty()
                           ? tip
                           : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                                 QLatin1Char(')'));
    m_actions.insert(caption, action);
    return action;
}

QWidget *VoucherWindow::buildToolbar() {
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(bar);
    toolbar->setObjectName(QStringLiteral("凭证工具条"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char *caption;
        const char *tip;
        QKeySequence key;
    } buttons[] = {
        {"新增", "新增凭证", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"删除", "删除凭证", QKeySequence()},
        {"保存", "保存凭证", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"导出", "导出excel", QKeySequence()},
        {"查询", "高级查询", QKeySequence()},
        {"打印", "当前凭证打印", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"记账", "记账", QKeySequence()},
        {"消记", "取消记账", QKeySequence()},
        {"审核", "审核", QKeySequence()},
        {"消审", "取消审核", QKeySequence()},
    };
    for (const auto &b : buttons) {
        // Besides the toolbar, each action is added to the dialog itself, where its WindowShortcut
        // key is then registered.
        QAction *action = addAction(QString::fromUtf8(b.caption), QString::fromUtf8(b.tip), b.key);
        toolbar->addAction(action);
        QDialog::addAction(action);
    }
    // Each connection finds its action by caption. A caption changed in the table but not here
    // makes m_actions.value return a null pointer.
    connect(m_actions.value(QStringLiteral("新增")), &QAction::triggered, this,
            &VoucherWindow::newVoucher);
    connect(m_actions.value(QStringLiteral("删除")), &QAction::triggered, this,
            &VoucherWindow::deleteVoucher);
    connect(m_actions.value(QStringLiteral("保存")), &QAction::triggered, this,
            &VoucherWindow::saveVoucher);
    connect(m_actions.value(QStringLiteral("导出")), &QAction::triggered, this,
            &VoucherWindow::exportVoucher);
    connect(m_actions.value(QStringLiteral("查询")), &QAction::triggered, this,
            &VoucherWindow::queryVouchers);
    connect(m_actions.value(QStringLiteral("打印")), &QAction::triggered, this,
            &VoucherWindow::printVoucher);
    connect(m_actions.value(QStringLiteral("记账")), &QAction::triggered, this,
            &VoucherWindow::postVoucher);
    connect(m_actions.value(QStringLiteral("消记")), &QAction::triggered, this,
            &VoucherWindow::cancelPosting);
    connect(m_actions.value(QStringLiteral("审核")), &QAction::triggered, this,
            &VoucherWindow::auditVoucher);
    connect(m_actions.value(QStringLiteral("消审")), &QAction::triggered, this,
            &VoucherWindow::cancelAudit);
    row->addWidget(toolbar);
    row->addStretch();

    // The navigation buttons are plain tool buttons with their own shortcuts, not entries in
    // m_actions, so updateToolbar never disables them.
    const struct {
        const char *name;
        const char *text;
        const char *tip;
        QKeySequence key;
        void (VoucherWindow::*slot)();
    } navigation[] = {
        {"首记录按钮", "|◀", "第一张凭证", QKeySequence(Qt::ALT | Qt::Key_Home),
         &VoucherWindow::firstVoucher},
        {"上一记录按钮", "◀", "上一张凭证", QKeySequence(Qt::ALT | Qt::Key_PageUp),
         &VoucherWindow::previousVoucher},
        {"下一记录按钮", "▶", "下一张凭证", QKeySequence(Qt::ALT | Qt::Key_PageDown),
         &VoucherWindow::nextVoucher},
        {"尾记录按钮", "▶|", "最后一张凭证", QKeySequence(Qt::ALT | Qt::Key_End),
         &VoucherWindow::lastVoucher},
    };
    for (const auto &n : navigation) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromUtf8(n.name));
        button->setText(QString::fromUtf8(n.text));
        button->setToolTip(QString::fromUtf8(n.tip) + QStringLiteral(" (") +
                           n.key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        button->setShortcut(n.key);
        // NoFocus keeps the focus in the grid or box where the operator was typing when a button
        // is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, n.slot);
        row->addWidget(button);
    }
    return bar;
}

QWidget *VoucherWindow::buildHeader() {
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    m_company = namedLabel(QStringLiteral("单位透明标签1"), QString(), header);
    QFont bold = m_company->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_company->setFont(bold);
    m_company->setAlignment(Qt::AlignCenter);
    // The company name spans all six columns of the header grid, above the number and date row.
    grid->addWidget(m_company, 0, 0, 1, 6);

    m_number = namedEdit(QStringLiteral("凭证号编辑框"), header);
    // The number box accepts 1 to 999999 only; an empty box still reads as 0 through
    // enteredNumber.
    m_number->setValidator(new QIntValidator(1, 999999, m_number));
    m_number->setMaximumWidth(90);
    m_date = new QDateEdit(header);
    m_date->setObjectName(QStringLiteral("日期框1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_date->setCalendarPopup(true);
    m_condition = namedLabel(QStringLiteral("条件透明标签"), QString(), header);
    m_condition->setWordWrap(true);
    auto *numberCaption = new QLabel(QStringLiteral("凭证号(&H)"), header);
    numberCaption->setBuddy(m_number);
    auto *dateCaption = new QLabel(QStringLiteral("日期(&D)"), header);
    dateCaption->setBuddy(m_date);
    grid->addWidget(numberCaption, 1, 0);
    grid->addWidget(m_number, 1, 1);
    grid->addWidget(dateCaption, 1, 2);
    grid->addWidget(m_date, 1, 3);
    grid->addWidget(m_condition, 1, 4);
    grid->setColumnStretch(4, 1);
    // The enabled toolbar actions depend on whether the date's month is the current period, so
    // every date change re-checks them.
    connect(m_date, &QDateEdit::dateChanged, this, &VoucherWindow::updateToolbar);
    return header;
}

QWidget *VoucherWindow::buildFooter() {
    // The footer follows the grid's columns, which keeps the two totals under the debit and credit
    // columns as their widths change.
    auto *footer = new ColumnFooterWidget(m_grid, this);
    footer->placeAtLeft(namedLabel(QStringLiteral("合透明标签"), QStringLiteral("合计"), footer));
    m_debitTotal = namedLabel(QStringLiteral("合计透明标签1"), QString(), footer);
    m_creditTotal = namedLabel(QStringLiteral("合计透明标签2"), QString(), footer);
    footer->placeUnder(VoucherLinesModel::Debit, m_debitTotal);
    footer->placeUnder(VoucherLinesModel::Credit, m_creditTotal);
    return footer;
}

// Worked numbers, taking amount as 134: whole = 424 + 268 = 692. For a viewport 1000 wide: summary
// 289, account 323, debit 193, and credit = 1000 − 289 − 323 − 193 = 195. For 500: left = 232, so
// summary is 109, account 122, debit 134, credit 135. Credit takes whatever truncation leaves
// over. For 300, left is floored at 160, so summary is 75 and account 84; the columns then overrun
// the viewport and it scrolls.
void VoucherWindow::shareColumnWidths() {
    // 摘要 and 会计科目 start at 200 and 224; each amount column holds the largest amount with
    // its separators. A wider window gives all four their share, a narrower one takes from
    // the texts first.
    const int amount =
        m_grid->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999.99")) + 16;
    const int available = m_grid->viewport()->width();
    const double texts = 200 + 224;
    const double whole = texts + 2 * amount;
    int summary = 0;
    int account = 0;
    int debit = amount;
    if (available >= whole) {
        summary = int(200 * available / whole);
        account = int(224 * available / whole);
        debit = int(amount * available / whole);
    } else {
        const double left = std::max(available - 2.0 * amount, 2 * 80.0);
        summary = int(200 * left / texts);
        account = int(224 * left / texts);
    }
    // Credit is never narrower than one amount, even when the texts have already used up the
    // width.
    const int credit = std::max(amount, available - summary - account - debit);
    m_grid->setColumnWidth(VoucherLinesModel::Summary, summary);
    m_grid->setColumnWidth(VoucherLinesModel::Account, account);
    m_grid->setColumnWidth(VoucherLinesModel::Debit, debit);
    m_grid->setColumnWidth(VoucherLinesModel::Credit, credit);
}

QWidget *VoucherWindow::buildDetails() {
    auto *details = new QWidget(this);
    auto *grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);

    // Alt + the underlined letter, or F6 from the grid, reaches these boxes.
    m_quantityInCaption =
        namedLabel(QStringLiteral("入库透明标签"), QStringLiteral("入库(&I)"), details);
    m_quantityIn = namedEdit(QStringLiteral("入库编辑框"), details);
    m_quantityInCaption->setBuddy(m_quantityIn);
    m_quantityOutCaption =
        namedLabel(QStringLiteral("出库透明标签"), QStringLiteral("出库(&O)"), details);
    m_quantityOut = namedEdit(QStringLiteral("出库编辑框"), details);
    m_quantityOutCaption->setBuddy(m_quantityOut);
    // Quantities accept plain decimals only (standard notation, so no exponent); each text reaches
    // the line trimmed, through writeDetail.
    for (QLineEdit *quantity : {m_quantityIn, m_quantityOut}) {
        auto *validator = new QDoubleValidator(quantity);
        validator->setNotation(QDoubleValidator::StandardNotation);
        quantity->setValidator(validator);
    }
    m_invoiceCaption =
        namedLabel(QStringLiteral("发票透明标签"), QStringLiteral("发票(&F)"), details);
    m_invoice = new QComboBox(details);
    m_invoice->setObjectName(QStringLiteral("发票组合框"));
    m_invoiceCaption->setBuddy(m_invoice);
    // The empty first entry means no invoice mark; showDetailsOf falls back to it for any text the
    // list lacks.
    m_invoice->addItems({QString(), QStringLiteral("有"), QStringLiteral("无")});

    grid->addWidget(m_quantityInCaption, 0, 0);
    grid->addWidget(m_quantityIn, 0, 1);
    grid->addWidget(m_quantityOutCaption, 0, 2);
    grid->addWidget(m_quantityOut, 0, 3);
    grid->addWidget(m_invoiceCaption, 0, 4);
    grid->addWidget(m_invoice, 0, 5);

    const struct {
        LookupTarget target;
        const char *caption;
        const char *captionName;
        const char *editName;
        const char *nameName;
    } fields[] = {
        {LookupTarget::Asset, "资产(&Z)", "资透明标签", "资产编辑框", "资产名称透明标签"},
        {LookupTarget::CashFlow, "流量(&L)", "流透明标签", "流量编辑框", "流量名称透明标签"},
        {LookupTarget::MainProject, "主项目(&M)", "主透明标签", "主项目编辑框",
         "主项目名称透明标签"},
        {LookupTarget::SecondaryProject, "次项目(&N)", "次透明标签", "次项目编辑框",
         "次项目名称透明标签"},
    };
    // The four code fields take two grid rows, each field three columns wide: i=0 sits at row 1,
    // column 0; i=1 at row 1, column 3; i=2 at row 2, column 0; i=3 at row 2, column 3.
    for (int i = 0; i < 4; ++i) {
        CodeField &field = m_codeFields[i];
        field.target = fields[i].target;
        field.caption = namedLabel(QString::fromUtf8(fields[i].captionName),
                                   QString::fromUtf8(fields[i].caption), details);
        field.edit = namedEdit(QString::fromUtf8(fields[i].editName), details);
        field.edit->setToolTip(QStringLiteral("F3模糊搜索"));
        field.name = namedLabel(QString::fromUtf8(fields[i].nameName), QString(), details);
        field.caption->setBuddy(field.edit);
        const int row = 1 + i / 2;
        const int column = (i % 2) * 3;
        grid->addWidget(field.caption, row, column);
        grid->addWidget(field.edit, row, column + 1);
        grid->addWidget(field.name, row, column + 2);
        field.edit->installEventFilter(this);
        // The lambda captures the index, not a reference, and looks the field up in m_codeFields
        // each time it runs.
        connect(field.edit, &QLineEdit::textChanged, this,
                [this, i](const QString &code) { onCodeEdited(m_codeFields[i], code); });
    }
    // Each keystroke in a detail box rewrites the current line at once. writeDetail drops the
    // change while showDetailsOf is filling the boxes.
    connect(m_quantityIn, &QLineEdit::textChanged, this, [this](const QString &text) {
        writeDetail([&](VoucherLine &line) { line.quantityIn = text.trimmed(); });
    });
    connect(m_quantityOut, &QLineEdit::textChanged, this, [this](const QString &text) {
        writeDetail([&](VoucherLine &line) { line.quantityOut = text.trimmed(); });
    });
    connect(m_invoice, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        writeDetail([&](VoucherLine &line) { line.invoice = text; });
    });

    m_attachments = namedEdit(QStringLiteral("附件编辑框"), details);
    // F6 in any of the boxes goes back to the grid.
    auto *gridAction = new QAction(QStringLiteral("返回表格"), details);
    gridAction->setShortcut(QKeySequence(Qt::Key_F6));
    gridAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(gridAction, &QAction::triggered, this, [this] { m_grid->setFocus(); });
    details->addAction(gridAction);
    // Attachments range from 0 to 9999; an empty box saves as 0 through toInt.
    m_attachments->setValidator(new QIntValidator(0, 9999, m_attachments));
    m_attachments->setMaximumWidth(60);
    m_maker = namedLabel(QStringLiteral("制单透明标签"), QString(), details);
    m_poster = namedLabel(QStringLiteral("记账透明标签"), QString(), details);
    m_auditor = namedLabel(QStringLiteral("审核透明标签"), QString(), details);
    auto *signatures = new QHBoxLayout;
    QLabel *attachmentsCaption =
        namedLabel(QStringLiteral("附件透明标签"), QStringLiteral("附件(&J)"), details);
    attachmentsCaption->setBuddy(m_attachments);
    signatures->addWidget(attachmentsCaption);
    signatures->addWidget(m_attachments);
    signatures->addStretch();
    signatures->addWidget(
        namedLabel(QStringLiteral("审透明标签"), QStringLiteral("审核"), details));
    signatures->addWidget(m_auditor);
    signatures->addSpacing(24);
    signatures->addWidget(
        namedLabel(QStringLiteral("记透明标签"), QStringLiteral("记账"), details));
    signatures->addWidget(m_poster);
    signatures->addSpacing(24);
    signatures->addWidget(
        namedLabel(QStringLiteral("制透明标签"), QStringLiteral("制单"), details));
    signatures->addWidget(m_maker);
    signatures->addSpacing(24);
    signatures->addWidget(
        namedLabel(QStringLiteral("单位透明标签"), QStringLiteral("F3模糊搜索"), details));
    // The signature row spans all six columns under the code fields: attachments on the left, then
    // auditor, poster and maker on the right.
    grid->addLayout(signatures, 3, 0, 1, 6);
    // The fields come and go with the current line's account; their places stay, so the grid
    // and its totals do not jump while the operator moves from line to line.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_quantityInCaption, m_quantityIn, m_quantityOutCaption,
                                          m_quantityOut, m_invoiceCaption, m_invoice}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    for (const CodeField &field : m_codeFields) {
        for (QWidget *w : std::initializer_list<QWidget *>{field.caption, field.edit, field.name}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
    return details;
}

void VoucherWindow::buildLookupList() {
    // The list is a child of the window, not of the grid, so it can hang below a cell and over the
    // rows under it; onLookupOpened places it in window coordinates.
    m_lookupList = new QTreeWidget(this);
    m_lookupList->setObjectName(QStringLiteral("查询超级列表框"));
    m_lookupList->setHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    m_lookupList->setRootIsDecorated(false);
    // The search box keeps the focus; the list follows Up and Down typed there.
    m_lookupList->setFocusPolicy(Qt::NoFocus);
    m_lookupList->hide();
    // A double click counts as a step, so takeLookupChoice accepts it even when the box is empty.
    // It then commits the editor and moves on as Enter would.
    connect(m_lookupList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_lookupList->setCurrentItem(item);
        m_lookupStepped = true;
        takeLookupChoice();
        m_grid->commitEditing();
        m_grid->setFocus();
        m_grid->moveToNextCell();
    });
}

int VoucherWindow::currentMonth() const {
    // The year is fixed by the date range, so the month is all a VoucherKey needs from the date.
    return m_date->date().month();
}

int VoucherWindow::enteredNumber() const {
    // Empty or non-numeric text gives 0, which matches no stored voucher.
    return m_number->text().trimmed().toInt();
}

// --- the grid and the line details -------------------------------------------------------------

void VoucherWindow::onCurrentCellChanged(const QModelIndex &current) {
    // An invalid index arrives, for example, when the model is cleared.
    if (!current.isValid())
        return;
    // Moving into the account cell of a new line repeats the summary of the line above.
    if (current.column() == VoucherLinesModel::Account && current.row() > 0 &&
        m_model->isEditable() && m_model->line(current.row()).summary.isEmpty()) {
        const QString above = m_model->line(current.row() - 1).summary;
        if (!above.isEmpty())
            m_model->setData(m_model->index(current.row(), VoucherLinesModel::Summary), above,
                             Qt::EditRole);
    }
    refreshTotals();
    showDetailsOf(current.row());
}

// The totals are recomputed on any change. A typed quantity or code also raises dataChanged
// through updateLine, but leaves the account as it was, so the boxes are not refilled and the box
// being typed in keeps its text and cursor.
void VoucherWindow::onLinesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) {
    refreshTotals();
    // The boxes under the grid follow the current line's account wherever it changed.
    const int row = m_grid->currentIndex().row();
    if (row >= topLeft.row() && row <= bottomRight.row() &&
        m_model->line(row).accountCode != m_detailsAccount)
        showDetailsOf(row);
}

void VoucherWindow::refreshTotals() {
    m_debitTotal->setText(formatting::amountCellText(m_model->debitTotal()));
    m_creditTotal->setText(formatting::amountCellText(m_model->creditTotal()));
}

// Row −1, or any row past the end, shows an empty line with every optional box hidden, because the
// flags stay nullopt.
void VoucherWindow::showDetailsOf(int row) {
    m_detailsAccount =
        row >= 0 && row < m_model->rowCount() ? m_model->line(row).accountCode : QString();
    std::optional<AccountFlags> flags;
    if (row >= 0 && row < m_model->rowCount())
        m_messages.guard(
            [&] { flags = m_lookup.account(m_model->line(row).accountCode.trimmed()); });
    const bool quantity = flags && flags->quantity;
    const bool invoice = flags && flags->invoice;
    for (QWidget *w : std::initializer_list<QWidget *>{m_quantityInCaption, m_quantityIn,
                                                       m_quantityOutCaption, m_quantityOut})
        w->setVisible(quantity);
    m_invoiceCaption->setVisible(invoice);
    m_invoice->setVisible(invoice);
    const bool shown[] = {flags && flags->asset, flags && flags->cashFlow,
                          flags && flags->mainProject, flags && flags->secondaryProject};
    for (int i = 0; i < 4; ++i) {
        m_codeFields[i].caption->setVisible(shown[i]);
        m_codeFields[i].edit->setVisible(shown[i]);
        m_codeFields[i].name->setVisible(shown[i]);
    }

    // setText on the boxes fires their textChanged signals. The flag makes writeDetail and
    // onCodeEdited ignore them, so filling the boxes does not write the line back into itself.
    m_fillingDetails = true;
    const VoucherLine line =
        row >= 0 && row < m_model->rowCount() ? m_model->line(row) : VoucherLine{};
    m_quantityIn->setText(line.quantityIn);
    m_quantityOut->setText(line.quantityOut);
    // findText returns −1 for a text not in the list; max maps it to index 0, the empty entry.
    m_invoice->setCurrentIndex(std::max(0, m_invoice->findText(line.invoice)));
    const QString codes[] = {line.assetCode, line.cashFlowCode, line.mainProjectCode,
                             line.secondaryProjectCode};
    const QString names[] = {line.assetName, line.cashFlowName, line.mainProjectName,
                             line.secondaryProjectName};
    for (int i = 0; i < 4; ++i) {
        m_codeFields[i].edit->setText(codes[i]);
        m_codeFields[i].name->setText(names[i]);
    }
    m_fillingDetails = false;
}

// The line is copied, changed and handed back whole through updateLine. Nothing is written while
// the boxes are being filled, when no cell is current, or when the voucher may not be edited.
void VoucherWindow::writeDetail(const std::function<void(VoucherLine &)> &change) {
    const int row = m_grid->currentIndex().row();
    if (m_fillingDetails || row < 0 || !m_model->isEditable())
        return;
    VoucherLine line = m_model->line(row);
    change(line);
    m_model->updateLine(row, line);
}

// Each keystroke looks the code up again, so the name beside the box follows the code as it is
// typed.
void VoucherWindow::onCodeEdited(CodeField &field, const QString &typed) {
    if (m_fillingDetails)
        return;
    const QString code = typed.trimmed();
    QString name;
    m_messages.guard([&] { name = m_lookup.nameOf(field.target, code); });
    field.name->setText(name);
    // Both code and name go into the line, and the account's shown text is rebuilt, because it may
    // include one of these names.
    writeDetail([&](VoucherLine &line) {
        switch (field.target) {
        case LookupTarget::Asset:
            line.assetCode = code;
            line.assetName = name;
            break;
        case LookupTarget::CashFlow:
            line.cashFlowCode = code;
            line.cashFlowName = name;
            break;
        case LookupTarget::MainProject:
            line.mainProjectCode = code;
            line.mainProjectName = name;
            break;
        case LookupTarget::SecondaryProject:
            line.secondaryProjectCode = code;
            line.secondaryProjectName = name;
            break;
        case LookupTarget::Account:
            break;
        }
        updateAccountDisplay(line);
    });
}

// voucherDisplay chooses which detail name follows the account's name. With display "流量名称",
// account name "银行存款" and cash-flow name "收款", the text is "银行存款-收款". An empty display gives the
// name alone. A display outside the four gives the name and a bare "-". An unknown account leaves
// the line as it was.
void VoucherWindow::updateAccountDisplay(VoucherLine &line) {
    std::optional<AccountFlags> flags;
    m_messages.guard([&] { flags = m_lookup.account(line.accountCode); });
    if (!flags)
        return;
    const QString &display = flags->voucherDisplay;
    const QString detail = display == QStringLiteral("资产名称")     ? line.assetName
                           : display == QStringLiteral("流量名称")   ? line.cashFlowName
                           : display == QStringLiteral("主项目名称") ? line.mainProjectName
                           : display == QStringLiteral("次项目名称") ? line.secondaryProjectName
                                                                     : QString();
    line.accountDisplay = display.isEmpty() ? flags->name : flags->name + QLatin1Char('-') + detail;
}

// A disabled box belongs to a voucher the operator may not edit, so no search opens. The chosen
// code goes through setText, and onCodeEdited stores it in the line.
void VoucherWindow::openFuzzySearch(CodeField &field) {
    if (!field.edit->isEnabled())
        return;
    if (const auto choice = FuzzySearchDialog::ask(m_db, field.target, m_messages, this))
        field.edit->setText(choice->code);
}

void VoucherWindow::focusDetails() {
    m_grid->commitEditing(); // what is typed in the cell belongs to the line first
    hideLookup();
    // The boxes are tried in their screen order; boxes hidden for the current account, or
    // disabled, are skipped, and the first one left gets the focus.
    QList<QWidget *> boxes{m_quantityIn, m_quantityOut, m_invoice};
    for (CodeField &field : m_codeFields)
        boxes << field.edit;
    boxes << m_attachments;
    for (QWidget *box : boxes) {
        if (!box->isHidden() && box->isEnabled()) {
            box->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

bool VoucherWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        shareColumnWidths();
    // F3 in a code box opens the fuzzy search and is consumed there. In any other widget the key
    // passes on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        for (CodeField &field : m_codeFields) {
            if (watched == field.edit) {
                openFuzzySearch(field);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the in-place account lookup ---------------------------------------------------------------

VoucherWindow::~VoucherWindow() {
    // The children outlive this part of the window: an editor committing its text on the way
    // out, or a delegate closing it, must not call into a window being taken apart.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Each opening of the account editor re-aims the lookup at that editor and row. A step made in an
// earlier opening no longer counts.
void VoucherWindow::onLookupOpened(QLineEdit *editor, const QModelIndex &index) {
    m_lookupEditor = editor;
    m_lookupRow = index.row();
    m_lookupStepped = false;
    // Every edit of the box refills the list from the typed fragment.
    connect(editor, &QLineEdit::textChanged, this, &VoucherWindow::fillLookupList);
    // Editors are deleted later; by then the lookup may be open on another cell. A widget
    // tells of its end before pointers to it clear, so the opening is what is compared.
    const int opening = ++m_lookupOpenings;
    connect(editor, &QObject::destroyed, this, [this, opening] {
        if (opening == m_lookupOpenings)
            hideLookup();
    });
    // The list hangs one pixel below the cell's bottom-left corner, is at least 320 wide and is
    // 200 high.
    const QRect cell = m_grid->visualRect(index);
    const QPoint below = m_grid->viewport()->mapTo(this, cell.bottomLeft());
    m_lookupList->setGeometry(below.x(), below.y() + 1, std::max(cell.width(), 320), 200);
    // The empty fragment lists the accounts and selects the line's own account, when the list
    // holds it.
    fillLookupList(QString());
    m_lookupList->show();
    m_lookupList->raise();
}

void VoucherWindow::fillLookupList(const QString &fragment) {
    m_lookupList->clear();
    m_messages.guard([&] {
        for (const CodeAndName &row : m_lookup.search(LookupTarget::Account, fragment.trimmed()))
            new QTreeWidgetItem(m_lookupList, {row.code, row.name});
    });
    // A new text resets the choice to its first match; only a later Up or Down makes it a step
    // again.
    m_lookupStepped = false;
    if (m_lookupList->topLevelItemCount() == 0)
        return;
    // An empty box shows the line's own account; a typed text its first match.
    QTreeWidgetItem *current = m_lookupList->topLevelItem(0);
    if (fragment.trimmed().isEmpty() && m_lookupRow >= 0 && m_lookupRow < m_model->rowCount()) {
        const QString own = m_model->line(m_lookupRow).accountCode;
        const QList<QTreeWidgetItem *> found =
            own.isEmpty() ? QList<QTreeWidgetItem *>()
                          : m_lookupList->findItems(own, Qt::MatchExactly, 0);
        if (!found.isEmpty())
            current = found.first();
    }
    m_lookupList->setCurrentItem(current);
    m_lookupList->scrollToItem(current, QAbstractItemView::PositionAtTop);
}

bool VoucherWindow::lookupIsUntouched() const {
    // Having no open lookup editor counts as untouched as well.
    return !m_lookupEditor || m_lookupEditor->text().trimmed().isEmpty();
}

// Nothing happens outside an open lookup, where m_lookupRow is −1 after hideLookup.
void VoucherWindow::stepLookupList(int delta) {
    if (m_lookupRow < 0 || m_lookupRow >= m_model->rowCount())
        return;
    if (lookupIsUntouched() && !m_model->line(m_lookupRow).accountCode.isEmpty()) {
        // Nothing typed on a line that has its account: Up and Down move in the grid, as they
        // do outside the lookup, and the account stays.
        const int column = m_grid->currentIndex().column();
        const int row = m_lookupRow + delta;
        // Cancelling rather than committing leaves the line's account untouched.
        m_grid->cancelEditing();
        hideLookup();
        // Down from the last line appends an empty one, as the grid does outside the lookup; Up
        // from the first line finds no row and stays put.
        if (row >= m_model->rowCount())
            m_model->appendLine();
        if (row >= 0 && row < m_model->rowCount())
            m_grid->setCurrentIndex(m_model->index(row, column));
        return;
    }
    const int count = m_lookupList->topLevelItemCount();
    if (count == 0)
        return;
    const int current = m_lookupList->indexOfTopLevelItem(m_lookupList->currentItem());
    // The step stops at the ends: with 5 items and item 4 current, +1 clamps to 4 and changes
    // nothing, so the stepped mark stays as it was.
    const int next = std::clamp(current + delta, 0, count - 1);
    if (next == current)
        return;
    m_lookupStepped = true;
    m_lookupList->setCurrentItem(m_lookupList->topLevelItem(next));
}

void VoucherWindow::takeLookupChoice() {
    QTreeWidgetItem *item = m_lookupList->currentItem();
    // Choices arriving after hideLookup, or for a row that has since gone, are dropped.
    if (!m_lookupEditor || m_lookupRow < 0 || m_lookupRow >= m_model->rowCount())
        return;
    if (!item) {
        // A text that matches no account stays in the box to be corrected; said at once, not
        // first at saving as a line without its account.
        if (!lookupIsUntouched()) {
            m_accountDelegate->keepOpen();
            m_lookupEditor->selectAll();
            QToolTip::showText(m_lookupEditor->mapToGlobal(QPoint(0, m_lookupEditor->height())),
                               QStringLiteral("没有科目 %1").arg(m_lookupEditor->text().trimmed()),
                               m_lookupEditor);
        }
        return;
    }
    // A choice is a typed text or a step to another account of the list; Enter or Tab in an
    // untouched box keeps the account the line has.
    if (lookupIsUntouched() && !m_lookupStepped)
        return;
    VoucherLine line = m_model->line(m_lookupRow);
    // Code and name come from the list's two columns, so the line carries the name as it was
    // listed.
    line.accountCode = item->text(0);
    line.accountName = item->text(1);
    // The item field hides with an account that takes none; a code left in it would be stored
    // unseen, and the save refuses it.
    std::optional<AccountFlags> flags;
    m_messages.guard([&] { flags = m_lookup.account(line.accountCode); });
    if (!flags || !flags->cashFlow)
        line.cashFlowCode.clear();
    updateAccountDisplay(line);
    m_model->updateLine(m_lookupRow, line);
    // The new account may show or hide detail boxes, so they are rebuilt for this row.
    showDetailsOf(m_lookupRow);
}

void VoucherWindow::hideLookup() {
    m_lookupList->hide();
    m_lookupList->clear();
    // Resetting the row makes stepLookupList and takeLookupChoice return at once until the next
    // opening.
    m_lookupRow = -1;
    m_lookupStepped = false;
}

// --- loading, edit rights, toolbar --------------------------------------------------------------

bool VoucherWindow::mayEditVoucher(const Voucher &voucher) const {
    // The state comes from the voucher as loaded: it counts as audited when it has an auditor's
    // name, and its posted flag is its own.
    rights::VoucherState state;
    state.makerName = voucher.makerName;
    state.posted = voucher.isPosted();
    state.audited = !voucher.auditorName.isEmpty();
    return rights::decide(m_session.user, rights::Action::ChangeVoucher, state).allowed();
}

// The model's flag governs the grid cells and writeDetail; the detail boxes follow the same right,
// so a read-only voucher accepts no typing anywhere.
void VoucherWindow::applyEditRight(bool editable) {
    m_model->setEditable(editable);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_quantityIn, m_quantityOut, m_invoice, m_attachments})
        w->setEnabled(editable);
    for (CodeField &field : m_codeFields)
        field.edit->setEnabled(editable);
}

void VoucherWindow::updateToolbar() {
    // Only the current period may be changed. With period 3 and a date in February, 新增, 删除, 保存 and
    // the four mark actions are all disabled, while 查询 and 导出 stay enabled.
    const bool inPeriod = currentMonth() == m_session.currentPeriod;
    const auto may = [&](rights::Action action) {
        // The rights checked here are the operator's alone. Each voucher's own maker and marks are
        // weighed later, by the store and by VoucherMarks.
        return inPeriod && rights::decide(m_session.user, action).allowed();
    };
    for (const char *caption : {"新增", "删除", "保存"})
        m_actions.value(QString::fromUtf8(caption))->setEnabled(inPeriod);
    m_actions.value(QStringLiteral("记账"))->setEnabled(may(rights::Action::Post));
    m_actions.value(QStringLiteral("消记"))->setEnabled(may(rights::Action::CancelPosting));
    m_actions.value(QStringLiteral("审核"))->setEnabled(may(rights::Action::Audit));
    m_actions.value(QStringLiteral("消审"))->setEnabled(may(rights::Action::CancelAudit));
    m_actions.value(QStringLiteral("查询"))->setEnabled(true);
    // Exporting only reads the grid: any voucher shown may be exported.
    m_actions.value(QStringLiteral("导出"))->setEnabled(true);
    // 打印 is offered only once a print hook has been set.
    m_actions.value(QStringLiteral("打印"))->setEnabled(static_cast<bool>(printHook()));
}

void VoucherWindow::printVoucher() {
    if (printHook())
        printHook()(m_db, m_session, m_messages, {enteredNumber(), currentMonth()}, this);
}

void VoucherWindow::exportVoucher() {
    m_grid->commitEditing(); // an open cell editor hands its text to the grid first
    hideLookup();
    Sheet sheet;
    sheet.title = QStringLiteral("凭证") + formatting::formatDate(m_date->date());
    QStringList header;
    // The loop runs from Summary to Credit, so it assumes these are contiguous in the model's
    // column order. Every model row is exported, blank ones included.
    for (int column = VoucherLinesModel::Summary; column <= VoucherLinesModel::Credit; ++column)
        header << m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    sheet.addRow(header);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        for (int column = VoucherLinesModel::Summary; column <= VoucherLinesModel::Credit; ++column)
            cells << m_model->index(row, column).data(Qt::DisplayRole).toString();
        sheet.addRow(cells);
    }
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

// Each row's height depends on its summary and account texts, which wrap in the grid.
void VoucherWindow::adjustRowHeights() {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const VoucherLine &line = m_model->line(row);
        m_grid->setRowHeight(row, voucherRowHeight(line.summary, line.accountDisplay));
    }
}

void VoucherWindow::loadVoucher(const VoucherKey &key) {
    std::optional<Voucher> voucher;
    // When the load fails, the window keeps everything it showed before.
    if (!m_messages.guard([&] { voucher = m_store.load(key); }))
        return;
    m_model->clear();
    m_debitTotal->clear();
    m_creditTotal->clear();
    // The stored state is replaced on every load. A later change then replaces only lines still in
    // the state they were loaded in.
    m_shownState.clear();
    // With no voucher under the key, the grid is emptied while the number and date boxes keep what
    // was typed.
    if (!voucher) {
        showDetailsOf(-1);
        markClean();
        return;
    }
    m_shownState = voucher->storedState;
    m_model->setLines(voucher->lines);
    m_number->setText(QString::number(voucher->number));
    m_date->setDate(voucher->date);
    m_attachments->setText(QString::number(voucher->attachments));
    m_maker->setText(voucher->makerName);
    m_poster->setText(voucher->posterName);
    m_auditor->setText(voucher->auditorName);
    // The edit right follows the voucher's maker and marks, so another maker's voucher, or a
    // posted or audited one, opens read-only for an operator without that right.
    applyEditRight(mayEditVoucher(*voucher));
    refreshTotals();
    adjustRowHeights();
    // saveVoucher compares this key with the boxes to tell whether a save replaces the shown
    // voucher or stores a new one.
    m_shown = key;
    m_grid->setCurrentIndex(m_model->index(0, VoucherLinesModel::Summary));
    showDetailsOf(0);
    // Marking clean last makes the loaded lines the baseline for the close question.
    markClean();
}

void VoucherWindow::clearVoucher() {
    m_model->clear();
    adjustRowHeights();
    m_debitTotal->clear();
    m_creditTotal->clear();
    m_attachments->clear();
    // With no shown key, the next save stores a new voucher. The number box is left for the caller
    // to set.
    m_shown.reset();
    m_grid->setCurrentIndex(m_model->index(0, VoucherLinesModel::Summary));
    showDetailsOf(0);
    markClean();
}

std::vector<VoucherLine> VoucherWindow::typedLines() const {
    std::vector<VoucherLine> used;
    for (const VoucherLine &line : m_model->lines()) {
        // Blank rows are left out, so lines appended by moving about the grid never count as
        // unsaved input.
        if (line.isUsed())
            used.push_back(line);
    }
    return used;
}

void VoucherWindow::markClean() {
    m_cleanLines = typedLines();
    // This snapshot is what hasUnsavedInput compares against: the used lines and the trimmed
    // attachments count.
    m_cleanAttachments = m_attachments->text().trimmed();
}

bool VoucherWindow::hasUnsavedInput() {
    // An open cell editor commits first, so text still in it counts as input.
    m_grid->commitEditing();
    return typedLines() != m_cleanLines || m_attachments->text().trimmed() != m_cleanAttachments;
}

// Esc and the close button both come here. The question is asked only when something differs from
// the last clean snapshot.
void VoucherWindow::reject() {
    if (hasUnsavedInput() &&
        !m_messages.question(QStringLiteral("凭证还没有保存,关闭窗口将放弃录入的内容,确定关闭吗?"),
                             QStringLiteral("注意")))
        return;
    QDialog::reject();
}

void VoucherWindow::showVoucher(const QDate &date, int number) {
    // Setting the date first moves the month, and with it the toolbar's period check, before the
    // load.
    m_date->setDate(date);
    m_number->setText(QString::number(number));
    loadVoucher({number, date.month()});
}

void VoucherWindow::prefillLines(std::vector<VoucherLine> lines) {
    // Missing account and asset names are looked up. The account's shown text falls back to the
    // account name.
    for (VoucherLine &line : lines) {
        m_messages.guard([&] {
            if (line.accountName.isEmpty()) {
                if (const auto account = m_lookup.account(line.accountCode))
                    line.accountName = account->name;
            }
            if (line.assetName.isEmpty())
                line.assetName = m_lookup.nameOf(LookupTarget::Asset, line.assetCode);
        });
        if (line.accountDisplay.isEmpty())
            line.accountDisplay = line.accountName;
    }
    // The clean snapshot is not taken here, so prefilled lines count as unsaved until they are
    // saved.
    m_model->setLines(std::move(lines));
    adjustRowHeights();
    refreshTotals();
    showDetailsOf(0);
}

// --- toolbar actions ---------------------------------------------------------------------------

void VoucherWindow::newVoucher() {
    // A new voucher ends any query browsing; the navigation buttons go back to numbers within the
    // month.
    m_condition->clear();
    m_matches.clear();
    m_matchIndex = -1;
    clearVoucher();
    // The number comes from the store for the date's month. When the query fails, the box keeps
    // its old number.
    m_messages.guard(
        [&] { m_number->setText(QString::number(m_store.nextNumber(currentMonth()))); });
    m_maker->setText(m_session.user.name);
    m_poster->clear();
    m_auditor->clear();
    applyEditRight(true);
    m_grid->setFocus();
}

void VoucherWindow::saveVoucher() {
    m_grid->commitEditing();
    hideLookup();
    const int number = enteredNumber();
    // This is a change only when the boxes still name the shown voucher. Typing another number or
    // moving the date to another month makes the save a new voucher instead, refused as
    // DuplicateNumber when that number is taken.
    const bool change = m_shown && m_shown->number == number && m_shown->month == currentMonth();
    if (change) {
        // A change that would be refused is refused before the operator is asked to confirm it.
        VoucherStore::SaveResult refused = VoucherStore::SaveResult::Saved;
        if (!m_messages.guard([&] { refused = m_store.refusalToChange(*m_shown); }))
            return;
        if (refused != VoucherStore::SaveResult::Saved) {
            m_messages.info(VoucherStore::message(refused), QStringLiteral("系统消息"));
            return;
        }
        if (!m_messages.question(QStringLiteral("真的要修改凭证么"), QStringLiteral("注意")))
            return;
    }
    refreshTotals();

    Voucher voucher;
    voucher.number = number;
    voucher.date = m_date->date();
    voucher.attachments = m_attachments->text().trimmed().toInt();
    // All the model's lines go to the store, blank ones included; its validation decides what is
    // refused.
    voucher.lines = m_model->lines();
    if (change)
        voucher.storedState = m_shownState;
    VoucherStore::SaveOutcome outcome;
    if (!m_messages.guard(
            [&] { outcome = m_store.save(voucher, change ? m_shown : std::nullopt); }))
        return;
    // A taken number is the one refusal shown as a warning rather than as information.
    if (outcome.result == VoucherStore::SaveResult::DuplicateNumber) {
        m_messages.warning(VoucherStore::message(outcome.result), QStringLiteral("系统消息"));
        return;
    }
    if (outcome.result != VoucherStore::SaveResult::Saved) {
        m_messages.info(VoucherStore::message(outcome.result), QStringLiteral("系统消息"));
        if (outcome.line >= 0)
            m_grid->setCurrentIndex(m_model->index(outcome.line, VoucherLinesModel::Summary));
        return;
    }
    if (change) {
        m_messages.info(QStringLiteral("更新信息成功"), QStringLiteral("系统消息"));
        // Reloading shows the stored voucher with its now empty marks and takes a new clean
        // snapshot and state.
        loadVoucher(voucher.key());
        return;
    }
    clearVoucher();
    // The next number is the saved one + 1 and is not asked of the store: after saving 7 the box
    // shows 8, even if 8 already exists.
    m_number->setText(QString::number(number + 1));
    m_maker->setText(m_session.user.name);
    m_poster->clear();
    m_auditor->clear();
    applyEditRight(true);
    m_grid->setFocus();
}

void VoucherWindow::deleteVoucher() {
    // The key comes from the boxes, not from the shown voucher, so whatever number is typed is the
    // one deleted.
    const VoucherKey key{enteredNumber(), currentMonth()};
    // A deletion that would be refused is refused before the operator is asked to confirm it.
    VoucherStore::RemoveResult refused = VoucherStore::RemoveResult::NotFound;
    if (!m_messages.guard([&] { refused = m_store.refusalToRemove(key); }))
        return;
    if (refused != VoucherStore::RemoveResult::Removed) {
        m_messages.info(VoucherStore::message(refused), QStringLiteral("系统消息"));
        return;
    }
    if (!m_messages.question(QStringLiteral("删除凭证将不能恢愎,请慎重"), QStringLiteral("注意")))
        return;
    VoucherStore::RemoveResult removed = VoucherStore::RemoveResult::NotFound;
    if (!m_messages.guard([&] { removed = m_store.remove(key); }))
        return;
    // The store's message is shown for every result, the success included.
    m_messages.info(VoucherStore::message(removed), QStringLiteral("系统消息"));
    if (removed != VoucherStore::RemoveResult::Removed)
        return;
    clearVoucher();
    std::optional<int> previous;
    // After a deletion, the window moves to the nearest lower number of the month. When there is
    // none, it stays empty, and the number box still holds the deleted number.
    m_messages.guard([&] { previous = m_store.previousNumber(key.number, key.month); });
    if (previous) {
        m_number->setText(QString::number(*previous));
        loadVoucher({*previous, key.month});
    }
}

void VoucherWindow::firstVoucher() {
    // While a query has matches, the four navigation buttons move within the matches instead of
    // through the month's numbers.
    if (!m_matches.empty()) {
        showMatch(0);
        return;
    }
    std::optional<int> number;
    m_messages.guard([&] { number = m_store.firstNumber(currentMonth()); });
    if (number)
        loadVoucher({*number, currentMonth()});
}

void VoucherWindow::lastVoucher() {
    if (!m_matches.empty()) {
        showMatch(int(m_matches.size()) - 1);
        return;
    }
    std::optional<int> number;
    m_messages.guard([&] { number = m_store.lastNumber(currentMonth()); });
    if (number)
        loadVoucher({*number, currentMonth()});
}

void VoucherWindow::previousVoucher() {
    if (!m_matches.empty()) {
        if (m_matchIndex > 0)
            showMatch(m_matchIndex - 1);
        return;
    }
    std::optional<int> number;
    // The step starts from the typed number, and gaps are skipped: with vouchers 1, 2 and 5, both
    // 5 and a typed 4 step back to 2.
    m_messages.guard([&] { number = m_store.previousNumber(enteredNumber(), currentMonth()); });
    if (number)
        loadVoucher({*number, currentMonth()});
}

void VoucherWindow::nextVoucher() {
    if (!m_matches.empty()) {
        // At the last match, the button does nothing.
        if (m_matchIndex + 1 < int(m_matches.size()))
            showMatch(m_matchIndex + 1);
        return;
    }
    std::optional<int> number;
    // With vouchers 1, 2 and 5 and 2 typed, the next voucher loaded is 5; past the last number,
    // nothing loads.
    m_messages.guard([&] { number = m_store.followingNumber(enteredNumber(), currentMonth()); });
    if (number)
        loadVoucher({*number, currentMonth()});
}

void VoucherWindow::showMatch(int index) {
    if (index < 0 || index >= int(m_matches.size()))
        return;
    m_matchIndex = index;
    const VoucherStore::Match &match = m_matches[index];
    // A match may lie in another month. Setting its date moves the window there, and the toolbar
    // follows that month.
    showVoucher(match.date, match.number);
}

void VoucherWindow::queryVouchers() {
    const auto conditions =
        QueryDialog::ask(m_db, m_session, m_messages, QueryConditions::voucherFields(), this);
    // A dialog closed without a query keeps the earlier matches and condition text.
    if (!conditions)
        return; // closed without "查询": the filter stays as it was
    m_matches.clear();
    m_matchIndex = -1;
    if (conditions->isEmpty())
        return; // browse by number again
    m_condition->setText(QStringLiteral("查询条件：") + conditions->text());
    const QueryConditions::Sql sql = conditions->sql();
    // When the query fails, the matches stay empty and navigation goes back to numbers.
    if (!m_messages.guard([&] { m_matches = m_store.matching(sql.text, sql.values); }))
        return;
    if (m_matches.empty()) {
        m_messages.info(QStringLiteral("没有符合查询条件的凭证"), QStringLiteral("系统消息"));
        return;
    }
    // The first match is shown at once; the buttons then walk the list in date and number order.
    showMatch(0);
}

// --- posting and audit -------------------------------------------------------------------------

void VoucherWindow::changeMark(VoucherMarks::Result (VoucherMarks::*change)(const VoucherKey &)) {
    // The mark is changed on the voucher named by the boxes. A VoucherMarks is built for each call
    // and the chosen member is invoked on it.
    const VoucherKey key{enteredNumber(), currentMonth()};
    VoucherMarks::Result result = VoucherMarks::Result::Unchanged;
    if (!m_messages.guard([&] { result = (VoucherMarks(m_db, m_session).*change)(key); }))
        return;
    if (result == VoucherMarks::Result::Done) {
        loadVoucher(key); // shows the names of the marks and the edit right they leave
        return;
    }
    const QString text = VoucherMarks::message(result);
    // Some results carry no text, and those show no message.
    if (!text.isEmpty())
        m_messages.info(text, QStringLiteral("系统消息"));
}

void VoucherWindow::postVoucher() {
    // The four mark actions differ only in the VoucherMarks member that changeMark calls.
    changeMark(&VoucherMarks::post);
}

void VoucherWindow::cancelPosting() {
    changeMark(&VoucherMarks::cancelPosting);
}

void VoucherWindow::auditVoucher() {
    changeMark(&VoucherMarks::audit);
}

void VoucherWindow::cancelAudit() {
    changeMark(&VoucherMarks::cancelAudit);
}

// --- line insert and delete --------------------------------------------------------------------

void VoucherWindow::insertLine() {
    if (!m_model->isEditable())
        return;
    // With no current cell the line goes in at the top; otherwise it goes above the current line.
    const int row = std::max(0, m_grid->currentIndex().row());
    m_model->insertRows(row, 1);
    // Rows below the insertion point shift down one place, so every row's height is set again.
    adjustRowHeights();
}

void VoucherWindow::deleteLine() {
    const int row = m_grid->currentIndex().row();
    if (!m_model->isEditable() || row < 0)
        return;
    m_model->removeRows(row, 1);
    adjustRowHeights();
    refreshTotals();
    // After the removal, the details follow whichever row the grid has made current, which may be
    // none.
    showDetailsOf(m_grid->currentIndex().row());
}

void VoucherWindow::showGridMenu(const QPoint &position) {
    // The menu lives on the stack, and exec blocks until a choice is made or the menu is
    // dismissed; the chosen action is matched by pointer.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("文件"));
    QAction *insert = menu.addAction(QStringLiteral("插入行"));
    insert->setObjectName(QStringLiteral("插入行"));
    QAction *remove = menu.addAction(QStringLiteral("删除行"));
    remove->setObjectName(QStringLiteral("删除行"));
    // For a read-only voucher, both entries appear but are disabled.
    insert->setEnabled(m_model->isEditable());
    remove->setEnabled(m_model->isEditable());
    QAction *chosen = menu.exec(m_grid->viewport()->mapToGlobal(position));
    if (chosen == insert)
        insertLine();
    else if (chosen == remove)
        deleteLine();
}

#include "moc_VoucherWindow.cpp"
