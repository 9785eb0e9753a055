#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
build=${BUILD_DIR:-$(pwd)/build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
