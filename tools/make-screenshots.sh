#!/usr/bin/env bash
# Pictures of the demo course for the README and for looking the skins over: the start screen,
# search results, a test, the marked report, the journal and the print preview, taken by the
# program itself (tutor --script) on a virtual X display of the given size. The preview lays its
# pages out for a PDF queue on a print scheduler of this run's own, so no printer of the machine
# is needed.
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
cupsd_pid=
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A print scheduler of this run's own: its settings, socket, spool and HOME in the work folder
# (CUPS_SERVER, CUPS_SERVERROOT), one PDF queue as its default. Neither the machine's scheduler
# nor the user's default printer is asked or changed. False when cups or cups-pdf is missing.
start_print_server() {
  local cupsd lpadmin ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd cups=$work/cups tries=0
  cupsd=$(PATH=$PATH:/usr/sbin:/sbin command -v cupsd) || return 1
  lpadmin=$(PATH=$PATH:/usr/sbin:/sbin command -v lpadmin) || return 1
  command -v lpstat >/dev/null && [ -f "$ppd" ] || return 1
  mkdir -p "$cups"/{etc,spool,tmp,cache,state,log,home}
  # The scheduler's helpers run as an unprivileged user: they must reach their folders.
  chmod 755 "$work" "$cups" "$cups/etc" "$cups/cache" "$cups/state"
  chmod 1777 "$cups/tmp"
  printf '%s\n' "Listen $cups/cups.sock" 'LogLevel warn' 'Browsing No' 'DefaultAuthType None' \
    '<Location />' 'Order allow,deny' 'Allow all' '</Location>' >"$cups/etc/cupsd.conf"
  printf '%s\n' "ServerRoot $cups/etc" "RequestRoot $cups/spool" "TempDir $cups/tmp" \
    "CacheDir $cups/cache" "StateDir $cups/state" "ErrorLog $cups/log/error_log" \
    "AccessLog $cups/log/access_log" "PageLog $cups/log/page_log" "SystemGroup $(id -gn)" \
    >"$cups/etc/cups-files.conf"
  export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/etc HOME=$cups/home
  # In the foreground, so that its process id is this script's to stop.
  "$cupsd" -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  until lpstat -r 2>/dev/null | grep -q 'is running'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 120 ] || ! kill -0 "$cupsd_pid" 2>/dev/null; then
      echo "make-screenshots: the print scheduler did not start:" >&2
      cat "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null | tail -5 >&2
      return 1
    fi
    sleep 0.25
  done
  "$lpadmin" -p tutor-screenshots -v cups-pdf:/ -E -P "$ppd" && "$lpadmin" -d tutor-screenshots
}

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
if start_print_server; then
  printf 'print\nwait 3000\nscreenshot %s/preview.png\n' "$out" >>"$work/script.txt"
  shots="start, search, test, report, journal and preview"
else
  shots="start, search, test, report and journal (no print scheduler of its own, so no preview: it needs cups and printer-driver-cups-pdf)"
fi
echo quit >>"$work/script.txt"

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 ${size}x24" "$build/tutor" --root "$work/course" --script "$work/script.txt"
echo "$out: $shots ($skin, $size)"
