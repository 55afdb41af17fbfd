#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, apart from the main build:
#   fuzz/build.sh [build folder]   (default: build-fuzz beside fuzz/)
# Prints the folder holding file_readers_fuzz, file_open_fuzz and
# file_formats_fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
cxx="${CXX_FUZZ:-clang++-14}"
sources=("$root"/core/*.cpp "$root"/files/*.cpp)
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I "$root")
"$cxx" "${flags[@]}" "${sources[@]}" "$root/fuzz/FileReadersFuzz.cpp" -o "$out/file_readers_fuzz"
"$cxx" "${flags[@]}" "${sources[@]}" "$root/fuzz/FileOpenFuzz.cpp" -o "$out/file_open_fuzz"
"$cxx" "${flags[@]}" "${sources[@]}" "$root"/formats/*.cpp "$root/fuzz/FormatsFuzz.cpp" -lyaml-cpp \
    -o "$out/file_formats_fuzz"
echo "$out"
