#pragma once

#include <QString>

class Database;

// Fills an account set with a year of balanced vouchers over the preset accounts: about
// `lines` voucher lines, two to six lines a voucher, spread evenly over twelve months.
void generateVouchers(Database &db, int year, int lines);
