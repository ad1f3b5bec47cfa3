// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/AssetPeriodWindow.h"
#include "assets/Workload.h"

class Database;
class FileDialogs;
class Messages;
class Session;

// 工作量: the month's workload of each workload-method asset that still has workload left.
// Only the column 月工作量 is typed; only the current period is stored.
class WorkloadWindow : public AssetPeriodWindow {
    Q_OBJECT
public:
    WorkloadWindow(Database &db, const Session &session, Messages &messages, FileDialogs &dialogs,
                   QWidget *parent = nullptr);

    void search() override;
    void save();
    void exportSheet();

private:
    Workload m_workload;
    std::vector<Workload::Line> m_lines; // the listed assets, row by row
};
