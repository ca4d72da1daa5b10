#!/usr/bin/env bash
# Builds the Debian packages from the work tree (dpkg-buildpackage -us -uc -b), lets lintian look at
# them, then installs them in a minimal Debian made by debootstrap as a school's administrator
# would (apt-get install ./*.deb), runs the installed demo course by script offscreen and checks it
# with tutor --check, purges the packages and fails when any of their files, or any file they or the
# program made under /usr or /etc, is left behind.
#   tools/package-test.sh [OUT-DIR]     (as root: debootstrap and chroot need it)
# OUT-DIR keeps the .deb files and the logs (default: a temporary folder, removed at the end).
# The minimal root is kept as /tmp/tutor-package-root.tar between runs; the build fetches the
# Flash player from the npm registry as every build does, so the machine must reach it.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

[ "$(id -u)" = 0 ] || { echo "package-test: run it as root (debootstrap, chroot)" >&2; exit 1; }
for t in dpkg-buildpackage dh lintian debootstrap; do
  command -v "$t" >/dev/null || { echo "package-test: $t is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tutor-package-XXXX)
root=$work/root
out=${1:-$work/out}
mkdir -p "$out"
cleanup() {
  for m in dev/shm dev/pts dev proc sys var/cache/apt/archives; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
step() { printf '== %s (%ss)\n' "$*" "$SECONDS"; }

# --- build: a copy of the tree's files as they stand (committed or not), built outside the tree
step "building the packages"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
# A fixed folder, so that ccache finds the objects of the run before.
tree=/tmp/tutor-package-build/tutor-$version
rm -rf /tmp/tutor-package-build
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard | \
    tar -C "$src" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  # A tree unpacked from a source archive: everything but the build folders.
  tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi
# debhelper gives the build a HOME of its own, so ccache is told where the machine's cache lies.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# Where the npm registry cannot be reached the packages are still built and tried, without the
# Flash player, and the run says so; the package build itself refuses that unless told.
if ! (cd /tmp && npm view @ruffle-rs/ruffle@0.6.0 version --fetch-timeout=30000 --fetch-retries=0) >/dev/null 2>&1; then
  echo "package-test: warning: the npm registry is not reachable; the packages are built without the Flash player" >&2
  export TUTOR_PACKAGE_WITHOUT_FLASH=1
fi
export DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "package-test: dpkg-buildpackage failed (log $out/build.log)"
  exit 1
fi
cp /tmp/tutor-package-build/*.deb /tmp/tutor-package-build/*.changes /tmp/tutor-package-build/*.buildinfo "$out"/
debs=(tutor tutor-results tutor-course-demo)
for p in "${debs[@]}"; do
  ls "$out/${p}_${version}_"*.deb >/dev/null || { echo "package-test: no package $p"; exit 1; }
done

step "lintian"
# Errors fail the test; warnings are shown.
if ! lintian --fail-on error --tag-display-limit 0 "$out"/*.changes >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log"
  echo "package-test: lintian reports errors"
  exit 1
fi
grep -c '^W:' "$out/lintian.log" | xargs printf 'lintian: %s warnings, no error\n'

# --- a minimal Debian of the machine's release
step "minimal Debian"
cache=/tmp/tutor-package-root.tar
if [ ! -f "$cache" ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  debootstrap --variant=minbase "$suite" "$work/boot" "${mirror:-http://deb.debian.org/debian}" \
    >"$out/debootstrap.log" 2>&1 || { echo "package-test: debootstrap failed (log $out/debootstrap.log)"; exit 1; }
  cp /etc/apt/sources.list.d/debian.sources "$work/boot/etc/apt/sources.list.d/" 2>/dev/null || true
  tar -C "$work/boot" -cf "$cache.part" . && mv "$cache.part" "$cache"
  rm -rf "$work/boot"
fi
mkdir -p "$root"
tar -C "$root" -xf "$cache"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The machine's deb822 list names the same archive as debootstrap's one-line list, and its updates.
[ -f "$root/etc/apt/sources.list.d/debian.sources" ] && rm -f "$root/etc/apt/sources.list"
for m in proc sys dev dev/pts dev/shm; do mkdir -p "$root/$m"; mount --bind "/$m" "$root/$m"; done
# The packages the machine has already fetched are lent to the root's apt, which saves the download.
if [ -d /var/cache/apt/archives ]; then
  mount --bind /var/cache/apt/archives "$root/var/cache/apt/archives"
fi
mkdir -p "$root/debs"
cp "$out"/*.deb "$root/debs/"

cat >"$root/debs/demo.script" <<'EOF'
# the demo's exam, a few answers, the check, the journal
key Ctrl+1
check 1
fill 21 прийти
test_examen
dump /tmp/report.jsonl
go_diary
dump /tmp/journal.jsonl
quit
EOF

cat >"$root/debs/inside.sh" <<'EOF'
set -eu
export DEBIAN_FRONTEND=noninteractive
debs="tutor tutor-results tutor-course-demo"
files="./tutor_*.deb ./tutor-results_*.deb ./tutor-course-demo_*.deb"
snapshot() { find /usr /etc -xdev \( -type f -o -type l \) -print | LC_ALL=C sort >"$1"; }
fail() { echo "package-test: $*"; exit 1; }
cd /debs
apt-get update -q >/dev/null
# Once to bring in what the packages depend on, and away again: what stays is the baseline.
apt-get install -y -q $files >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt-get install failed"; }
apt-get purge -y -q $debs >/dev/null
snapshot /tmp/before
apt-get install -y -q $files >/dev/null

echo "-- installed"
for p in $debs; do dpkg -s "$p" | grep -E '^(Package|Version|Depends):' ; done
for p in tutor tutor-pack tutor-import tutor-results; do command -v "$p" >/dev/null || fail "$p not on PATH"; done
test -f /usr/share/tutor/courses/demo/interface.dat || fail "no demo course"
ls /usr/lib/*/tutor/tutor_web.so >/dev/null || fail "no engine module"
test -f /usr/share/tutor/ruffle/ruffle.js || [ "${TUTOR_PACKAGE_WITHOUT_FLASH:-0}" = 1 ] || fail "no Flash player"
# A module is loaded from the installed folders only, never from where the package was built.
! tr -d "\000" </usr/bin/tutor | grep -aq tutor-package-build || fail "the program names the folder it was built in"
grep -qx 'Exec=tutor --root /usr/share/tutor/courses/demo' /usr/share/applications/tutor-course-demo.desktop \
  || fail "the demo's desktop entry does not start the installed course"

echo "-- tutor --check"
tutor --check
tutor --check /usr/share/tutor/courses/demo/interface.dat

echo "-- the installed demo by script, offscreen"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=/tmp/data XDG_CONFIG_HOME=/tmp/config
tutor --root /usr/share/tutor/courses/demo --script /debs/demo.script 2>/tmp/run.err || { cat /tmp/run.err; fail "tutor --script failed"; }
! grep 'tutor: message' /tmp/run.err || fail "the run showed a message"
grep -q '"name":"but_rep_test"' /tmp/report.jsonl || fail "no report shown"
grep -q '<td>[0-9]*/10</td>' "/tmp/data/Tutor Demo/Journal.htm" || fail "no journal row written"
# Started with no course beside it and no --root, the program runs the installed one.
printf 'wait 200\nquit\n' >/tmp/quit.script
(cd / && tutor --script /tmp/quit.script 2>/tmp/plain.err) || { cat /tmp/plain.err; fail "plain tutor did not start"; }
tutor-results --help >/dev/null 2>&1 || true

echo "-- purge"
for p in $debs; do dpkg-query -L "$p" >>/tmp/owned; done
apt-get purge -y -q $debs >/dev/null
for p in $debs; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -qv 'not-installed'; then fail "$p is still known to dpkg"; fi
done
left=""
while read -r f; do
  [ "$f" = /. ] && continue
  [ -e "$f" ] || [ -L "$f" ] || continue
  [ -d "$f" ] && dpkg-query -S "$f" >/dev/null 2>&1 && continue   # a folder of another package
  left="$left $f"
done </tmp/owned
[ -z "$left" ] || fail "left behind:$left"
snapshot /tmp/after
if ! diff /tmp/before /tmp/after >/tmp/diff; then cat /tmp/diff; fail "files under /usr or /etc differ after purge"; fi
ls /var/lib/dpkg/info/ | grep -E '^tutor' && fail "dpkg still holds files of the packages"
echo "package-test inside: passed"
EOF

step "installing, running and purging in the minimal Debian"
if ! chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
     TUTOR_PACKAGE_WITHOUT_FLASH="${TUTOR_PACKAGE_WITHOUT_FLASH:-0}" \
     /bin/bash /debs/inside.sh >"$out/inside.log" 2>&1 </dev/null; then
  cat "$out/inside.log"
  echo "package-test: failed in the minimal Debian (log $out/inside.log)"
  exit 1
fi
cat "$out/inside.log"
step "passed"
