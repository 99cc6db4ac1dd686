#!/usr/bin/env bash
# One DOSBox run for the tests, on an X server of its own (Xvfb), so that
# DOSBox's own recorders can be worked by keys: its sound capture (Ctrl-F6)
# from the moment the window is there, writing the mixer's output in
# emulated time, and a screenshot (Ctrl-F5) at each of the given seconds
# after that. Both land in WORK/captures; the shots are whole seconds.
# WORK/shots.txt has a line for each shot taken: the size of the sound
# capture when it was taken, which tells the emulated time of the shot
# even when DOSBox falls behind the clock on a busy machine.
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
rm -rf "$work/captures" "$work/shots.txt"
mkdir -p "$work"

# The X server picks a free display itself and says which: runs side by side
# (the tests, other work on the machine) never race for one.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

"$here/../../dos/dosbox-run.sh" --headless --hold "$@" &
dosbox=$!
window=$(timeout 30 xdotool search --sync --name DOSBox | head -1) || { wait $dosbox; exit $?; }
# DOSBox takes keys once its window is up; the capture file shows that it
# took this one. The program is held until then: on a busy machine a press
# may come as the program sets a video mode, when DOSBox can lose the Ctrl
# and pass F6 on as a key that ends the show. A second press before the
# file shows would stop the capture again.
recording() { ls "$work"/captures/*.wav >/dev/null 2>&1; }
for attempt in 1 2 3 4 5 6; do
  sleep 0.3
  xdotool windowfocus --sync "$window" key ctrl+F6 2>/dev/null || true
  for _ in $(seq 30); do recording && break 2; sleep 0.1; done
done
touch "$work/c/GO.TXT"
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }
start=$(milliseconds)
for shot in $shots; do
  left=$(( start + shot * 1000 - $(milliseconds) ))
  [ $left -gt 0 ] && sleep "$(printf '%d.%03d' $((left / 1000)) $((left % 1000)))"
  kill -0 $dosbox 2>/dev/null || break
  xdotool key ctrl+F5
  stat -c %s "$work"/captures/*.wav >> "$work/shots.txt"
done
status=0
wait $dosbox || status=$?
exit $status
