#!/usr/bin/env bash
# Builds the fuzz targets with clang (the fuzz preset) and runs each one for
# a while, all at once. A crash or a hang is kept in build/fuzz/findings/
# and fails the run; once mended, copy it into fuzz/findings/<short>/ so that
# CTest replays it.
#
#   bash fuzz/run.sh [SECONDS]     # default 20 s a target
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-20}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "${MV_JOBS:-$(nproc)}"
out=build/fuzz
mkdir -p "$out/findings"
pids=()
names=()
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  short="${name%_fuzz}"
  corpus="$out/corpus/$short"
  mkdir -p "$corpus"
  dirs=("$corpus")
  for d in "fuzz/seeds/$short" "fuzz/findings/$short"; do [[ -d "$d" ]] && dirs+=("$d"); done
  "$out/fuzz/$name" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$out/findings/$short-" "${dirs[@]}" >"$out/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: $(grep -Eo 'Done [0-9]+ runs' "$out/${names[$i]}.log" | tail -1 || true)"
  else
    echo "fuzz: ${names[$i]} FOUND A FAULT; see $out/${names[$i]}.log and $out/findings/" >&2
    failed=1
  fi
done
exit $failed
