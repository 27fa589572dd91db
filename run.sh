#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on content/ (headless without a display).
# Arguments go to the game: ./run.sh --frames 600
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$PWD"

./scripts/install-deps.sh
./scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
fi
exec "$ROOT/build/game/tarvic" --data "$ROOT/content" "$@"
