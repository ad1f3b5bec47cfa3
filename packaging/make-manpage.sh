#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a manual page from the program's own --help and --version, so the page and the help
# never disagree: the help's headings become sections, its "  term  text" lines tagged
# paragraphs, and the page's fixed parts (name, description, examples, files) come from FRAME,
# a roff file whose @VERSION@, @SYNOPSIS@ (the help's usage line) and @HELP@ (the rest of the
# help) are filled in.
#
# The help is written in Chinese. With ENTRIES, a term, heading or synopsis that ENTRIES names
# takes the text given there instead (the English page; the Chinese page of qorvan uses it for
# Qt's own English option texts). ENTRIES holds blocks:
#   > the term as the help writes it
#   = the term as the page writes it        (optional)
#   the text, on one or more lines
# An English page (LANGUAGE en) must be plain ASCII, which man shows in any locale: a Chinese
# entry ENTRIES lacks is named on stderr and points to the Chinese page.
#
# Usage: make-manpage.sh PROGRAM LANGUAGE FRAME OUTPUT.1.gz [ENTRIES]
set -eu
program=$1
language=$2
frame=$3
output=$4
entries=${5:-/dev/null}
page=${output%.gz}
name=$(basename "$program")

# The desktop program answers --help without a display; the help is read as UTF-8 whatever the
# builder's locale.
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
version=$("$program" --version | sed 's/^[^ ]* //')
help=$(mktemp)
trap 'rm -f "$help"' EXIT
"$program" --help >"$help"

awk -v version="$version" -v language="$language" -v name="$name" -v entries="$entries" \
    -v help="$help" -v frame="$(basename "$frame")" '
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/)
        text = "\\&" text
    return text
}
function plain(text) {
    return text !~ /[^\t -~]/
}
function load(file,    line, key) {
    while ((getline line < file) > 0) {
        if (line ~ /^#/)
            continue
        if (line ~ /^> /) {
            key = substr(line, 3)
            known[key] = 1
            term[key] = key
            text[key] = ""
        } else if (line ~ /^= / && key != "") {
            term[key] = substr(line, 3)
        } else if (line == "") {
            key = ""
        } else if (key != "") {
            text[key] = text[key] (text[key] == "" ? "" : "\n") line
        }
    }
    close(file)
}
function missing(what) {
    print "make-manpage.sh: " name "(" language "): no English text for \"" what "\"" > "/dev/stderr"
}
# A paragraph of several lines: roff joins lines with a blank, which Chinese text does not want.
function paragraph(body,    n, lines, i) {
    n = split(body, lines, "\n")
    for (i = 1; i <= n; i++) {
        if (i > 1 && language != "en")
            print ".br"
        print roff(lines[i])
    }
}
function section(heading) {
    if (heading in known)
        heading = text[heading]
    else if (language == "en" && !plain(heading)) {
        missing(heading)
        heading = "MORE"
    }
    print ".SH " toupper_en(heading)
}
function toupper_en(heading) {
    return language == "en" ? toupper(heading) : heading
}
function entry(key, described) {
    skipping = 0
    print ".TP"
    if (key in known) {
        print "\\fB" roff(term[key]) "\\fR"
        paragraph(text[key])
        skipping = 1
        return
    }
    if (language == "en" && (!plain(key) || !plain(described))) {
        missing(key)
        print "\\fB" (plain(key) ? roff(key) : "...") "\\fR"
        print "Described in Chinese on the zh_CN page: \\fBman \\-L zh_CN " roff(name) "\\fR."
        skipping = 1
        return
    }
    print "\\fB" roff(key) "\\fR"
    if (described != "")
        print roff(described)
    hastext = described != ""
}
function synopsis(    line) {
    while ((getline line < help) > 0)
        if (line ~ /^(用法|Usage): /) {
            sub(/^[^ ]* /, "", line)
            # QCommandLineParser names the program as it was started: its path in the build.
            sub(/^[^ ]*\//, "", line)
            close(help)
            if (line in known)
                return roff(term[line])
            if (language == "en" && !plain(line)) {
                missing(line)
                return roff(name) " ..."
            }
            return roff(line)
        }
    close(help)
    return roff(name)
}
function convert(    line, rest) {
    while ((getline line < help) > 0) {
        # The usage line is the synopsis; the line after it (the description of QCommandLineParser)
        # and blank lines are said by the frame.
        if (line ~ /^(用法|Usage): /) {
            skipping = 1
            continue
        }
        # A heading: "全局选项:", "Options:".
        if (line ~ /^[^ ].*:$/) {
            sub(/:$/, "", line)
            section(line)
            skipping = 0
            continue
        }
        # An entry: two blanks, the term, two or more blanks, its text.
        if (line ~ /^  [^ ]/) {
            rest = substr(line, 3)
            key = rest
            described = ""
            textcolumn = 0
            if (match(rest, /   */)) {
                key = substr(rest, 1, RSTART - 1)
                described = substr(rest, RSTART + RLENGTH)
                textcolumn = 2 + RSTART + RLENGTH
            }
            entry(key, described)
            continue
        }
        # More text of the entry above: its sentence wrapped when the line starts where the
        # text does, else a line of its own.
        if (line ~ /^   / && !skipping) {
            match(line, /[^ ]/)
            wrapped = RSTART == textcolumn
            sub(/^ +/, "", line)
            if (language == "en" && !plain(line))
                continue
            if (hastext && !wrapped)
                print ".br"
            hastext = 1
            print roff(line)
            continue
        }
    }
    close(help)
}
BEGIN {
    load(entries)
    print ".\\\" Made when the program is built, from its --help and the frame " frame "."
}
/^@SYNOPSIS@$/ {
    print synopsis()
    next
}
/^@HELP@$/ {
    convert()
    next
}
{
    gsub(/@VERSION@/, version)
    print
}
' "$frame" >"$page"
gzip -9nf "$page"
