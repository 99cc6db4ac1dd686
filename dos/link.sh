#!/usr/bin/env bash
# Links a real-mode program: link.sh OUTPUT.EXE FAR-BYTES OBJECTS...
#
# Every data section of FAR-BYTES or more (or named .far.rodata, which the
# program's large-table mark gives) is gathered into .far.data or .far.bss
# by a first, relocatable link; dos/program.ld then lays out the near part
# and the far part, and objcopy writes the file. A string instruction with
# 16-bit addressing would reach only the first 64 KiB: the link refuses one.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 OUTPUT.EXE FAR-BYTES OBJECTS..." >&2; exit 2; }
out=$1 far=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$out.link
rm -rf "$work" && mkdir -p "$work"

readelf -S -W "$@" | awk -v far="$far" -v data="$work/far_data.ld" -v bss="$work/far_bss.ld" '
  function hex(s,   n, i) {
    n = 0
    for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(tolower(s), i, 1)) - 1
    return n
  }
  /^ *\[ *[0-9]+\]/ {
    sub(/^ *\[ *[0-9]+\] */, "")
    name = $1; type = $2; size = hex($5); flags = $7
    if (name !~ /^\.(data|bss|rodata|far\.rodata)(\.|$)/ || flags !~ /A/ || flags ~ /X/) next
    if (name != ".far.rodata" && size < far) next
    if (name ~ /^\.rodata\.(str|cst)/) next
    print "    *(" name ")" > (type == "NOBITS" ? bss : data)
  }'
touch "$work/far_data.ld" "$work/far_bss.ld"
sort -u -o "$work/far_data.ld" "$work/far_data.ld"
sort -u -o "$work/far_bss.ld" "$work/far_bss.ld"
cat > "$work/gather.ld" <<SCRIPT
SECTIONS
{
  .far.data : { $(cat "$work/far_data.ld") }
  .far.bss : { $(cat "$work/far_bss.ld") }
}
SCRIPT

ld -m elf_i386 -r -z noexecstack -T "$work/gather.ld" -o "$work/gathered.o" "$@"
ld -m elf_i386 -N -z noexecstack --no-warn-rwx-segments --gc-sections -T "$here/program.ld" -Map "$work/map.txt" -o "$work/program.elf" "$work/gathered.o"
if objdump -d -m i8086 "$work/program.elf" | grep -E '(movs|stos|lods|cmps|scas)[a-z]* .*\((%si|%di)\)' >&2; then
  echo "$out: string instructions with 16-bit addressing" >&2
  exit 1
fi
objcopy -O binary "$work/program.elf" "$out"
near=$(( 16#$(nm "$work/program.elf" | awk '$3 == "__near_end" { print $1 }') ))
image=$(( 16#$(nm "$work/program.elf" | awk '$3 == "__image_end" { print $1 }') ))
echo "$(basename "$out"): $(stat -c %s "$out") bytes; near part $near of 65536 bytes; image $image bytes from the PSP on"
