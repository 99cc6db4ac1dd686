#!/usr/bin/env bash
# One DOSBox run for the tests, on an X server of its own (Xvfb), so that
# DOSBox's own recorders can be worked by keys: its sound capture (Ctrl-F6)
# from the moment the window is there, writing the mixer's output in
# emulated time, and a screenshot (Ctrl-F5) at each of the given seconds
# after that. Both land in WORK/captures.
#
#   tests/dos/dosbox-session.sh --shots "S1 S2 ..." DOSBOX-RUN-OPTIONS...
#
# The options after --shots go to dos/dosbox-run.sh (with --headless).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shots=
if [ "${1:-}" = --shots ]; then shots=$2; shift 2; fi

if [ -z "${TRICHROME_DOSBOX_X:-}" ]; then
  export TRICHROME_DOSBOX_X=1
  exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" "$0" --shots "$shots" "$@"
fi

"$here/../../dos/dosbox-run.sh" --headless "$@" &
dosbox=$!
window=$(timeout 30 xdotool search --sync --name DOSBox | head -1) || { wait $dosbox; exit $?; }
xdotool windowfocus --sync "$window"
xdotool key ctrl+F6
start=$(date +%s.%N)
for shot in $shots; do
  wait_for=$(echo "$start + $shot - $(date +%s.%N)" | bc)
  if [ "$(echo "$wait_for > 0" | bc)" = 1 ]; then sleep "$wait_for"; fi
  kill -0 $dosbox 2>/dev/null || break
  xdotool key ctrl+F5
done
status=0
wait $dosbox || status=$?
exit $status
