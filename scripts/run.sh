#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the main program on local databases in the
# user's data folder (made from the shipped schemas on the first run). Arguments go to the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
build=${BUILD_DIR:-$(pwd)/build}
# The installation for this user: the install key and the empty databases when missing.
"$build/shell/vrnoinstall"
exec "$build/shell/Veltrano" "$@"
