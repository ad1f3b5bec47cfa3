// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CarryForwardWindow.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "periodend/CarryForward.h"
#include "ui/EntryTableView.h"
#include "ui/Messages.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The Marker column is hidden and holds an empty item; saveTemplate never reads it.
enum Column { Marker = 0, Summary = 1, Account = 2, Debit = 3, Credit = 4 };
}

CarryForwardWindow::CarryForwardWindow(Database &db, const Session &session, Messages &messages,
                                       QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_date(new QDateEdit(this)), m_model(new QStandardItemModel(0, 5, this)),
      m_grid(new EntryTableView(this)) {
    setObjectName(QStringLiteral("结转"));
    setWindowTitle(QStringLiteral("结转"));
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("工具条1"));
    QAction *save = toolbar->addAction(QStringLiteral("保存模版"));
    save->setObjectName(QStringLiteral("保存模版"));
    save->setToolTip(QStringLiteral("保存模版"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *generate = toolbar->addAction(QStringLiteral("生成凭证"));
    generate->setObjectName(QStringLiteral("生成凭证"));
    generate->setToolTip(QStringLiteral("生成凭证"));
    generate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    auto *closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("关闭按钮"));
    closeButton->setText(QStringLiteral("×"));
    closeButton->setToolTip(QStringLiteral("关闭"));

    m_date->setObjectName(QStringLiteral("日期框1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_date->setCalendarPopup(true);
    // Today only supplies the day: loadTemplate moves the date into the current period.
    m_date->setDate(Clock::today());

    m_grid->setObjectName(QStringLiteral("高级表格1"));
    m_grid->setModel(m_model);
    m_model->setHorizontalHeaderLabels({QString(), QStringLiteral("凭证摘要"),
                                        QStringLiteral("科目编码"), QStringLiteral("借方"),
                                        QStringLiteral("贷方")});
    m_grid->setColumnHidden(Marker, true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(Summary, 140);
    m_grid->setColumnWidth(Debit, 160);
    // The filter lets Up on the last line remove it; see eventFilter.
    m_grid->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(toolbar);
    top->addWidget(m_date);
    top->addStretch();
    top->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(640, 360);

    connect(save, &QAction::triggered, this, &CarryForwardWindow::saveTemplate);
    connect(generate, &QAction::triggered, this, &CarryForwardWindow::generateVoucher);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    // When the grid asks for another row, an empty five-cell line is appended.
    connect(m_grid, &EntryTableView::rowWanted, this, &CarryForwardWindow::appendEmptyLine);
    // Runs after m_date is set, so the shown date is already moved into the current period.
    loadTemplate();
}

void CarryForwardWindow::loadTemplate() {
    // The voucher always falls in the current period; only the day is the operator's.
    const QDate shown = m_date->date();
    CarryForward carry(m_db, m_session);
    // Keeps the day and moves it into the current period. Example: a shown 31 May with February as
    // current period gives the last day of February. An invalid date uses day 1.
    m_date->setDate(carry.voucherDate(shown.isValid() ? shown.day() : 1));
    // Cleared first, so reloading after a save or a generation does not duplicate rows.
    m_model->setRowCount(0);
    m_messages.guard([&] {
        // Each saved line fills the four visible columns; the marker cell stays empty.
        for (const CarryForwardLine &line : carry.load()) {
            QList<QStandardItem *> items{
                new QStandardItem, new QStandardItem(line.summary), new QStandardItem(line.account),
                new QStandardItem(line.debitFormula), new QStandardItem(line.creditFormula)};
            m_model->appendRow(items);
        }
    });
    // The grid always keeps at least one line to type into.
    if (m_model->rowCount() == 0)
        appendEmptyLine();
}

void CarryForwardWindow::appendEmptyLine() {
    QList<QStandardItem *> items;
    for (int c = 0; c < 5; ++c)
        items << new QStandardItem;
    m_model->appendRow(items);
}

// Fires only with more than one row, the cursor on the last row and that row's summary empty.
// Returning true consumes the key, so the cursor does not move up as well.
bool CarryForwardWindow::eventFilter(QObject *watched, QEvent *event) {
    // Up on the last line drops it while its summary is empty.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up && m_model->rowCount() > 1 &&
        m_grid->currentIndex().row() == m_model->rowCount() - 1 &&
        m_model->item(m_model->rowCount() - 1, Summary)->text().isEmpty()) {
        m_model->removeRow(m_model->rowCount() - 1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CarryForwardWindow::saveTemplate() {
    // The cell being edited is written into the model first; otherwise its text would be missing
    // from the saved lines.
    m_grid->commitEditing();
    std::vector<CarryForwardLine> lines;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Every row is passed, empty ones included; save() drops the fully empty lines.
        lines.push_back({m_model->item(row, Summary)->text(), m_model->item(row, Account)->text(),
                         m_model->item(row, Debit)->text(), m_model->item(row, Credit)->text()});
    }
    if (m_messages.guard([&] { CarryForward(m_db, m_session).save(lines); }))
        m_messages.info(QStringLiteral("保存模版成功"), QStringLiteral("系统消息"));
    // Reloads whether or not the save succeeded, so the grid shows what the database holds.
    loadTemplate();
}

void CarryForwardWindow::generateVoucher() {
    m_grid->commitEditing();
    // Reloading discards unsaved edits, so the grid shows exactly the template generate() will
    // read.
    loadTemplate(); // the saved template counts, not unsaved edits
    CarryForward::Outcome outcome;
    if (m_messages.guard(
            [&] { outcome = CarryForward(m_db, m_session).generate(m_date->date().day()); }))
        m_messages.info(CarryForward::message(outcome.result), QStringLiteral("系统消息"));
    // Reloaded again after generating, so the grid shows the template as stored.
    loadTemplate();
}

#include "moc_CarryForwardWindow.cpp"
