// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles the shared precompiled headers; holds no code of its own.
