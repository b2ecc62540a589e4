#!/usr/bin/env bash
# Installs what the build needs, builds Kavel and starts it on the desktop. Arguments go to the
# program: a folder or file to open.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release --target kavel
exec build/release/shell/kavel "$@"
