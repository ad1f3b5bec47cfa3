// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// What the operator is told of a failure nothing else caught, instead of the program
// aborting: the reason when it has one (a storage failure says it in Chinese already), and
// that the operation was not completed.
QString unexpectedErrorText(const std::exception_ptr &error);
