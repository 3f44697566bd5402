#!/bin/sh
# Draws the program's pictures with ImageMagick (convert) into this folder.
# Run it from anywhere: ./make_pictures.sh. The results are committed, so the
# build does not need ImageMagick.
set -e
cd "$(dirname "$0")"

# PNG files without time stamps, so that a rebuild gives the same bytes.
NODATE="-define png:exclude-chunks=date,time"
SIG=black     # signal trace of the line glyphs
ARR='#C00000' # arrows of the line glyphs

# 18 x 18 line glyph: $1 name, $2 signal polyline, $3.. extra draw commands.
glyph() {
    name=$1; poly=$2; shift 2
    convert -size 18x18 xc:none +antialias \
        -fill none -stroke "$SIG" -strokewidth 1 -draw "polyline $poly" \
        -stroke "$ARR" -fill "$ARR" "$@" \
        $NODATE -colors 16 "PNG8:$name.png"
}

PULSE_POS='1,13 5,13 5,4 12,4 12,13 16,13'
PULSE_NEG='1,4 5,4 5,13 12,13 12,4 16,4'
STEP_UP='1,13 7,13 7,4 16,4'
STEP_DN='1,4 7,4 7,13 16,13'

# Arrowheads on a vertical edge at x (pointing up or down) and free arrows.
up_on()   { echo "line $1,12 $1,7 polygon $1,2 $(($1-3)),7 $(($1+3)),7"; }
down_on() { echo "line $1,5 $1,10 polygon $1,15 $(($1-3)),10 $(($1+3)),10"; }

glyph B1I "$PULSE_POS" -fill none -stroke none
glyph B0I "$PULSE_NEG" -fill none -stroke none
glyph B1  "$STEP_UP" -fill none -stroke none
glyph B0  "$STEP_DN" -fill none -stroke none
glyph B1P "$PULSE_POS" -draw "$(up_on 5)"
glyph B1Z "$PULSE_POS" -draw "$(down_on 12)"
glyph B0P "$PULSE_NEG" -draw "$(down_on 5)"
glyph B0Z "$PULSE_NEG" -draw "$(up_on 12)"
glyph B03 "$STEP_UP" -draw "$(up_on 7)"
glyph B04 "$STEP_UP" -draw "line 12,6 12,11 polygon 12,16 9,11 15,11"
glyph B83 "$STEP_DN" -draw "$(down_on 7)"
glyph B84 "$STEP_DN" -draw "line 12,12 12,7 polygon 12,2 9,7 15,7"
convert -size 18x18 xc:none +antialias -stroke "$ARR" -fill "$ARR" \
    -draw "rectangle 8,8 9,15 polygon 8,1 2,7 15,7 9,1" $NODATE -colors 16 PNG8:BUP.png
convert -size 18x18 xc:none +antialias -stroke "$ARR" -fill "$ARR" \
    -draw "rectangle 8,2 9,9 polygon 8,16 2,10 15,10 9,16" $NODATE -colors 16 PNG8:BDN.png

# DIP switch pictures: a blue body, a dark slot and a white slider. Vertical
# switches are on with the slider up; horizontal ones (a vertical bank turned
# a quarter to the left) are on with the slider to the left.
BODY='#1030A0'; SLOT='#202020'; KNOB='#F0F0F0'
dip_v() {
    convert -size 32x32 xc:'#C0C0C0' +antialias \
        -fill "$BODY" -stroke black -draw "rectangle 7,0 24,31" \
        -fill "$SLOT" -stroke "$SLOT" -draw "rectangle 11,4 20,27" \
        -fill "$KNOB" -stroke '#808080' -draw "rectangle $1" \
        $NODATE -colors 16 "PNG8:$2.png"
}
dip_v "12,5 19,15" V1
dip_v "12,16 19,26" V0
dip_h() {
    convert -size 20x12 xc:"$BODY" +antialias \
        -fill "$BODY" -stroke black -draw "rectangle 0,0 19,11" \
        -fill "$SLOT" -stroke "$SLOT" -draw "rectangle 3,3 16,8" \
        -fill "$KNOB" -stroke "$KNOB" -draw "rectangle $1" \
        $NODATE -colors 256 "PNG8:$2.png"
}
dip_h "3,3 9,8" H1
dip_h "10,3 16,8" H0

# Busy picture of the identification panel: eight dots in a ring, a dark dot
# with a fading tail running round. Frame 0 is what the idle panel shows.
PANEL='#E8E8E8'
frames=""
for k in 0 1 2 3 4 5 6 7; do
    draw=""
    for i in 0 1 2 3 4 5 6 7; do
        d=$(( (k - i + 8) % 8 ))
        case $d in 0) c='#102080';; 1) c='#4060B0';; 2) c='#90A0D0';; *) c='#C8C8C8';; esac
        x=$(awk "BEGIN{printf \"%.1f\", 16 + 11*sin($i*3.14159265/4)}")
        y=$(awk "BEGIN{printf \"%.1f\", 16 - 11*cos($i*3.14159265/4)}")
        draw="$draw fill $c circle $x,$y $(awk "BEGIN{print $x+3.2}"),$y"
    done
    convert -size 32x32 xc:"$PANEL" -stroke none -draw "$draw" "busy_$k.gif"
    frames="$frames busy_$k.gif"
done
convert -dispose Background -delay 8 -loop 0 $frames -transparent "$PANEL" BUSY.gif
rm -f $frames

# Logo of the header panel (fits its height of 79).
convert -size 260x64 xc:"$PANEL" \
    -fill '#C8A030' -stroke '#806010' -strokewidth 2 -draw "circle 32,32 32,5" \
    -fill none -stroke '#806010' -strokewidth 1 -draw "circle 32,32 32,10" \
    -fill '#604808' -stroke none -font DejaVu-Sans-Bold -pointsize 20 \
    -annotate +14+40 'QV' \
    -fill '#102080' -font DejaVu-Sans-Bold -pointsize 26 -annotate +68+32 'QV24/QV36' \
    -fill '#404040' -font DejaVu-Sans -pointsize 12 \
    -annotate +69+52 'coin selector configuration' \
    -transparent "$PANEL" LOGO.gif

# About picture: a coin selector with a coin on its way in, on white (the
# transparent colour of the About page).
convert -size 166x250 xc:white \
    -fill '#707880' -stroke '#303030' -strokewidth 2 -draw "roundrectangle 23,40 143,210 8,8" \
    -fill '#A8B0B8' -stroke '#404040' -strokewidth 1 -draw "roundrectangle 33,50 133,120 5,5" \
    -fill '#202020' -stroke none -draw "rectangle 78,58 88,112" \
    -fill '#C04020' -draw "circle 113,70 113,65" \
    -fill '#30A030' -draw "circle 113,90 113,85" \
    -fill '#303840' -draw "rectangle 33,135 133,200" \
    -fill '#D0D0D0' -font DejaVu-Sans-Bold -pointsize 14 -annotate +58+173 'QV36' \
    -fill '#C8A030' -stroke '#806010' -strokewidth 2 -draw "ellipse 83,20 6,16 0,360" \
    -fill none -stroke '#B0B0B0' -strokewidth 1 -draw "line 70,8 70,30 line 96,8 96,30" \
    -fill '#C8A030' -stroke '#806010' -strokewidth 2 \
    -draw "ellipse 55,232 20,7 0,360 ellipse 98,236 20,7 0,360 ellipse 76,226 20,7 0,360" \
    $NODATE PNG24:ABOUT.png
