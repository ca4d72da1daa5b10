#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo course.
set -e
cd "$(dirname "$0")"
. tools/install-deps.sh
tutor_install_deps
tutor_build build
# The browser engine refuses to start as root inside its sandbox; a root session (a fresh machine,
# a container) runs it without, and says so.
if [ "$(id -u)" = 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  echo "Running as root: the web engine's sandbox is switched off for this run." >&2
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting the tutor under xvfb-run." >&2
  exec xvfb-run -a ./build/tutor "$@"
fi
exec ./build/tutor "$@"
