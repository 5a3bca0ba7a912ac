#!/usr/bin/env bash
# Draws the demo floors' plans (ImageMagick); the account-server peer serves
# them as the floors' pictures. Run again after a change and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
plan() {  # plan FILE DRAW...
  local out=$1; shift
  convert -size 1600x1000 xc:'#ECEEE8' -fill none -stroke '#4A4A4A' -strokewidth 14 \
    -draw 'rectangle 40,40 1560,960' "$@" -strip "$out"
}
# Ground floor of the house: six rooms, three by two, a door in each wall.
plan plan-301.png \
  -draw 'line 560,40 560,420' -draw 'line 560,560 560,960' \
  -draw 'line 1060,40 1060,300' -draw 'line 1060,440 1060,960' \
  -draw 'line 40,520 220,520' -draw 'line 360,520 760,520' -draw 'line 900,520 1260,520' -draw 'line 1400,520 1560,520' \
  -stroke '#B0B4A8' -strokewidth 4 -draw 'rectangle 1180,880 1480,960'
# First floor: the bedroom and the stairwell with its steps.
plan plan-302.png \
  -draw 'line 1000,40 1000,440' -draw 'line 1000,580 1000,960' -draw 'line 1000,420 1560,420' \
  -stroke '#B0B4A8' -strokewidth 4 \
  -draw 'line 1120,560 1120,900' -draw 'line 1200,560 1200,900' -draw 'line 1280,560 1280,900' \
  -draw 'line 1360,560 1360,900' -draw 'line 1440,560 1440,900'
# The villa: the pool at the top, the yard and the store below.
plan plan-311.png \
  -draw 'line 40,500 900,500' -draw 'line 900,500 900,960' -draw 'line 1040,500 1560,500' \
  -fill '#B3E5FC' -stroke '#4FC3F7' -strokewidth 6 -draw 'roundrectangle 480,90 1120,380 40,40'
