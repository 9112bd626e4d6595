#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the skeleton loaders with clang, apart
# from the main (g++) build, and optionally runs them.
#
#   bash fuzz/build.sh                 # build into build/fuzz
#   bash fuzz/build.sh run 120         # build, then fuzz each loader 120 s
#
# Findings are written to build/fuzz/findings/; copy a crasher into
# tests/fixtures/skeleton/fuzz/ (atlas-*.txt or json-*.txt) once it is fixed,
# so the regression test keeps reading it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out/findings"
cxx="${CXX_FUZZ:-clang++-14}"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I "$root/engine/include")
src="$root/engine/src"
common=("$src/base/log.cpp" "$src/skeleton/atlas.cpp" "$src/skeleton/attachment.cpp"
        "$src/skeleton/skeleton_data.cpp" "$src/skeleton/animation.cpp" "$src/skeleton/skeleton.cpp"
        "$src/skeleton/animation_state.cpp" "$src/skeleton/skeleton_json.cpp")
"$cxx" "${flags[@]}" "$root/fuzz/atlas_fuzz.cpp" "${common[@]}" -o "$out/atlas_fuzz"
"$cxx" "${flags[@]}" "$root/fuzz/skeleton_json_fuzz.cpp" "${common[@]}" -o "$out/skeleton_json_fuzz"
echo "built $out/atlas_fuzz and $out/skeleton_json_fuzz"

if [[ "${1:-}" == "run" ]]; then
  secs="${2:-60}"
  for t in atlas skeleton_json; do
    seeds="$root/fuzz/seeds/${t%%_*}"
    [[ "$t" == skeleton_json ]] && seeds="$root/fuzz/seeds/json"
    mkdir -p "$out/corpus_$t"
    "$out/${t}_fuzz" -max_total_time="$secs" -max_len=16384 -rss_limit_mb=1024 \
      -artifact_prefix="$out/findings/$t-" "$out/corpus_$t" "$seeds" || true
  done
fi
