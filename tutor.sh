#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo course.
set -e
cd "$(dirname "$0")"
. tools/install-deps.sh
tutor_install_deps
tutor_build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting the tutor under xvfb-run." >&2
  exec xvfb-run -a ./build/tutor "$@"
fi
exec ./build/tutor "$@"
