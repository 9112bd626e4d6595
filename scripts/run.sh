#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when
# there is a display, otherwise headless with screenshots in build/shots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release -j "$(nproc)" --target morrowvale morrowvale_window
BIN=build/release/platform/desktop/morrowvale
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN" "$@"
fi
mkdir -p build/shots
echo "run: no display found, running headless; screenshots go to build/shots/"
exec "$BIN" --headless --seconds 10 --shots build/shots "$@"
