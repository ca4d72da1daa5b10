#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -e
cd "$(dirname "$0")"
. tools/install-deps.sh
tutor_install_deps
tutor_build build
cd build
ctest --output-on-failure -j"$(nproc)"
cd ..
tutor_sanitizer_tests build-asan
# The Debian packages, built, checked by lintian and tried in a minimal Debian (a few minutes).
if [ "$(id -u)" = 0 ]; then
  tools/package-test.sh
else
  echo "test.sh: the package test needs root (debootstrap, chroot); run tools/package-test.sh as root" >&2
fi
