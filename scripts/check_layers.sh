#!/usr/bin/env bash
# Fails when a folder includes a header from a folder above it. The layers,
# bottom to top; a folder may include its own headers and those of the
# folders below it (calculator and help stand side by side and include neither
# the other).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A level=(
  [platform]=0 [terminal]=1 [numbers]=2 [state]=3 [widgets]=4
  [tape]=5 [engine]=6 [screen]=7 [calculator]=8 [help]=8 [apps]=9
)
status=0
for folder in "${!level[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=${included%%/*}
      [ -n "${level[$target]+set}" ] || continue
      if [ "$target" != "$folder" ] && [ "${level[$target]}" -ge "${level[$folder]}" ]; then
        echo "$file includes $included: $target is not below $folder"
        status=1
      fi
    done < <(sed -n 's/^#include "\([a-z]*\/[A-Za-z0-9]*\.h\)".*/\1/p' "$file")
  done
done
[ "$status" -eq 0 ] && echo "Layers: no folder includes one above it."
exit "$status"
