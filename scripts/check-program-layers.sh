#!/usr/bin/env bash
# Checks that the program's dependencies point one way, against the layers
# of scripts/program-layers.txt:
#  - each quoted include in a folder of the list names a header of the same
#    folder or of one on a lower line;
#  - each program library links the program libraries whose headers its
#    folder includes, and no others;
#  - no two program libraries need each other, directly or through others.
#
#   check-program-layers.sh SOURCE-DIR LIBRARIES
#
# LIBRARIES has one line per program library, fields apart by '|': its name,
# its folder below SOURCE-DIR, the program libraries it links directly and
# its source files (tests/program_rules writes it from the build). A library
# is its sources and the headers in its folder.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE-DIR LIBRARIES" >&2; exit 2; }
root=$1
libraries=$2
layers=$(dirname "$0")/program-layers.txt
status=0

declare -A layer_of
number=0
while read -r line; do
  line=${line%%#*}
  [ -n "${line//[[:space:]]/}" ] || continue
  number=$((number + 1))
  for folder in $line; do layer_of[$folder]=$number; done
done <"$layers"

# Prints FILE:LINE:TARGET for every quoted include under the folders given.
includes() {
  grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' --include='*.inc' \
    "$@" | sed -E 's/^([^:]+:[0-9]+):[^"]*"([^"]+)".*/\1:\2/' || true
}

for folder in "${!layer_of[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line target; do
    [[ $target == */* ]] || continue  # beside the including file
    top=${target%%/*}
    [ "$top" = "$folder" ] && continue
    where=${file#"$root"/}:$line
    if [ -z "${layer_of[$top]:-}" ]; then
      echo "$where: $folder/ includes $target, outside the program's layers"
      status=1
    elif [ "${layer_of[$top]}" -le "${layer_of[$folder]}" ]; then
      echo "$where: $folder/ includes $target, from a layer that is not below its own"
      status=1
    fi
  done < <(includes "$root/$folder")
done

declare -A library_of links_of sources_of
while IFS='|' read -r name folder links sources; do
  library_of[$folder]=$name
  links_of[$name]=$links
  sources_of[$name]=$sources
done <"$libraries"

# The library that holds a header: the one whose folder is the deepest above it.
library_holding() {
  local dir=${1%/*}
  while :; do
    if [ -n "${library_of[$dir]:-}" ]; then
      echo "${library_of[$dir]}"
      return
    fi
    [[ $dir == */* ]] || return 0
    dir=${dir%/*}
  done
}

pairs=
for folder in "${!library_of[@]}"; do
  name=${library_of[$folder]}
  # Subfolders that are libraries of their own answer for themselves.
  prune=()
  for other in "${!library_of[@]}"; do
    [[ $other == "$folder"/* ]] && prune+=(-path "$root/$other" -prune -o)
  done
  mapfile -t files < <(find "$root/$folder" "${prune[@]}" -type f -name '*.h' -print)
  for source in ${sources_of[$name]}; do
    [ -f "$source" ] && files+=("$source")
  done
  declare -A needed=()
  if [ ${#files[@]} -gt 0 ]; then
    while IFS=: read -r _ _ target; do
      [[ $target == */*.h ]] || continue
      holder=$(library_holding "$target")
      [ -n "$holder" ] && [ "$holder" != "$name" ] && needed[$holder]=1
    done < <(includes "${files[@]}")
  fi
  for link in ${links_of[$name]}; do
    pairs+="$name $link"$'\n'
    if [ -z "${needed[$link]:-}" ]; then
      echo "$name links $link but includes none of its headers"
      status=1
    fi
    unset "needed[$link]"
  done
  for missing in "${!needed[@]}"; do
    echo "$name includes headers of $missing but does not link it"
    status=1
  done
  unset needed
done

if ! loop=$(printf '%s' "$pairs" | tsort 2>&1 >/dev/null); then
  echo "program libraries that need each other:"
  echo "$loop" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' | sed 's/^/  /'
  status=1
fi

[ $status -eq 0 ] && echo "program layers: every include and every link points down, no library needs another that needs it"
exit $status
