#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
build=${BUILD_DIR:-$(pwd)/build}
export QT_QPA_PLATFORM=offscreen
status=0
# A program that fails once gets one more run (a loaded machine can starve a window test);
# a real fault fails both, and the first failure stays in the output.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 --repeat until-pass:2 "$@" || status=$?
# A test server left running fails the run, whatever the tests said.
./scripts/pg-leftovers.sh "$build" || status=1
exit "$status"
