// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/ProgramInfo.h"
#include "app/Session.h"
#include "assets/DepreciationWindow.h"
#include "assets/FixedAssetsWindow.h"
#include "assets/OpeningAssetsWindow.h"
#include "assets/WorkloadWindow.h"
#include "bank/BankReconciliationWindow.h"
#include "data/BackgroundDatabaseCheck.h"
#include "data/BooksIntegrity.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "ledgers/AccountSummaryWindow.h"
#include "ledgers/BalanceTableWindow.h"
#include "ledgers/CashFlowDetailWindow.h"
#include "ledgers/DetailLedgerWindow.h"
#include "ledgers/JournalWindow.h"
#include "ledgers/OperationLogWindow.h"
#include "ledgers/SummaryTableWindow.h"
#include "login/AccountSetIndex.h"
#include "login/CompanyNameDialog.h"
#include "login/DatabaseBackup.h"
#include "login/OperatingManual.h"
#include "login/UsersDialog.h"
#include "masterdata/AccountsWindow.h"
#include "masterdata/CashFlowItemsWindow.h"
#include "masterdata/OpeningBalancesWindow.h"
#include "masterdata/ProjectsWindow.h"
#include "overview/OverviewWindow.h"
#include "partners/PartnerWindow.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForwardWindow.h"
#include "periodend/ClosingDialog.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/PeriodClosing.h"
#include "periodend/YearEndExportWindow.h"
#include "printing/VoucherPrintWindow.h"
#include "statements/StatementWindow.h"
#include "ui/Messages.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The data directory is built from the absolute folder that holds the index database file, until
// setDataDirectory replaces it.
MainWindow::MainWindow(Session &session, Database &accountSet, Database &index, Messages &messages,
                       QWidget *parent)
    : QMainWindow(parent), m_session(session), m_accountSet(accountSet), m_index(index),
      m_messages(messages), m_directory(QFileInfo(index.path()).absolutePath()) {
    // This is set before any voucher window can open, so every voucher window opened from here
    // prints through VoucherPrintWindow::previewVoucher.
    VoucherWindow::setPrintHook(&VoucherPrintWindow::previewVoucher);
    // Order matters here. buildMenus sets m_closeMonth and buildDesk fills m_labels, and both are
    // used by the lines below and by refreshMainWindow.
    buildMenus();
    setCentralWidget(buildDesk());
    resize(800, 599);
    // Labels are looked up by the object names given in buildDesk; a name missing from m_labels
    // would give a null pointer.
    m_labels.value(QStringLiteral("操作员透明标签"))->setText(m_session.user.name);
    m_labels.value(QStringLiteral("操作员权限透明标签"))
        ->setText(permissions::text(m_session.user.permission));
    m_labels.value(QStringLiteral("操作员编号透明标签"))->setText(m_session.user.number);
    // This first refresh fills in the company name, year and period, and sets the year-end state.
    refreshMainWindow();
    // Another program (a second desk, a script) may close or reopen a month meanwhile: the
    // period shown, and the one new vouchers and saves check against, follow it.
    auto *watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("期间监视"));
    // Each tick re-derives the period state, but only redraws when it differs from the session.
    connect(watch, &QTimer::timeout, this, &MainWindow::followPeriod);
    watch->start(kPeriodWatchMs);
}

void MainWindow::followPeriod() {
    try {
        // Any difference leads refreshMainWindow to derive the state again and store it in the
        // session, so the next tick finds no difference.
        const PeriodState state = derivePeriodState(m_accountSet, m_session.accountSet.startPeriod);
        if (state.currentPeriod != m_session.currentPeriod ||
            state.maxClosedPeriod != m_session.maxClosedPeriod)
            refreshMainWindow();
    } catch (const DatabaseError &) {
        // Busy or unreadable for a moment: the next look will tell.
    }
}

// The caption doubles as the object name, and the action is returned so 结账 can be kept and enabled
// or disabled later.
QAction *MainWindow::addItem(QMenu *menu, const QString &caption, Opener opener) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(caption);
    // A window that is not built yet stays disabled rather than opening a placeholder.
    action->setEnabled(static_cast<bool>(opener));
    if (opener)
        connect(action, &QAction::triggered, this, std::move(opener));
    return action;
}

