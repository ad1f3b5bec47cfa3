#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs this build folder into the Debian package (or takes the one named by QORVAN_DEB, e.g.
# scripts/package's), unpacks it into a scratch root with dpkg-deb -x and runs the installed
# programs from there. Exits 77, which ctest counts as skipped, without dpkg-deb or cpack.
#
# Usage: package_test.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail

skip() {
    echo "skipped: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Under a virtual X display (run by xvfb-run, below): waits until the login window is mapped,
# found by its title, and reads the icon it carries.
if [ "${1:-}" = --login-window ]; then
    qorvan=$2
    data=$3
    # ctest runs with QT_QPA_PLATFORM=offscreen; here the window goes to the X display.
    env -u QT_QPA_PLATFORM "$qorvan" --data-dir "$data" &
    pid=$!
    trap 'kill $pid 2>/dev/null || true' EXIT
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Qorvan财务软件-登录' |
        head -n 1) || true
    [ -n "$window" ] || fail "no login window came up under X"
    kill -0 $pid 2>/dev/null || fail "qorvan ended after showing its login window"
    # The icons of all sizes take some 360 kB, more than xprop reads by default.
    icons=$(xprop -len 1000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' |
        sort -u)
    for size in 16 32 48 256; do
        grep -qx "Icon ($size x $size)" <<<"$icons" || fail "the window has no ${size}px icon"
    done
    echo "login window $window under X, icons: $(tr '\n' ' ' <<<"$icons")"
    exit 0
fi

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"

work=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

deb=${QORVAN_DEB:-}
if [ -z "$deb" ]; then
    command -v cpack >/dev/null || skip "cpack is not installed"
    command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
    # Packs what the build folder has built: strip, dpkg-shlibdeps and xz take seconds, where a
    # release build of its own (scripts/package) would take many minutes.
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        fail "cpack could not make the package"
    fi
    deb=$(echo "$work"/out/qorvan_*.deb)
fi
[ -f "$deb" ] || fail "no package at $deb"
echo "package: $deb"
root=$work/root
dpkg-deb -x "$deb" "$root"

# The layout the programs and the desktop expect.
for file in usr/bin/qorvan usr/bin/qorvan-cli usr/share/applications/qorvan.desktop \
    usr/share/icons/hicolor/scalable/apps/qorvan.svg usr/share/doc/qorvan/copyright \
    usr/share/doc/qorvan/changelog.gz usr/share/metainfo/org.qorvan.qorvan.metainfo.xml; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
# The program looks for its manual in ../share/qorvan from its own folder.
[ -f "$root/usr/bin/../share/qorvan/操作手册.html" ] || fail "the manual is not in usr/share/qorvan"
# The desktop entry's Exec and Icon name what the package installs.
grep -qx 'Exec=qorvan' "$root/usr/share/applications/qorvan.desktop" || fail "Exec is not qorvan"
grep -qx 'Icon=qorvan' "$root/usr/share/applications/qorvan.desktop" || fail "Icon is not qorvan"
for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/qorvan.png
    [ -f "$png" ] || fail "no ${size}px icon"
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    [ $(((w0 << 24) + (w1 << 16) + (w2 << 8) + w3)) -eq "$size" ] &&
        [ $(((h0 << 24) + (h1 << 16) + (h2 << 8) + h3)) -eq "$size" ] ||
        fail "the ${size}x${size} icon has another size"
done
# Nothing installed may point back into the build or the source folder.
for program in "$root"/usr/bin/*; do
    ! grep -qaF -e "$build" -e "$source" "$program" || fail "$program names the build folder"
done

# Every dependency is a Debian package, installed here since the programs run here; the run-time
# ones that dpkg-shlibdeps cannot see are declared.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6charts6 libqt6sql6-sqlite fonts-wqy-microhei; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
IFS=',' read -ra alternatives <<<"$depends"
for choice in "${alternatives[@]}"; do
    found=
    IFS='|' read -ra names <<<"$choice"
    for name in "${names[@]}"; do
        name=$(sed 's/(.*//; s/ //g' <<<"$name")
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' && found=1
    done
    [ -n "$found" ] || fail "no package of '$choice' is installed"
