#!/usr/bin/env bash
# Builds the fuzz target with clang's libFuzzer, apart from the main build:
#   fuzz/build.sh [build folder]   (default: build-fuzz beside fuzz/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
cxx="${CXX_FUZZ:-clang++-14}"
sources=("$root"/core/*.cpp "$root"/files/*.cpp "$root/fuzz/FileReadersFuzz.cpp")
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I "$root" "${sources[@]}" -o "$out/file_readers_fuzz"
echo "$out/file_readers_fuzz"
