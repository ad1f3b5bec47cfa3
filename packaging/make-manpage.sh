#!/bin/sh
# Writes the manual page of qorvan-cli from the program's own --help and --version, so the page
# and the help never disagree: headings of the help become sections, its "  term  text" lines
# tagged paragraphs. Usage: make-manpage.sh PATH/TO/qorvan-cli OUTPUT.1.gz
set -eu
cli=$1
output=$2
page=${output%.gz}
version=$("$cli" --version | sed 's/^qorvan-cli //')

"$cli" --help | awk -v version="$version" '
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/)
        text = "\\&" text
    return text
}
BEGIN {
    print ".\\\" Made from the output of qorvan-cli --help when the program is built."
    print ".TH QORVAN\\-CLI 1 \"\" \"Qorvan财务软件 " version "\" \"用户命令\""
    # Ragged right: justifying stretches the few blanks of Chinese text.
    print ".ad l"
    print ".SH 名称"
    print "qorvan\\-cli \\- Qorvan财务软件的命令行工具"
}
/^用法: / {
    sub(/^用法: /, "")
    print ".SH 概要"
    print roff($0)
    print ".SH 描述"
    # One line each: roff would put a blank where Chinese lines join.
    print "\\fBqorvan\\-cli\\fR 与桌面程序 \\fBqorvan\\fR 使用同一个数据目录和同样的计算: 列出和建立账套, 批量记账、审核、结账和取消结账, 导入凭证, 以表格或 CSV 输出账簿和报表, 供脚本使用。"
    next
}
# A heading: "全局选项:".
/^[^ ].*:$/ {
    sub(/:$/, "")
    print ".SH " $0
    next
}
# An entry: two blanks, the term, two or more blanks, its text.
/^  [^ ]/ {
    line = substr($0, 3)
    term = line
    text = ""
    if (match(line, /   */)) {
        term = substr(line, 1, RSTART - 1)
        text = substr(line, RSTART + RLENGTH)
    }
    print ".TP"
    print "\\fB" roff(term) "\\fR"
    described = text != ""
    if (described)
        print roff(text)
    next
}
# More text of the entry above, on a line of its own.
/^   / {
    sub(/^ +/, "")
    if (described)
        print ".br"
    described = 1
    print roff($0)
    next
}
{ print roff($0) }
END {
    print ".SH 示例"
    print ".nf"
    print roff("qorvan-cli demo --name 演示 --lines 100000")
    print roff("qorvan-cli --set 演示 --user 超级管理员 report balance-sheet --period 3")
    print roff("qorvan-cli --set 演示 --user 超级管理员 --format csv report income-statement --period 3")
    print roff("echo 密码 | qorvan-cli --password-stdin --set 演示 --user 会计 post-all")
    print ".fi"
    print ".SH 文件"
    print ".TP"
    print "\\fI~/.local/share/qorvan\\fR"
    print "默认的数据目录: index.db (账套列表), 每个账套一个数据库 <数据库名称>.db, 以及新账套所复制的模板 template/template.db。"
    print ".TP"
    print "\\fI/usr/share/qorvan/操作手册.html\\fR"
    print "操作手册, 也可在桌面程序的 期末 → 操作手册 中打开。"
}
' >"$page"
gzip -9nf "$page"
