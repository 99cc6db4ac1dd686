#!/usr/bin/env bash
# Plays a real-mode program in DOSBox with a configuration made for it.
#
#   dos/dosbox-run.sh [options] [-- PROGRAM-ARGUMENTS]
#
#   --programs DIR       where TRICHROM.EXE, KEYS.COM and AFTER.COM are (default build-dos)
#   --program NAME       the program to run (default TRICHROM.EXE)
#   --device none|sb|sbpro|gus, --port 210..260, --irq 2|3|5|7|11|15
#                        the card DOSBox has, and the setup menu's answers
#                        (without --device the menu is left to the user)
#   --keys TEXT          more keys typed after the answers (one that ends the show, say)
#   --cycles max|N       DOSBox's speed (default max)
#   --reserve KB         memory taken away before the program starts (DOSBox's LOADFIX)
#   --work DIR           configuration, drive C: and the results (default a temporary folder)
#   --record FILE        the sound DOSBox mixes, raw 16-bit stereo at 44,100 Hz (SDL's disk driver)
#   --headless           no window: SDL's dummy video driver (unless DISPLAY is set for Xvfb)
#   --timeout S          DOSBox is stopped after S seconds (default none)
#
# In --work the run leaves OUT.TXT (what the program printed), RC.TXT (its
# return code: "rc 0", "rc 1" or "rc 2+") and AFTER.TXT (the video mode and
# the key left waiting). Exit status: DOSBox's, or 124 after a timeout.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
programs=$here/../build-dos program=TRICHROM.EXE device= port= irq= keys= cycles=max reserve=0
work= record= headless= timeout=
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --programs) programs=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --device) device=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --irq) irq=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --reserve) reserve=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --record) record=$2; shift 2 ;;
    --headless) headless=1; shift ;;
    --timeout) timeout=$2; shift 2 ;;
    --) shift; args=("$@"); break ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
done
fail() { echo "$0: $*" >&2; exit 2; }

# The menu's answers and the card DOSBox emulates, at the same port and IRQ.
answers= sbtype=none gus=false
case $device in
  '') ;;
  none) answers=4 ;;
  sb|sbpro|gus)
    if [ $device = gus ]; then answers=3 gus=true; : "${port:=240}" "${irq:=5}"
    else answers=$([ $device = sb ] && echo 1 || echo 2); sbtype=$([ $device = sb ] && echo sb1 || echo sbpro1)
         : "${port:=220}" "${irq:=7}"; fi
    case $port in 210|220|230|240|250|260) ;; *) fail "--port must be 210 to 260 in steps of 10" ;; esac
    answers+=$(( (16#$port - 0x200) / 16 ))
    case $irq in 2) answers+=1 ;; 3) answers+=2 ;; 5) answers+=3 ;; 7) answers+=4 ;; 11) answers+=5 ;; 15) answers+=6 ;;
                 *) fail "--irq must be 2, 3, 5, 7, 11 or 15" ;; esac
    # What DOSBox's cards can be set to; IRQ 2 arrives as IRQ 9 on an AT.
    case $device:$port in sb*:220|sb*:240|sb*:260|gus:220|gus:240|gus:260) ;;
                          *) fail "DOSBox has no $device card at port ${port}h" ;; esac
    [ "$irq" = 15 ] && fail "DOSBox has no card on IRQ 15"
    [ "$irq" = 2 ] && irq=9 ;;
  *) fail "--device must be none, sb, sbpro or gus" ;;
esac

[ -f "$programs/$program" ] || fail "$programs/$program is missing: build it with cmake --preset dos && cmake --build --preset dos"
if [ -z "$work" ]; then work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/c"
rm -f "$work/c/OUT.TXT" "$work/c/RC.TXT" "$work/c/AFTER.TXT"
cp "$programs/$program" "$programs/KEYS.COM" "$programs/AFTER.COM" "$work/c/"

run="$program ${args[*]:-}"
reserving=
[ "$reserve" -gt 0 ] && reserving="LOADFIX -$reserve > NUL"
redirect=
[ -n "$headless" ] && redirect=" > OUT.TXT"
typed=$answers$keys
cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
captures=$work/captures
[render]
aspect=true
scaler=normal2x
[cpu]
core=$([ "$cycles" = max ] && echo dynamic || echo normal)
cputype=386
cycles=$([ "$cycles" = max ] && echo max || echo "fixed $cycles")
[mixer]
rate=44100
[sblaster]
sbtype=$sbtype
sbbase=${port:-220}
irq=${irq:-7}
dma=1
oplmode=none
[gus]
gus=$gus
gusbase=${port:-240}
gusirq=${irq:-5}
gusdma=3
[speaker]
pcspeaker=false
tandy=off
[dos]
ems=false
[autoexec]
mount c "$work/c"
c:
$reserving
$([ -n "$typed" ] && echo "KEYS $typed")
$run$redirect
IF ERRORLEVEL 2 GOTO RC2
IF ERRORLEVEL 1 GOTO RC1
ECHO rc 0 > RC.TXT
GOTO AFTER
:RC1
ECHO rc 1 > RC.TXT
GOTO AFTER
:RC2
ECHO rc 2+ > RC.TXT
:AFTER
AFTER > AFTER.TXT
$([ -n "$headless" ] && echo exit)
CONF

env=(HOME="$work")
if [ -n "$headless" ] && [ -z "${DISPLAY:-}" ]; then env+=(SDL_VIDEODRIVER=dummy); fi
if [ -n "$record" ]; then env+=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$record")
elif [ -n "$headless" ]; then env+=(SDL_AUDIODRIVER=dummy); fi
command=(dosbox -conf "$work/dosbox.conf")
[ -n "$timeout" ] && command=(timeout -k 5 "$timeout" "${command[@]}")
status=0
env "${env[@]}" "${command[@]}" > "$work/dosbox.log" 2>&1 || status=$?
exit $status
