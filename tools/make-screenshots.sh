#!/usr/bin/env bash
# Pictures of the demo course for the README and for looking the skins over: the start screen,
# search results, a test, the marked report, the journal and, where a default printer is set up,
# the print preview, taken by the program itself (tutor --script) on a virtual X display of the
# given size.
#
#   tools/make-screenshots.sh [BUILD-DIR] [OUT-DIR] [SKIN] [WIDTHxHEIGHT]
#
# SKIN is classic (the demo as shipped) or dark (the same course with the dark skin in every
# description that names the classic one). Defaults: build, docs/screenshots, classic, 1280x800.
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-docs/screenshots}")
skin=${3:-classic}
size=${4:-1280x800}
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A course of its own, so that neither the user's journal nor saved window places come into it.
"$build/tutor-pack" extract "$build/interface.dat" "$work/course" >/dev/null
if [ "$skin" = dark ]; then
  sed -i 's/skins\\classic\.qss/skins\\dark.qss/I' "$work"/course/struct_*.txt
fi

cat >"$work/script.txt" <<EOF
form_maxi
wait 1500
screenshot $out/start.png
search*html*дроби
wait 1500
screenshot $out/search.png
key Ctrl+1
wait 1500
screenshot $out/test.png
test_examen
wait 1500
screenshot $out/report.png
go_diary
wait 1000
screenshot $out/journal.png
EOF
# The preview needs a printer to lay the pages out for; without one the program says so instead.
if lpstat -d 2>/dev/null | grep -q ':'; then
  printf 'print\nwait 3000\nscreenshot %s/preview.png\n' "$out" >>"$work/script.txt"
  shots="start, search, test, report, journal and preview"
else
  shots="start, search, test, report and journal (no default printer: no preview)"
fi
echo quit >>"$work/script.txt"

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 ${size}x24" "$build/tutor" --root "$work/course" --script "$work/script.txt"
echo "$out: $shots ($skin, $size)"
