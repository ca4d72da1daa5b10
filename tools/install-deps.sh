#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run the tutor.
# Sourced by tutor.sh and test.sh; as root it installs, otherwise it prints the command to run.
# One package a line, so that changes to the list merge cleanly.
TUTOR_PACKAGES=(
  build-essential
  cmake
  pkg-config
  qt6-base-dev
  qt6-base-dev-tools
  qt6-webengine-dev
  qt6-webengine-dev-tools
  qt6-pdf-dev
  qt6-multimedia-dev
  libqt6svg6
  qt6-image-formats-plugins
  qt6-translations-l10n
  gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good
  gstreamer1.0-libav
  gstreamer1.0-alsa
  libpugixml-dev
  libxapian-dev
  libjpeg62-turbo-dev
  libbenchmark-dev
  xvfb
  xauth
  openbox
  xdotool
  x11-utils
  x11-xkb-utils
  imagemagick
  fonts-dejavu-core
  fonts-liberation
  cups
  printer-driver-cups-pdf
  poppler-utils
  libqpdf-dev
  libcups2-dev
  postgresql
  libpq-dev
  openssl
  libcmark-dev
  debhelper
  dpkg-dev
  lintian
  debootstrap
  git
  at-spi2-core
  dbus-daemon
  python3-pyatspi
)
# The Flash movie player comes from the npm registry at build time; a machine with its own Node.js
# keeps it, a fresh one gets Debian's.
command -v npm >/dev/null 2>&1 || TUTOR_PACKAGES+=(npm)

tutor_install_deps() {
  local missing=()
  for p in "${TUTOR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
  else
    echo "These packages are missing; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

tutor_build() {
  local dir=${1:-build}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)" || return 1
}

# The tests that need no web view, once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, in a Debug build of their own: the core, the engine's helpers and
# layout, and the described controls offscreen.
TUTOR_SANITIZED_TESTS=(archive loaders values paths command layout options testbuild questions scoring journal session search controls)
tutor_sanitizer_tests() {
  local dir=${1:-build-asan} targets=(tutor-pack) t
  for t in "${TUTOR_SANITIZED_TESTS[@]}"; do targets+=("tst_$t"); done
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" || return 1
  local pattern
  pattern="^($(IFS='|'; echo "${TUTOR_SANITIZED_TESTS[*]}"))\$"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)" -R "$pattern")
}
