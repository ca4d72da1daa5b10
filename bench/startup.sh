#!/usr/bin/env bash
# Start-up of the tutor against a bare Qt WebEngine program, side by side in one run on Xvfb: the
# window, the first page, a link to the next page and the memory of the whole process tree, as
# medians and ratios. Runs the team's shared start-up bench on the demo course.
#   bench/startup.sh [RUNS] [TUTOR-BINARY]
# Run it from the project's root after a build; STARTUP_BENCH names the shared bench when it does
# not lie at ../shared/tools/startup-bench.
set -eu
runs=${1:-5}
tutor=${2:-build/tutor}
bench=${STARTUP_BENCH:-../shared/tools/startup-bench}
# A worktree of the project lies a level further down than its main checkout.
if [ -z "${STARTUP_BENCH:-}" ] && [ ! -x "$bench" ] && common=$(git rev-parse --git-common-dir 2>/dev/null); then
  bench=$(cd "$common/.." && pwd)/../shared/tools/startup-bench
fi
[ -x "$bench" ] || { echo "no start-up bench at $bench (set STARTUP_BENCH)" >&2; exit 1; }
exec "$bench" "$tutor" content/demo "$runs"
