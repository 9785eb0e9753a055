#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the main program on a local database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
build=${BUILD_DIR:-$(pwd)/build}
if [ -x "$build/shell/Veltrano" ]; then
  exec "$build/shell/Veltrano" "$@"
fi
echo "The main program is not built yet. What there is to run:"
echo "  $build/foundation/strmlibc <output.crs> <stream files...>   compile a stream library"
echo "  scripts/test.sh                                              run every test"
