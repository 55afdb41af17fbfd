#!/usr/bin/env bash
# Set-up, build, and start Corvendel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ -x build/corvendel ]; then
    exec build/corvendel
fi
echo "Built (no window yet):"
find build -maxdepth 3 -type f -executable \( -name 'corvendel*' -o -name '*_tests' -o -name '*_bench' \) | sort
