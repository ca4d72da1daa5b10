#!/bin/sh
# Draws the tool-button pictures of the print preview (content/demo/glyphs/pv_*.bmp) with
# ImageMagick. Magenta is the see-through colour: the buttons take the bottom-left pixel's colour
# as transparent. Run from the repository root after changing a picture here.
set -e
out=content/demo/glyphs
ink='#2B3A55'
accent='#C0392B'
font=DejaVu-Sans-Bold
mk() { # name, then ImageMagick drawing options
    name=$1; shift
    convert -size 20x20 xc:'#FF00FF' +antialias -fill none -stroke "$ink" -strokewidth 1.6 "$@" \
        -fill '#FF00FF' -stroke none -draw 'point 0,19' -type TrueColor BMP3:"$out/pv_$name.bmp"
}
page='rectangle 5,2 15,17'
mk first -fill "$ink" -stroke none -draw 'rectangle 4,4 6,16' -draw 'polygon 16,4 16,16 8,10'
mk prev -fill "$ink" -stroke none -draw 'polygon 14,4 14,16 6,10'
mk next -fill "$ink" -stroke none -draw 'polygon 6,4 6,16 14,10'
mk last -fill "$ink" -stroke none -draw 'rectangle 14,4 16,16' -draw 'polygon 4,4 4,16 12,10'
mk goto -draw "$page" -stroke none -fill "$accent" -draw 'polygon 8,7 8,13 13,10'
mk fit -draw "$page" -draw 'line 2,1 2,5' -draw 'line 2,1 6,1' -draw 'line 18,18 18,14' -draw 'line 18,18 14,18'
mk width -draw 'line 2,3 2,17' -draw 'line 18,3 18,17' -fill "$ink" -stroke none \
    -draw 'polygon 4,10 8,6 8,14' -draw 'polygon 16,10 12,6 12,14' -draw 'rectangle 8,9 12,11'
mk one -draw "$page" -draw 'line 8,6 12,6' -draw 'line 8,9 12,9' -draw 'line 8,12 11,12'
mk two -draw 'rectangle 1,3 9,16' -draw 'rectangle 11,3 19,16' -draw 'line 3,7 7,7' -draw 'line 13,7 17,7'
mk zoom -strokewidth 2 -draw 'circle 8,8 8,2' -draw 'line 12,12 17,17'
mk move -fill "$ink" -stroke none -draw 'rectangle 9,3 11,17' -draw 'rectangle 3,9 17,11' \
    -draw 'polygon 10,0 6,4 14,4' -draw 'polygon 10,19 6,15 14,15' -draw 'polygon 0,10 4,6 4,14' -draw 'polygon 19,10 15,6 15,14'
mk printzoom -draw "$page" -stroke none -fill "$accent" -font $font -pointsize 9 -gravity center -annotate +0+1 '%'
mk numbers -draw "$page" -stroke none -fill "$accent" -font $font -pointsize 8 -gravity northeast -annotate +5+3 '1'
mk orient -draw 'rectangle 1,6 18,16' -fill "$ink" -stroke none -draw 'polygon 14,1 18,4 14,7' \
    -fill none -stroke "$ink" -draw 'line 5,4 14,4'
mk print -draw 'rectangle 6,2 14,7' -fill "$ink" -stroke none -draw 'rectangle 2,8 18,14' \
    -fill '#FFFFFF' -draw 'rectangle 6,12 14,18' -fill none -stroke "$ink" -strokewidth 1 -draw 'rectangle 6,12 14,18'
mk even -draw "$page" -stroke none -fill "$ink" -font $font -pointsize 8 -gravity center -annotate +0+1 '2,4'
mk odd -draw "$page" -stroke none -fill "$ink" -font $font -pointsize 8 -gravity center -annotate +0+1 '1,3'
mk close -strokewidth 2.2 -draw 'line 5,5 15,15' -draw 'line 15,5 5,15'