done

# The command line, from the unpacked root.
cli=$root/usr/bin/qorvan-cli
version=$(dpkg-deb -f "$deb" Version)
[ "$("$cli" --version)" = "qorvan-cli $version" ] || fail "qorvan-cli --version is not $version"
data=$work/data
"$cli" --data-dir "$data" demo --name 演示 --lines 2000 >"$work/demo.txt" || fail "demo failed"
# Status 0: the balance sheet balances (3 would say it does not).
"$cli" --data-dir "$data" --set 演示 --user 超级管理员 --format csv report balance-sheet \
    --period 3 >"$work/balance-sheet.csv" || fail "report balance-sheet failed with $?"
grep -q '^货币资金,' "$work/balance-sheet.csv" || fail "the balance sheet has no 货币资金 line"
echo "balance sheet: $(wc -l <"$work/balance-sheet.csv") lines"
# The charts of the overview, drawn without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$cli" --data-dir "$data" --set 演示 \
    --user 超级管理员 report overview --period 3 --output "$work/overview.png" \
    >"$work/overview.txt" || fail "report overview --output failed with $?"
[ "$(od -An -c -j1 -N3 "$work/overview.png" | tr -d ' ')" = PNG ] ||
    fail "report overview wrote no PNG picture"
grep -q '^本年累计 ' "$work/overview.txt" || fail "report overview printed no 本年累计 line"

# The changelog's latest entry is this version; the copyright file names the licence.
zcat "$root/usr/share/doc/qorvan/changelog.gz" | head -n 1 | grep -qF "qorvan ($version)" ||
    fail "the changelog does not start with version $version"
grep -qx 'License: GPL-3+' "$root/usr/share/doc/qorvan/copyright" || fail "copyright lacks GPL-3+"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.qorvan.qorvan.metainfo.xml" ||
        fail "the AppStream metadata does not validate"
fi

# Each program has a Chinese manual page and an English one, which is plain ASCII so that it
# shows in any locale; they format without a warning and list the options of --help.
for program in qorvan-cli qorvan; do
    for folder in man1 zh_CN/man1; do
        file=$root/usr/share/man/$folder/$program.1.gz
        [ -f "$file" ] || fail "$folder/$program.1.gz is not in the package"
        page=$(zcat "$file")
        if [ $folder = man1 ]; then
            ! LC_ALL=C grep -q '[^[:print:][:space:]]' <<<"$page" ||
                fail "the English page of $program is not plain ASCII"
            device=ascii
        else
            device=utf8
        fi
        if command -v groff >/dev/null; then
            warnings=$(preconv <<<"$page" | groff -man -T$device -ww -z 2>&1)
            [ -z "$warnings" ] || fail "$folder/$program.1 has roff warnings: $warnings"
        fi
        for option in $(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --help |
            grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
            grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$page" ||
                fail "$folder/$program.1 lacks $option"
        done
    done
done

# The desktop program, offscreen as on a machine without a display. Qt's painting log names
# each window it draws; the first drawing of LoginWindow is the login window come up. The wait
# is for that line (at most a minute), not for a time.
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.widgets.painting=true' \
    "$root/usr/bin/qorvan" --data-dir "$data" 2>"$work/qorvan.log" &
pid=$!
for _ in $(seq 600); do
    grep -q 'Drawing .* of LoginWindow(' "$work/qorvan.log" && break
    kill -0 $pid 2>/dev/null || fail "qorvan ended before its login window: $(tail -5 "$work/qorvan.log")"
    sleep 0.1
done
grep -q 'Drawing .* of LoginWindow(' "$work/qorvan.log" || fail "no login window within a minute"
kill -0 $pid 2>/dev/null || fail "qorvan ended after showing its login window"
kill $pid
wait $pid 2>/dev/null || true
pid=
echo "login window drawn offscreen"

# Under a virtual X display the window can be seen from outside: its title and its icon.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
    xvfb-run -a -s '-screen 0 1024x768x24' \
        bash "$0" --login-window "$root/usr/bin/qorvan" "$data"
else
    echo "no xvfb-run, xdotool or xprop: the window icon is not checked"
fi
echo "the package works from $deb"
