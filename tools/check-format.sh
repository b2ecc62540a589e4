#!/usr/bin/env bash
# Fails when clang-format would change a C++ file of the project (the fuzz corpora, which are
# inputs rather than code, left out), naming each such file.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=$(git ls-files -z '*.cpp' '*.h' ':!:*/corpus/*' \
    | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
    echo "These files are not formatted as .clang-format says (clang-format -i fixes them):"
    echo "$unformatted"
    exit 1
fi
