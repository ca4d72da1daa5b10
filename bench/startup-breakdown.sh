#!/usr/bin/env bash
# Where the start-up time goes: the tutor runs on an Xvfb server of this run's own with the start-up
# bench's two pages (the first page shown at start, a link to the second) and writes the moments
# of its start and of each load (TUTOR_TRACE_STARTUP); a click on the link follows the first page.
# Prints, as medians over the runs, each moment from the program's launch (first page) and from
# the click (link), and the step from the moment before; then the process tree's size, summed
# PSS and summed peak resident size 1.5 s after the first page and after the link.
#   bench/startup-breakdown.sh [RUNS] [TUTOR-BINARY]
# Run it from the project's root after a build; STARTUP_CONTENT names the bench's pages when they do
# not lie at ../shared/tools/startup/content. Needs Xvfb and xdotool.
set -eu
runs=${1:-7}
tutor=$(readlink -f "${2:-build/tutor}")
content=${STARTUP_CONTENT:-../shared/tools/startup/content}
if [ -z "${STARTUP_CONTENT:-}" ] && [ ! -d "$content" ] && common=$(git rev-parse --git-common-dir 2>/dev/null); then
  content=$(cd "$common/.." && pwd)/../shared/tools/startup/content
fi
[ -d "$content" ] || { echo "no start-up pages at $content (set STARTUP_CONTENT)" >&2; exit 1; }
[ -x "$tutor" ] || { echo "no tutor binary at $tutor" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

t=$(mktemp -d); xpid=
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$t"' EXIT
cp -r content/demo "$t/course"; cp "$content"/* "$t/course/"
if grep -q '^before_test=' "$t/course/options.txt"; then sed -i 's/^before_test=.*/before_test=index.html/' "$t/course/options.txt"
else printf 'before_test=index.html\r\n' >> "$t/course/options.txt"; fi
rm -f "$t/course/interface.dat"
mkdir -p "$t/xdg"; chmod 700 "$t/xdg"
exec 3<> "$t/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
for _ in $(seq 50); do [ -s "$t/display" ] && break; sleep 0.1; done
display=:$(head -n1 "$t/display")

python3 - "$tutor" "$t" "$display" "$runs" <<'PY'
import os, statistics, subprocess, sys, time, shutil, signal
tutor, work, display, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# The first page is asked for while the window is built, before the engine is there.
first_steps = ['main', 'application made', 'load requested', 'window built', 'window shown', 'window exposed',
               'engine start', 'module loaded', 'profile made', 'view made', 'load started', 'served',
               'load finished', 'painted']
link_steps = ['link clicked', 'load requested', 'load started', 'served', 'load finished', 'painted']

def wait_for(proc, events, want, page, deadline):
    """Reads trace lines until the first paint after the page's load finished; returns that list."""
    finished = False
    while time.monotonic() < deadline:
        line = proc.stderr.readline()
        if not line:
            return None
        if not line.startswith('tutor-trace: '):
            continue
        _, ns, event = line.rstrip('\n').split(' ', 2)
        events.append((int(ns), event))
        if event.startswith('load finished') and event.endswith(page):
            finished = True
        if finished and event.startswith('painted'):
            return events
    return None

def moments(events, steps, page, start):
    """The first time of each step from start (a load's steps: of that page); the paint: the first
    one after the page's load finished."""
    out = {}
    for ns, event in events:
        if ns < start:
            continue
        for step in steps:
            named = step in ('load requested', 'served', 'load started', 'load finished')
            if step in out or not event.startswith(step) or (named and not event.endswith(page)):
                continue
            if step == 'painted' and 'load finished' not in out:
                continue
            out[step] = (ns - start) / 1e6
    return out

def process_tree(root):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                ppid = int(open('/proc/%s/stat' % entry).read().rsplit(')', 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    tree, i = [root], 0
    while i < len(tree):
        tree += children.get(tree[i], []); i += 1
    return tree

def memory(root):
    """The tree's processes, their summed proportional set size and summed peak resident size, MiB."""
    pss = hwm = 0
    pids = process_tree(root)
    for pid in pids:
        try:
            for line in open('/proc/%d/smaps_rollup' % pid):
                if line.startswith('Pss:'):
                    pss += int(line.split()[1])
            for line in open('/proc/%d/status' % pid):
                if line.startswith('VmHWM:'):
                    hwm += int(line.split()[1])
        except OSError:
            pass
    return {'processes': len(pids), 'PSS MiB': pss / 1024, 'peak RSS MiB': hwm / 1024}

first, link, mem_first, mem_link = [], [], [], []
for run in range(runs):
    home = os.path.join(work, 'home')
    shutil.rmtree(home, ignore_errors=True); os.makedirs(home)
    env = dict(PATH='/usr/local/bin:/usr/bin:/bin', DISPLAY=display, XDG_RUNTIME_DIR=work + '/xdg', HOME=home,
               QT_QPA_PLATFORM='xcb', QTWEBENGINE_DISABLE_SANDBOX='1', LANG='C.UTF-8', TUTOR_TRACE_STARTUP='1')
    env.update({k: v for k, v in os.environ.items() if k == 'QTWEBENGINE_CHROMIUM_FLAGS'})
    start = time.monotonic_ns()
    proc = subprocess.Popen([tutor, '--root', work + '/course'], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        events = wait_for(proc, [], None, 'index.html', time.monotonic() + 60)
        if not events:
            print('run %d: the first page did not come' % (run + 1), file=sys.stderr); continue
        first.append(moments(events, first_steps, 'index.html', start))
        x, y = [int(v) for v in events[-1][1].split()[1:3]]
        time.sleep(1.5)
        mem_first.append(memory(proc.pid))
        click = time.monotonic_ns()
        subprocess.run(['xdotool', 'mousemove', str(x + 60), str(y + 40), 'click', '1'], env=env, check=True)
        events = wait_for(proc, [], None, 'page2.html', time.monotonic() + 30)
        if not events:
            print('run %d: the link did not lead to the next page' % (run + 1), file=sys.stderr); continue
        link.append(moments(events, link_steps, 'page2.html', click))
        time.sleep(1.5)
        mem_link.append(memory(proc.pid))
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()

def table(title, rows, steps, origin):
    print('%-16s %10s %10s' % (title, 'at ms', 'step ms'))
    before = 0.0
    for step in steps:
        values = [r[step] for r in rows if step in r]
        if not values:
            print('%-16s %10s %10s' % (step, '-', '-')); continue
        at = statistics.median(values)
        print('%-16s %10.1f %10.1f' % (step, at, at - before))
        before = at
    print()

print('runs: %d, load: %s' % (runs, open('/proc/loadavg').read().split()[0]))
table('first page', first, first_steps, 'launch')
table('link', link, link_steps, 'click')
print('%-16s %10s %10s' % ('memory', 'first page', 'after link'))
for key in ('processes', 'PSS MiB', 'peak RSS MiB'):
    a = [m[key] for m in mem_first]; b = [m[key] for m in mem_link]
    print('%-16s %10.1f %10.1f' % (key, statistics.median(a) if a else 0, statistics.median(b) if b else 0))
PY
