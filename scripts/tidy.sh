#!/usr/bin/env bash
# Runs the checks of .clang-tidy (use after move, dangling references,
# narrowing) over the program's sources (engine, game, platform, fuzz
# targets, benchmarks; the tests are left out to keep CI short); any finding
# fails.
#
#   bash scripts/tidy.sh [BUILD_DIR]    # a configured build (default build/ci-debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci-debug}"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: no $build/compile_commands.json; configure that build first" >&2
  exit 2
fi
jobs="${MV_JOBS:-$(nproc)}"
run-clang-tidy -p "$build" -j "$jobs" -quiet "$(pwd)/(engine|Classes|platform|fuzz|bench)/" >"$build/tidy.log" 2>&1 || {
  grep -E "(error|warning):" "$build/tidy.log" | sort -u >&2 || cat "$build/tidy.log" >&2
  echo "tidy: findings above (whole output in $build/tidy.log)" >&2
  exit 1
}
echo "tidy: clean"
