// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>

double medianMs(const std::function<void()> &work, int runs) {
    std::vector<double> times;
    // A runs value below 1 still runs the work once.
    for (int i = 0; i < std::max(runs, 1); ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        // nsecsElapsed is in nanoseconds; dividing by 1e6 gives milliseconds with a fraction.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

double median(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    // With four timings, size / 2 is 2, the third smallest, which is the upper of the two middle
    // values.
    return times[times.size() / 2];
}

MemoryMb memoryMb() {
    MemoryMb result;
    // Where /proc/self/status cannot be opened, both figures stay 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return result;
    auto megabytes = [](const QByteArray &line) {
        // For "VmRSS:     123456 kB", mid(6) drops the six-character tag, the first field is
        // 123456 kB, and dividing by 1024 gives about 120.6 MB.
        return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    };
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            result.resident = megabytes(line);
        else if (line.startsWith("VmHWM:"))
            result.peak = megabytes(line);
    }
    return result;
}
