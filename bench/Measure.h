// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

// Median of several runs of `work`, in milliseconds.
double medianMs(const std::function<void()> &work, int runs);

// Resident (VmRSS) and peak (VmHWM) memory of this process, in MB, from /proc/self/status.
struct MemoryMb {
    double resident = 0;
    double peak = 0;
};
MemoryMb memoryMb();

// The middle value of some timings (the upper middle of an even count).
double median(std::vector<double> times);
