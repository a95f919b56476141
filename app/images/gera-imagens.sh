#!/usr/bin/env bash
# Regenerates the menu and tool bar image strips (16x16 images side by side)
# with ImageMagick. Images used by the main menu get a drawing of their own;
# the rest are neutral tiles that keep the strip's numbering.
set -euo pipefail
cd "$(dirname "$0")"
n=128
args=()
for ((i = 0; i < n; i++)); do
  x=$((i * 16))
  hue=$(((i * 37) % 360))
  args+=(-fill "hsl($hue,45%,70%)" -stroke "hsl($hue,45%,35%)" -draw "roundrectangle $((x+2)),2 $((x+13)),13 2,2")
done
tile() { echo $(($1 * 16)); }
# 6: printed report
x=$(tile 6)
r6=(-fill white -stroke '#505050' -draw "rectangle $((x+3)),1 $((x+12)),14"
    -stroke '#3060a0' -draw "line $((x+5)),4 $((x+10)),4" -draw "line $((x+5)),7 $((x+10)),7"
    -draw "line $((x+5)),10 $((x+9)),10")
# 7: registers (card file)
x=$(tile 7)
r7=(-fill '#f0c040' -stroke '#806010' -draw "rectangle $((x+1)),4 $((x+14)),14"
    -draw "rectangle $((x+1)),2 $((x+6)),4" -stroke '#806010' -draw "line $((x+3)),8 $((x+12)),8")
# 21: queries (magnifier)
x=$(tile 21)
r21=(-fill '#d8ecff' -stroke '#204080' -strokewidth 1.5 -draw "circle $((x+6)),6 $((x+10)),6"
     -strokewidth 2.5 -draw "line $((x+9)),9 $((x+14)),14" -strokewidth 1)
# 30: help
x=$(tile 30)
r30=(-fill '#2060c0' -stroke '#103070' -draw "circle $((x+7)),7 $((x+7)),0"
     -fill white -stroke white -draw "line $((x+5)),5 $((x+7)),3" -draw "line $((x+7)),3 $((x+9)),5"
     -draw "line $((x+9)),5 $((x+7)),8" -draw "line $((x+7)),8 $((x+7)),10" -draw "point $((x+7)),12")
# 42: updates (two arrows)
x=$(tile 42)
r42=(-fill none -stroke '#208030' -strokewidth 2 -draw "arc $((x+2)),2 $((x+13)),13 200,340"
     -draw "arc $((x+2)),2 $((x+13)),13 20,160" -strokewidth 1 -fill '#208030'
     -draw "polygon $((x+11)),1 $((x+14)),5 $((x+10)),5" -draw "polygon $((x+4)),14 $((x+1)),10 $((x+5)),10")
# 117: servants (person)
x=$(tile 117)
r117=(-fill '#e0a070' -stroke '#704020' -draw "circle $((x+7)),4 $((x+7)),1"
      -fill '#3050a0' -stroke '#203070' -draw "roundrectangle $((x+2)),8 $((x+12)),15 3,3")
convert -size $((n * 16))x16 xc:none "${args[@]}" \
  -region 16x16+$((6*16))+0 -alpha transparent +region \
  -region 16x16+$((7*16))+0 -alpha transparent +region \
  -region 16x16+$((21*16))+0 -alpha transparent +region \
  -region 16x16+$((30*16))+0 -alpha transparent +region \
  -region 16x16+$((42*16))+0 -alpha transparent +region \
  -region 16x16+$((117*16))+0 -alpha transparent +region \
  -strokewidth 1 "${r6[@]}" "${r7[@]}" "${r21[@]}" "${r30[@]}" "${r42[@]}" "${r117[@]}" \
  menuprincipal.png
# Tool bar strips: colour, and its grey version.
t=()
for ((i = 0; i < 32; i++)); do
  x=$((i * 16)); hue=$(((i * 53) % 360))
  t+=(-fill "hsl($hue,60%,60%)" -stroke "hsl($hue,60%,30%)" -draw "roundrectangle $((x+1)),1 $((x+14)),14 3,3")
done
convert -size 512x16 xc:none "${t[@]}" toolbarcor.png
convert toolbarcor.png -colorspace Gray toolbarpb.png
