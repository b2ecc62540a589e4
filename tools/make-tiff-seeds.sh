#!/usr/bin/env bash
# Makes the small TIFF seeds of the tiff_decode fuzz target that cover the layouts the other
# seeds miss: CMYK, CIELab, alpha, 2-bit grey, min-is-white, planar RGBA, tiles and odd
# orientations, each 24 x 16 pixels. Run it again to remake them (ImageMagick and libtiff-tools).
set -euo pipefail
out=${1:-"$(dirname "$0")/../fuzz/tiff_decode/corpus"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

src="$work/source.miff"
convert -size 24x16 gradient:red-blue \( -size 24x16 gradient:white-black -rotate 90 -resize 24x16! \) \
    -compose multiply -composite "$src"
alpha="$work/alpha.miff"
convert "$src" \( -size 24x16 gradient:white-gray20 \) -alpha off -compose copy_opacity -composite "$alpha"

make() { # name, source, convert options...
    local name=$1 from=$2
    shift 2
    convert "$from" "$@" "$out/$name.tif"
}
make cmyk8 "$src" -colorspace CMYK -depth 8 -compress none
make cmyk16 "$src" -colorspace CMYK -depth 16 -compress none
make cmyk16_lzw "$src" -colorspace CMYK -depth 16 -compress lzw
make cmyka16 "$alpha" -colorspace CMYK -depth 16 -compress none
make grey2 "$src" -colorspace Gray -depth 2 -compress none
make greya8 "$alpha" -colorspace Gray -depth 8 -compress none
make greya16 "$alpha" -colorspace Gray -depth 16 -compress none
make lab8 "$src" -colorspace Lab -depth 8 -compress none
make lab16 "$src" -colorspace Lab -depth 16 -compress none
# Grey stored inverted, then marked as such (tag 262, PhotometricInterpretation 0).
make miniswhite8 "$src" -colorspace Gray -negate -depth 8 -compress none
tiffset -s 262 0 "$out/miniswhite8.tif"
make rgb16_orient3 "$src" -depth 16 -orient BottomRight -compress none
make palette_orient8 "$src" -type Palette -depth 8 -orient LeftBottom -compress none
make rgba8 "$alpha" -depth 8 -compress none
make rgba16 "$alpha" -depth 16 -compress none
make rgba16_zip "$alpha" -depth 16 -compress zip
make planar_rgba8 "$alpha" -depth 8 -interlace plane -compress none

tile() { # name, untiled seed
    tiffcp -t -w 16 -l 16 "$out/$2.tif" "$out/$1.tif"
}
convert "$src" -colorspace Gray -depth 16 -compress none "$work/grey16.tif"
tiffcp -t -w 16 -l 16 "$work/grey16.tif" "$out/tiled_grey16.tif"
tile tiled_cmyk8 cmyk8
tile tiled_rgb16_orient3 rgb16_orient3

# Only a header: the first directory's offset is zero.
printf 'II*\0\0\0\0\0' > "$out/header_only.tif"
