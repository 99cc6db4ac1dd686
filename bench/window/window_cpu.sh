#!/usr/bin/env bash
# The window's host CPU while the show plays with sound, on a virtual X
# display (Xvfb renders in software, so the picture's scaling is counted):
# CPU time over SECONDS of the show against the wall clock, in all and per
# thread. Sound goes to SDL's dummy device, which takes it at the card's pace.
#
#   bench/window/window_cpu.sh BUILD-DIR [SECONDS] [trichrome options...]
#
# Default options: --device sb. SCREEN sets Xvfb's screen (1280x1024x24).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD-DIR [SECONDS] [options...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=${2:-30}
shift $(($# >= 2 ? 2 : 1))
[ $# -gt 0 ] || set -- --device sb
work=$(mktemp -d)

# A display number nobody uses.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$build/host/trichrome" "$@" >"$work/out.txt" 2>&1 &
show=$!
ticks=$(getconf CLK_TCK)
sleep 2  # the menu, the mode set, the first frames
thread_times() {  # name and CPU ticks of each thread
  for task in /proc/$show/task/*; do
    local stat name
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    name=$(cat "$task/comm")
    set -- ${stat##*) }
    echo "${task##*/} $name $((${12} + ${13}))"
  done
}
thread_times >"$work/before.txt"
sleep "$seconds"
thread_times >"$work/after.txt"
kill -TERM $show 2>/dev/null || true
wait $show 2>/dev/null || true

echo "host CPU over $seconds s of the show (% of one core), thread by thread:"
join -a 2 -e 0 -o 2.1,2.2,1.3,2.3 <(sort "$work/before.txt") <(sort "$work/after.txt") |
  awk -v t="$ticks" -v s="$seconds" '
    { used = ($4 - $3) / t; total += used; if (used > 0) printf "  %-16s %7s %5.1f%%\n", $2, $1, 100 * used / s }
    END { printf "  %-24s %5.1f%%\n", "all threads", 100 * total / s }'
