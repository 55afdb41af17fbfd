#!/usr/bin/env bash
# Renders the committed PNG icons from corvendel.svg; run it again after
# changing the emblem. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" corvendel.svg -o "corvendel-$size.png"
done
