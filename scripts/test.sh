#!/usr/bin/env bash
# Installs what is missing, builds Debug with ASan+UBSan and runs every test.
# MV_PRESET picks another preset (CI: ci-debug, ci-release); MV_JOBS the
# parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${MV_PRESET:-debug}"
jobs="${MV_JOBS:-$(nproc)}"
bash scripts/setup.sh
cmake --preset "$preset" -G Ninja >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
