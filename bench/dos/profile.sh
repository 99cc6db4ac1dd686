#!/usr/bin/env bash
# Where TRICHROM.EXE's time goes in DOSBox: the whole show at fixed cycles
# with the program's sampling profiler (TRICHROM.EXE /PROFILE), shared out
# by stage of the frame, by function and, with --lines, by source line. In
# DOSBox an instruction takes one cycle (an I/O access some more), so the
# shares times the cycles give instructions.
#
#   bench/dos/profile.sh [--device sb|sbpro|gus|none] [--cycles N] [--top N] [--lines]
#                        (after cmake --preset dos && cmake --build --preset dos)
set -euo pipefail
cd "$(dirname "$0")/../.."
device=gus cycles=26800 top=25 lines=
while [ $# -gt 0 ]; do
  case $1 in
    --device) device=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --lines) lines=1; shift ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
done
elf=build-dos/TRICHROM.EXE.link/program.elf
[ -f "$elf" ] || { echo "$0: $elf is missing: cmake --preset dos && cmake --build --preset dos" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dos/dosbox-run.sh --headless --device "$device" --cycles "$cycles" --timeout 900 --work "$work" -- /PROFILE /FRAMES \
  > /dev/null 2>&1 || true
[ -s "$work/c/PROFILE.BIN" ] || { echo "$0: the run left no profile: $(cat "$work/c/OUT.TXT" 2>/dev/null)" >&2; exit 1; }
summary=$(grep -ao "trichrome: .* rows" "$work/c/OUT.TXT" || true)
echo "$device at $cycles cycles: ${summary#trichrome: }"
python3 - "$elf" "$work/c/PROFILE.BIN" "$cycles" "$summary" "$top" "$lines" <<'PYTHON'
import bisect, re, struct, subprocess, sys
from collections import Counter
elf, profile, cycles, summary, top, by_line = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), sys.argv[6]
data = open(profile, "rb").read()
counts = struct.unpack("<%dI" % (len(data) // 4), data)
slice_bytes = 0x10000 // len(counts)
total = sum(counts)
drawn = int(re.search(r"(\d+) frames drawn", summary).group(1)) if summary else 0
# Instructions per drawn frame for a count of samples, at 1,024 samples a second.
per_frame = lambda n: n / 1024 * cycles * 1000 / drawn if drawn else 0

symbols = []
for line in subprocess.run(["nm", "-n", "-C", elf], capture_output=True, text=True).stdout.splitlines():
    parts = line.split(" ", 2)
    if len(parts) == 3 and parts[1] in "tT" and not re.match(r"^[\w.]+\.\w+$", parts[2]):
        symbols.append((int(parts[0], 16), parts[2]))
starts = [a for a, _ in symbols]
sampled = [(i * slice_bytes, n) for i, n in enumerate(counts) if n and i]
addresses = "\n".join("0x%x" % (a + slice_bytes // 2) for a, _ in sampled)
located = subprocess.run(["addr2line", "-e", elf], input=addresses, capture_output=True, text=True).stdout.splitlines()
starts_files = subprocess.run(["addr2line", "-e", elf], input="\n".join("0x%x" % a for a in starts),
                              capture_output=True, text=True).stdout.splitlines()
STAGES = [("floor", r"effects/floor"), ("crawlers", r"effects/crawlers"), ("blend", r"effects/blend"),
          ("glows", r"effects/glow"), ("presentation", r"display/(video_mode|scanline_words|text_writer|logo)"),
          ("mesh walk", r"engine3d/(object_walk|transform|face_list|normals)"), ("face sort", r"engine3d/face_sort"),
          ("faces", r"engine3d/(rasteriser|span_loop)"), ("frame timer", r"display/(frame_timer|palette_fader)"),
          ("music", r"music/"), ("64-bit division", r"dos/runtime/division"), ("memcpy, memset", r"dos/runtime/memory"),
          ("frame loop", r"show/")]
def stage_of(path):
    for name, pattern in STAGES:
        if re.search(pattern, path): return name
    return "other"
by_function, by_stage, by_source_line = Counter(), Counter(), Counter()
by_stage["outside the program"] = counts[0]
for (a, n), where in zip(sampled, located):
    k = bisect.bisect_right(starts, a) - 1
    name = symbols[k][1] if k >= 0 else "?"
    path = starts_files[k] if k >= 0 else "?"
    by_function[name] += n
    by_stage[stage_of(path)] += n
    by_source_line[re.sub(r".*/(?=[^/]+/[^/]+$)", "", where.split(" ")[0])] += n
print("%d samples, %.1f s; %s instructions per drawn frame in all" % (total, total / 1024, format(int(per_frame(total)), ",")))
def table(title, counter, limit):
    print("\n%-44s %7s %14s" % (title, "share", "per frame"))
    for name, n in counter.most_common(limit):
        print("%-44s %6.1f%% %14s" % (name[:44], 100 * n / total, format(int(per_frame(n)), ",")))
table("stage", by_stage, 100)
short = Counter()
for name, n in by_function.items():
    short[re.sub(r"\(.*", "", name.replace("(anonymous namespace)::", ""))] += n
table("function", short, top)
if by_line: table("source line", by_source_line, top)
PYTHON
