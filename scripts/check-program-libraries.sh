#!/usr/bin/env bash
# Checks the program's libraries against the rules for code that must also
# build for the real machine:
#  - the only symbols they need from outside are platform/ operations and
#    memcpy, memset, memmove;
#  - all writable data lies in the program_state section, and nothing runs
#    before main (no global constructors).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 LIBRARY.a..." >&2; exit 2; }

status=0
defined=$(nm --defined-only --format=posix "$@" 2>/dev/null | awk 'NF>=2 && $2 !~ /^[Uw]$/ {print $1}' | sort -u)
undefined=$(nm -u --format=posix "$@" 2>/dev/null | awk 'NF>=2 {print $1}' | sort -u)
outside=$(comm -23 <(echo "$undefined") <(echo "$defined"))
for symbol in $outside; do
  case "$symbol" in
    memcpy|memset|memmove) continue ;;
  esac
  name=$(echo "$symbol" | c++filt)
  case "$name" in
    platform::*) continue ;;
  esac
  echo "needs a symbol from outside: $name"
  status=1
done

for library in "$@"; do
  while read -r member section size flags; do
    [ "$section" = program_state ] && continue
    case "$section" in .data.rel.ro*) continue ;; esac
    if [ "$((16#$size))" -gt 0 ]; then
      echo "$library($member): writable section $section of $((16#$size)) bytes"
      status=1
    fi
  done < <(readelf -S -W "$library" | awk '
      /^File: / { member = $2; sub(/.*\(/, "", member); sub(/\)$/, "", member) }
      /^ *\[ *[0-9]+\]/ {
        sub(/^ *\[ *[0-9]+\] */, "")
        name = $1; size = $5; flags = $7
        if (flags ~ /W/ && flags ~ /A/) print member, name, size, flags
      }')
done
[ $status -eq 0 ] && echo "program libraries: only platform operations needed, all state in program_state"
exit $status
