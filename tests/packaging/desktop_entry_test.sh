#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate with no error, warning or hint.
# Exits 77, which ctest counts as skipped, without desktop-file-validate.
command -v desktop-file-validate >/dev/null || {
    echo "skipped: desktop-file-validate (desktop-file-utils) is not installed"
    exit 77
}
out=$(desktop-file-validate "$1" 2>&1)
status=$?
[ -z "$out" ] || echo "$out"
[ $status -eq 0 ] && [ -z "$out" ]
