#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and tries the
# installed programs there:
#   package-test.sh BUILD_FOLDER HAS_DESKTOP_PROGRAM(0|1) VERSION
set -euo pipefail
build="$1"
desktop="$2"
version="$3"
source_root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "package test: $*" >&2
    exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
fi
debs=("$scratch"/out/*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb="${debs[0]}"

[ "$(dpkg-deb -f "$deb" Package)" = corvendel ] || fail "package name is not corvendel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libc6* && "$depends" == *libstdc++6* ]] || fail "dependencies not taken from the binaries: '$depends'"
if ((desktop)); then
    [[ "$depends" == *libqt6widgets6* ]] || fail "Qt missing from the dependencies: '$depends'"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
expected=(bin/corvendel-run share/man/man1/corvendel-run.1 bin/corvendel-convert share/man/man1/corvendel-convert.1)
doc=share/doc/corvendel
expected+=("$doc/GUIDE.md" "$doc/FILE-FORMAT.md" "$doc/copyright" "$doc/changelog.gz")
if command -v cmark-gfm >/dev/null; then
    expected+=("$doc/GUIDE.html" "$doc/FILE-FORMAT.html")
fi
if ((desktop)); then
    expected+=(bin/corvendel share/man/man1/corvendel.1 share/applications/corvendel.desktop
               share/icons/hicolor/scalable/apps/corvendel.svg)
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/corvendel.png")
    done
fi
for f in "${expected[@]}"; do
    [ -f "$usr/$f" ] || fail "missing from the package: /usr/$f"
done
# Every picture the guide shows is installed beside it.
for picture in $(grep -o 'images/[A-Za-z0-9_.-]*\.png' "$source_root/docs/GUIDE.md" | sort -u); do
    [ -f "$usr/$doc/$picture" ] || fail "the guide's picture $picture is not installed"
done
if [ -f "$usr/$doc/GUIDE.html" ]; then
    grep -q '<table>' "$usr/$doc/GUIDE.html" || fail "GUIDE.html has no tables: rendered without the table extension"
    grep -q 'href="FILE-FORMAT.html' "$usr/$doc/GUIDE.html" || fail "GUIDE.html does not link FILE-FORMAT.html"
    # Every link within a page leads to a heading of that page.
    for page in "$usr/$doc"/*.html; do
        for target in $(grep -o 'href="#[^"]*"' "$page" | sed 's/^href="#//; s/"$//' | sort -u); do
            grep -q "id=\"$target\"" "$page" || fail "$(basename "$page") links to #$target, which no heading has"
        done
    done
fi
zcat "$usr/$doc/changelog.gz" | head -n 1 | grep -q "^corvendel ($version) " ||
    fail "the changelog does not begin with version $version"
head -n 1 "$usr/$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's format"
# Every manual page renders without a warning.
if command -v groff >/dev/null; then
    for page in "$usr"/share/man/man1/*.1; do
        warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi
if ((desktop)); then
    grep -q "/usr/share/doc/corvendel/GUIDE.html" "$usr/share/man/man1/corvendel.1" ||
        fail "corvendel(1) does not name the installed guide"
fi
if ((desktop)) && command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/corvendel.desktop" || fail "invalid desktop entry"
fi

# Every sample machine with its band files, and the examples' README.
list_existing() {
    for f in "$@"; do
        if [ -e "$f" ]; then echo "$f"; fi
    done | sort
}
wanted="$(cd "$source_root/examples" && list_existing *.tm *.tm.1 *.tm.2 *.tm.data *.tm.cases README.md)"
installed="$(cd "$usr/share/corvendel/examples" && list_existing *)"
[ -n "$wanted" ] && [ "$wanted" = "$installed" ] || fail "examples differ: wanted [$wanted], installed [$installed]"

help="$("$usr/bin/corvendel-run" --help)" || fail "installed corvendel-run --help failed"
[[ "$help" == "Usage: corvendel-run"* ]] || fail "unexpected --help output: $help"
report="$("$usr/bin/corvendel-run" --quiet "$usr/share/corvendel/examples/binary-increment.tm")" ||
    fail "the installed binary-increment example did not halt"
[[ "$report" == "outcome: halted"* ]] || fail "unexpected report: $report"

# The manual page's grading example, on the installed adder and its cases.
examples="$usr/share/corvendel/examples"
grades="$("$usr/bin/corvendel-run" --cases "$examples/binary-adder.tm.cases" --format tsv "$examples/binary-adder.tm")" ||
    fail "the installed adder failed its own test cases: $grades"
[ "$(printf '%s\n' "$grades" | wc -l)" -gt 1 ] || fail "no verdicts from the installed cases: $grades"

help="$("$usr/bin/corvendel-convert" --help)" || fail "installed corvendel-convert --help failed"
[[ "$help" == "Usage: corvendel-convert"* ]] || fail "unexpected corvendel-convert --help output: $help"
echo 1RB1RZ_1LB0RC_1LC1LA >"$scratch/bb3.bb"
"$usr/bin/corvendel-convert" "$scratch/bb3.bb" "$scratch/bb3.tm" 2>/dev/null ||
    fail "the installed corvendel-convert did not import a busy beaver text"
report="$("$usr/bin/corvendel-run" --quiet "$scratch/bb3.tm")" || fail "the converted busy beaver did not halt"
[[ "$report" == "outcome: halted"$'\n'"steps: 21"* ]] || fail "unexpected report of the converted busy beaver: $report"

if ((desktop)); then
    # Still running when the timeout ends it counts as started.
    status=0
    (cd "$scratch" && QT_QPA_PLATFORM=offscreen timeout 3 "$usr/bin/corvendel") || status=$?
    ((status == 124)) || fail "installed corvendel ended with status $status within 3 s"
fi
echo "package test: $(basename "$deb") passed"
