#!/usr/bin/env bash
# Makes the seeds of the tiff_metadata fuzz target whose structures share strip tables, SubIFD
# offsets or their packet, or that hold leftover copies of the record. They are written by a
# small program of the test build, from the same makers the tests and the benchmark use. Run it
# again to remake them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/fuzz/tiff_metadata/corpus"}
cd "$root"
cmake --build --preset test --target write_shared_tiff_seeds -j3 >/dev/null
build/test/tools/testsupport/write_shared_tiff_seeds "$out"
