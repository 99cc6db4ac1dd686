#!/usr/bin/env bash
# One DOSBox run for the tests, on an X server of its own (Xvfb), so that
# DOSBox's own recorders can be worked by keys: its sound capture (Ctrl-F6)
# from the moment the window is there, writing the mixer's output in
# emulated time, and a screenshot (Ctrl-F5) at each of the given seconds
# after that. Both land in WORK/captures; the shots are whole seconds.
#
#   tests/dos/dosbox-session.sh --shots "S1 S2 ..." DOSBOX-RUN-OPTIONS...
#
# The options after --shots go to dos/dosbox-run.sh (with --headless).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shots=
if [ "${1:-}" = --shots ]; then shots=$2; shift 2; fi

work=
for ((i = 1; i <= $#; ++i)); do [ "${!i}" = --work ] && { j=$((i + 1)); work=${!j}; }; done
[ -n "$work" ] || { echo "$0: --work is needed" >&2; exit 2; }
rm -rf "$work/captures"
mkdir -p "$work"

# The X server picks a free display itself and says which: runs side by side
# (the tests, other work on the machine) never race for one.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

"$here/../../dos/dosbox-run.sh" --headless "$@" &
dosbox=$!
window=$(timeout 30 xdotool search --sync --name DOSBox | head -1) || { wait $dosbox; exit $?; }
# DOSBox takes keys once its window is up; the capture file shows that it took this one.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  sleep 0.3
  xdotool windowfocus --sync "$window" key ctrl+F6 2>/dev/null || true
  sleep 0.2
  ls "$work"/captures/*.wav >/dev/null 2>&1 && break
done
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }
start=$(milliseconds)
for shot in $shots; do
  left=$(( start + shot * 1000 - $(milliseconds) ))
  [ $left -gt 0 ] && sleep "$(printf '%d.%03d' $((left / 1000)) $((left % 1000)))"
  kill -0 $dosbox 2>/dev/null || break
  xdotool key ctrl+F5
done
status=0
wait $dosbox || status=$?
exit $status
