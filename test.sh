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
