#!/usr/bin/env bash
# Installs what the build needs, builds Kavel with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/check-format.sh
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)"
