#!/usr/bin/env bash
# Installs what the build needs, builds Kavel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release
program=build/release/shell/kavel
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Everything that exists is built; the desktop program itself is not built yet."