// The button is made without a parent; adding it to the desk's layout gives it one.
QPushButton *MainWindow::addButton(const QString &name, const QString &caption, Opener opener) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setFixedSize(160, 44);
    button->setEnabled(static_cast<bool>(opener));
    if (opener)
        connect(button, &QPushButton::clicked, this, std::move(opener));
    return button;
}

void MainWindow::buildMenus() {
    QMenu *master = menuBar()->addMenu(QStringLiteral("基础资料(&B)"));
    master->setObjectName(QStringLiteral("基础资料"));
    // Every window is built on the stack, run modally and destroyed on return, so nothing carries
    // over between openings.
    addItem(master, QStringLiteral("期初"), [this] {
        OpeningBalancesWindow(m_accountSet, m_session.user, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("科目"), [this] {
        AccountsWindow(m_accountSet, m_session.user, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("项目"), [this] {
        ProjectsWindow(m_accountSet, m_session.user, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("流量"), [this] {
        CashFlowItemsWindow(m_accountSet, m_session.user, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("资产"), [this] {
        // The asset windows take the whole session, where the master-data windows above take only
        // the operator.
        FixedAssetsWindow(m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("期初资产"), [this] {
        OpeningAssetsWindow(m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("工作量"), [this] {
        WorkloadWindow(m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
    });
    addItem(master, QStringLiteral("用户"), [this] { openUsers(); });
    addItem(master, QStringLiteral("修改单位"), [this] { openCompanyName(); });

    QMenu *queries = menuBar()->addMenu(QStringLiteral("查询(&Q)"));
    queries->setObjectName(QStringLiteral("查询"));
    addItem(queries, QStringLiteral("流水账"), [this] { openLedger<JournalWindow>(); });
    addItem(queries, QStringLiteral("折旧表"), [this] {
        DepreciationWindow(m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
    });
    addItem(queries, QStringLiteral("流量明细表"), [this] { openLedger<CashFlowDetailWindow>(); });
    addItem(queries, QStringLiteral("科目汇总表"), [this] { openLedger<AccountSummaryWindow>(); });
    addItem(queries, QStringLiteral("科目余额表"), [this] { openLedger<BalanceTableWindow>(); });
    addItem(queries, QStringLiteral("操作日志"), [this] { openLedger<OperationLogWindow>(); });
    addItem(queries, QStringLiteral("往来"), [this] { openLedger<PartnerWindow>(); });

    QMenu *reports = menuBar()->addMenu(QStringLiteral("报表(&R)"));
    reports->setObjectName(QStringLiteral("报表"));
    const std::pair<const char *, StatementKind> statements[] = {
        {"利润表", StatementKind::IncomeStatement},
        {"资产负债表", StatementKind::BalanceSheet},
        {"现金流量表", StatementKind::CashFlowStatement}};
    for (const auto &[item, kind] : statements) {
        // Structured bindings cannot be captured by a lambda before C++20, so the kind is copied
        // into a plain variable first.
        const StatementKind k = kind;
        addItem(reports, QString::fromUtf8(item), [this, k] {
            StatementWindow(k, m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
        });
    }
    addItem(reports, QStringLiteral("经营概况"), [this] {
        OverviewWindow(m_accountSet, m_session, m_messages, m_fileDialogs, this).exec();
    });

    QMenu *periodEnd = menuBar()->addMenu(QStringLiteral("期末(&E)"));
    periodEnd->setObjectName(QStringLiteral("期末"));
    addItem(periodEnd, QStringLiteral("结转"), [this] { openCarryForward(); });
    addItem(periodEnd, QStringLiteral("银行对账"),
            [this] { openLedger<BankReconciliationWindow>(); });
    using Command = BatchMarking::Command;
    const std::pair<const char *, Command> batches[] = {{"批量记账", Command::Post},
                                                        {"批量取消记账", Command::CancelPosting},
                                                        {"批量审核", Command::Audit},
                                                        {"批量取消审核", Command::CancelAudit}};
    for (const auto &[item, command] : batches) {
        // This copy is needed for the same reason as the statement kind above.
        const Command c = command;
        addItem(periodEnd, QString::fromUtf8(item), [this, c] { runBatch(c); });
    }
    // refreshMainWindow enables 结账 only once this action exists and the flag is set.
    m_closeMonth = addItem(periodEnd, QStringLiteral("结账"), [this] { closePeriod(); });
    m_closeMonthBuilt = true;
    addItem(periodEnd, QStringLiteral("取消结账"), [this] { cancelClosing(); });
    addItem(periodEnd, QStringLiteral("备份数据库"), [this] { backUp(); });
    addItem(periodEnd, QStringLiteral("操作手册"), [this] { openManual(); });
    addItem(periodEnd, QStringLiteral("关于"),
            [this] { m_messages.plain(programInfo::aboutText(), QStringLiteral("关于")); });
}

QWidget *MainWindow::buildDesk() {
    auto *desk = new QWidget(this);
    // Every label made here is registered under its object name, and every later lookup goes by
    // that name.
    auto label = [this, desk](const QString &name, const QString &text = {}) {
        auto *l = new QLabel(text, desk);
        l->setObjectName(name);
        m_labels.insert(name, l);
        return l;
    };

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(
        addButton(QStringLiteral("凭证按钮"), QStringLiteral("凭证"), [this] { openVouchers(); }),
        0, Qt::AlignLeft);
    buttons->addWidget(addButton(QStringLiteral("明细账按钮"), QStringLiteral("明细账"),
                                 [this] { openLedger<DetailLedgerWindow>(); }),
                       0, Qt::AlignLeft);
    buttons->addWidget(addButton(QStringLiteral("汇总表按钮"), QStringLiteral("汇总表"),
                                 [this] { openLedger<SummaryTableWindow>(); }),
                       0, Qt::AlignLeft);
    buttons->addWidget(addButton(QStringLiteral("凭证打印按钮"), QStringLiteral("凭证打印"),
                                 [this] {
                                     VoucherPrintWindow window(m_accountSet, m_session, m_messages,
                                                               this);
                                     window.exec();
                                 }),
                       0, Qt::AlignLeft);
    buttons->addWidget(addButton(QStringLiteral("年末数据导出按钮"), QStringLiteral("年末数据导出"),
                                 [this] { openYearEndExport(); }),
                       0, Qt::AlignLeft);
    buttons->addStretch();

    // The label's visibility follows isYearEnd, which refreshMainWindow sets.
    QLabel *yearEnd =
        label(QStringLiteral("年末透明标签"), QStringLiteral("年末不需结账,请新建下年账套\n"
                                                             "年末数据可自行导出并导入下年期初"));
    yearEnd->setStyleSheet(QStringLiteral("color: #c00000;"));
    buttons->addWidget(yearEnd);

    auto *period = new QHBoxLayout;
    period->addWidget(label(QStringLiteral("年份透明标签")));
    period->addWidget(label(QStringLiteral("年透明标签"), QStringLiteral("年")));
    period->addWidget(label(QStringLiteral("期间透明标签")));
    period->addWidget(label(QStringLiteral("月透明标签"), QStringLiteral("月")));
    period->addStretch();

    auto *operatorLine = new QHBoxLayout;
    operatorLine->addWidget(label(QStringLiteral("操作员透明标签")));
    operatorLine->addWidget(label(QStringLiteral("操作员权限透明标签")));
    operatorLine->addWidget(label(QStringLiteral("操作员编号透明标签")));
    operatorLine->addStretch();

    m_progress = new QProgressBar(desk);
    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setVisible(false); // shown while a batch runs

    auto *layout = new QVBoxLayout(desk);
    // The buttons column takes the spare height, so the labels and progress bar stay at the
    // bottom.
    layout->addLayout(buttons, 1);
    layout->addWidget(label(QStringLiteral("单位透明标签")));
    layout->addLayout(period);
    layout->addLayout(operatorLine);
    layout->addWidget(m_progress);
    return desk;
}

// The company name is read again from the index, so a rename made in 修改单位 shows up; a set missing
// from the index keeps the name it had. If the guard fails, the labels below show the session's
// previous values.
void MainWindow::refreshMainWindow() {
    m_messages.guard([&] {
        if (const auto info = AccountSetIndex(m_index).find(m_session.accountSet.name))
            m_session.accountSet.companyName = info->companyName;
        const PeriodState state = derivePeriodState(m_accountSet, m_session.accountSet.startPeriod);
        m_session.maxClosedPeriod = state.maxClosedPeriod;
        m_session.currentPeriod = state.currentPeriod;
    });
    m_labels.value(QStringLiteral("单位透明标签"))->setText(m_session.accountSet.companyName);
    m_labels.value(QStringLiteral("年份透明标签"))
        ->setText(QString::number(m_session.accountSet.startYear));
    m_labels.value(QStringLiteral("期间透明标签"))
        ->setText(QString::number(m_session.currentPeriod));
    // Books on a server are marked, as in the login window's list.
    const QString place = m_session.onServer() ? QStringLiteral(" [服务器]") : QString();
    setWindowTitle(m_session.accountSet.name + place +
                   QStringLiteral("   Qorvan财务软件-Qorvan系列财务小工具"));
    m_labels.value(QStringLiteral("年末透明标签"))->setVisible(m_session.isYearEnd());
    // At year end 结账 is disabled, in line with the visible label that says to start next year's
    // set instead.
    m_closeMonth->setEnabled(m_closeMonthBuilt && !m_session.isYearEnd());
}

void MainWindow::checkBooksInBackground() {
    const int year = m_session.accountSet.startYear;
    // Server books are checked through their URI and schema, and local books through their file
    // path. Either way the window is the parent, so the check goes with it.
    auto *check = m_session.onServer()
                      ? BackgroundDatabaseCheck::forServer(m_session.serverUri,
                                                           m_session.serverSchema, year, this)
                      : new BackgroundDatabaseCheck(m_session.databasePath, year, this);
    // The check also watches a witness file under the data directory's root, keyed by this
    // session.
    check->watchHead(ChainWitness::pathIn(m_directory.root()), ChainWitness::keyOf(m_session));
    // Every handler is connected before start, so no result can arrive unheard. A result that
    // passes shows nothing.
    connect(check, &BackgroundDatabaseCheck::finished, this,
            [this](const DatabaseCheck::Result &result) {
                if (!result.ok())
                    m_messages.warning(result.message(), QStringLiteral("系统消息"));
            });
    connect(check, &BackgroundDatabaseCheck::failed, this, [this](const QString &message) {
        m_messages.warning(message, QStringLiteral("系统消息"));
    });
    connect(check, &BackgroundDatabaseCheck::recordsChanged, this,
            [this](const QStringList &problems) {
                m_messages.warning(booksIntegrity::message(problems), QStringLiteral("系统消息"));
            });
    check->start();
}

void MainWindow::runBatch(BatchMarking::Command command) {
    BatchMarking::Result result = BatchMarking::Result::Done;
    const bool ran = m_messages.guard([&] {
        result = BatchMarking(m_accountSet, m_session).run(command, [this](int done, int total) {
            // std::max(total, 1) avoids a 0-to-0 range, which QProgressBar shows as a busy
            // indicator. For example, total 0 gives range 0 to 1 at 0, an empty bar.
            m_progress->setMaximum(std::max(total, 1));
            m_progress->setValue(done);
            m_progress->setVisible(true);
        });
    });
    // The bar is hidden whether the batch ran or failed.
    m_progress->setVisible(false);
    // A result is reported only when the guard succeeded.
    if (ran)
        m_messages.info(BatchMarking::message(command, result), QStringLiteral("系统消息"));
}

void MainWindow::closePeriod() {
    PeriodClosing::Result checked = PeriodClosing::Result::Closed;
    if (!m_messages.guard([&] { checked = PeriodClosing(m_accountSet, m_session).check(); }))
        return;
    // Only a check that returns Closed, meaning closing may go ahead, opens the dialog; anything
    // else is explained and stops here.
    if (checked != PeriodClosing::Result::Closed) {
        m_messages.info(PeriodClosing::message(checked), QStringLiteral("系统消息"));
        return;
    }
    ClosingDialog dialog(m_accountSet, m_session, m_messages, this);
    dialog.exec();
    // The window is refreshed whatever the dialog returned, since a month may have been closed in
    // it.
    refreshMainWindow();
}

void MainWindow::cancelClosing() {
    PeriodClosing::Result result = PeriodClosing::Result::Cancelled;
    if (!m_messages.guard([&] { result = PeriodClosing(m_accountSet, m_session).cancel(); }))
        return;
    // Every result of the cancel is shown, success included, and the period is then refreshed.
    m_messages.info(PeriodClosing::message(result), QStringLiteral("系统消息"));
    refreshMainWindow();
}

void MainWindow::openCarryForward() {
    CarryForwardWindow window(m_accountSet, m_session, m_messages, this);
    window.exec();
}

void MainWindow::openVouchers() {
    VoucherWindow window(m_session, m_accountSet, m_messages, m_fileDialogs, this);
    window.exec();
}

void MainWindow::openYearEndExport() {
    YearEndExportWindow window(m_accountSet, m_session, m_messages, m_fileDialogs, this);
    // The window is given the data directory and index before exec, so it can offer the next
    // year's set.
    window.offerNextYear(m_directory, m_index);
    window.exec();
}

void MainWindow::openUsers() {
    // Users belong to the account set, so the dialog works on m_accountSet, not on the index.
    UsersDialog dialog(m_accountSet, m_session, m_messages, this);
    dialog.exec();
}

// The directory set here is used from then on by backups and the year-end export, and as the
// witness root for background checks.
void MainWindow::setDataDirectory(const DataDirectory &directory) {
    m_directory = directory;
}

// An empty list means the default folders, worked out at each backup.
void MainWindow::setBackupFolders(QStringList folders) {
    m_backupFolders = std::move(folders);
}

void MainWindow::openCompanyName() {
    CompanyNameDialog dialog(CompanyName(m_index, m_accountSet, m_session.user),
                             m_session.accountSet.name, m_messages, this);
    // The window is refreshed only when the dialog was accepted, which is when the name may have
    // changed.
    if (dialog.exec() == QDialog::Accepted)
        refreshMainWindow();
}

void MainWindow::backUp() {
    // The defaults are derived from the current m_directory each time, so a later setDataDirectory
    // is followed.
    const QStringList folders =
        m_backupFolders.isEmpty() ? DatabaseBackup::defaultFolders(m_directory) : m_backupFolders;
    DatabaseBackup::Report report;
    if (!m_messages.guard([&] {
            const DatabaseBackup backup(m_directory, folders);
            if (m_session.onServer()) {
                // A connection of its own: the copy reads one moment while windows go on.
                const auto books = schema::openSessionBooks(m_session);
                report = backup.runFromServer(*books, m_session.accountSet.databaseName);
            } else {
                // Local books are backed up by their database name.
                report = backup.run(m_session.accountSet.databaseName);
            }
        }))
        return;
    // A backup that did not reach every folder must not look like a success.
    if (report.complete())
        m_messages.info(report.message(), QStringLiteral("^_^"));
    else
        m_messages.warning(report.message(), QStringLiteral("系统消息"));
}

void MainWindow::openManual() {
    // The manual is looked for relative to the running program's own folder.
    const OperatingManual manual(QCoreApplication::applicationDirPath());
    const OperatingManual::Result result = manual.open([](const QUrl &url) {
        // browserConfigured comes first, so with no browser openUrl is skipped and the result is
        // NotOpened, whose message names the file.
        return OperatingManual::browserConfigured() && QDesktopServices::openUrl(url);
    });
    // Opened needs no message; every other result tells where the manual is or was looked for.
    if (result != OperatingManual::Result::Opened)
        m_messages.info(manual.message(result), QStringLiteral("系统消息"));
}

#include "moc_MainWindow.cpp"
