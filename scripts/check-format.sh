#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format. Files listed in
# .clang-format-ignore are older than the check and not yet formatted: format
# one with `clang-format -i FILE` and drop its line. Every other file, and
# every new one, must be clean.
#
#   bash scripts/check-format.sh        # lists the files that are not
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find engine Classes platform tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
declare -A ignored=()
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  ignored["$line"]=1
done < .clang-format-ignore
checked=()
for f in "${files[@]}"; do
  [[ -n "${ignored[$f]:-}" ]] || checked+=("$f")
done
bad="$(printf '%s\0' "${checked[@]}" |
  xargs -0 -n 16 -P 8 sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort)"
if [[ -n "$bad" ]]; then
  echo "format: these files do not follow .clang-format (run clang-format -i on them):" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
echo "format: ${#checked[@]} files follow .clang-format (${#ignored[@]} older ones listed in .clang-format-ignore)"
