#!/usr/bin/env bash
# Authors the small DVD-Video images the DVD tests play, into the folder given
# (made once per build folder; the build re-runs this only when it changes):
#   menu/      first-play chain -> a menu of two buttons -> title 1 or title 2
#              title 1: 352x240 4:3, chapters red then green, audio "en" AC-3 440 Hz
#                       and "fr" MP2 880 Hz, one subpicture stream "en"
#              title 2: 720x480 16:9, chapters blue then yellow, audio "en" LPCM
#                       440 Hz and "fr" AC-3 880 Hz
#   menu.iso   the same disc as an ISO image
#   nofp/      one title (red, green), neither menus nor a first-play chain
# Chapters last 2 s, so each title plays 4 s.
set -euo pipefail
out=$(realpath -m "$1")
work=$out/work
rm -rf "$work" "$out/menu" "$out/nofp" "$out/menu.iso"
mkdir -p "$work"
cd "$work"
export VIDEO_FORMAT=NTSC

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# A title: two chapters of flat colour, two tones on two audio streams.
# title NAME SIZE ASPECT COLOUR1 COLOUR2 CODEC0 CODEC1
title() {
  local name=$1 size=$2 aspect=$3 c1=$4 c2=$5 codec0=$6 codec1=$7
  ff -f lavfi -i "color=c=$c1:s=$size:r=30000/1001:d=2[a];color=c=$c2:s=$size:r=30000/1001:d=2[b];[a][b]concat[out0]" \
     -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" \
     -f lavfi -i "sine=frequency=880:sample_rate=48000:duration=4" \
     -map 0:v -map 1:a -map 2:a -target ntsc-dvd -s "$size" -aspect "$aspect" -g 15 -b:v 1500k \
     -c:a:0 "$codec0" -c:a:1 "$codec1" -ac 2 -b:a 192k -ar 48000 "$name.mpg"
}

title title1 352x240 4:3 0xD02020 0x20C020 ac3 mp2
title title2 720x480 16:9 0x2020D0 0xD0D020 pcm_dvd ac3

# A subpicture on title 1: a white bar for the whole first chapter.
ff -f lavfi -i "color=c=black@0.0:s=352x240,format=rgba[bg];color=c=white:s=160x24,format=rgba[bar];[bg][bar]overlay=96:200" \
   -frames:v 1 subtitle.png
cat > title1-spu.xml <<XML
<subpictures><stream><spu start="00:00:00.20" end="00:00:01.80" image="subtitle.png"/></stream></subpictures>
XML
spumux -m dvd -s 0 title1-spu.xml < title1.mpg > title1-sub.mpg 2>spumux-title.log

# The menu: a grey still with two buttons, highlight and select pictures.
ff -f lavfi -i "color=c=0x606060:s=352x240:r=30000/1001:d=1" -f lavfi -i "anullsrc=r=48000:cl=stereo" \
   -t 1 -target ntsc-dvd -s 352x240 -aspect 4:3 -c:a ac3 menu.mpg
buttons() { # picture with the two button rectangles in one colour
  ff -f lavfi -i "color=c=black@0.0:s=352x240,format=rgba[bg];color=c=$1:s=120x40,format=rgba[b];[bg][b]overlay=40:100[x];color=c=$1:s=120x40,format=rgba[c];[x][c]overlay=192:100" \
     -frames:v 1 "$2"
}
buttons 0xFFFF00 menu-highlight.png
buttons 0x00FFFF menu-select.png
cat > menu-spu.xml <<XML
<subpictures><stream>
  <spu start="00:00:00.00" force="yes" highlight="menu-highlight.png" select="menu-select.png">
    <button name="b1" x0="40" y0="100" x1="160" y1="140" right="b2"/>
    <button name="b2" x0="192" y0="100" x1="312" y1="140" left="b1"/>
  </spu>
</stream></subpictures>
XML
spumux -m dvd menu-spu.xml < menu.mpg > menu-buttons.mpg 2>spumux-menu.log

cat > menu.xml <<XML
<dvdauthor dest="$out/menu" jumppad="yes">
  <vmgm>
    <fpc>jump vmgm menu 1;</fpc>
    <menus lang="en">
      <video format="ntsc" aspect="4:3"/>
      <pgc entry="title">
        <button name="b1">jump title 1;</button>
        <button name="b2">jump title 2;</button>
        <vob file="menu-buttons.mpg" pause="inf"/>
      </pgc>
    </menus>
  </vmgm>
  <titleset>
    <titles>
      <video format="ntsc" aspect="4:3"/>
      <audio lang="en"/><audio lang="fr"/>
      <subpicture lang="en"/>
      <pgc>
        <vob file="title1-sub.mpg" chapters="0,2"/>
        <post>call vmgm menu 1;</post>
      </pgc>
    </titles>
  </titleset>
  <titleset>
    <titles>
      <video format="ntsc" aspect="16:9" widescreen="nopanscan"/>
      <audio lang="en"/><audio lang="fr"/>
      <pgc>
        <vob file="title2.mpg" chapters="0,2"/>
        <post>call vmgm menu 1;</post>
      </pgc>
    </titles>
  </titleset>
</dvdauthor>
XML
dvdauthor -x menu.xml 2>dvdauthor-menu.log

cat > nofp.xml <<XML
<dvdauthor dest="$out/nofp">
  <vmgm/>
  <titleset>
    <titles>
      <video format="ntsc" aspect="4:3"/>
      <audio lang="en"/><audio lang="fr"/>
      <pgc><vob file="title1.mpg" chapters="0,2"/></pgc>
    </titles>
  </titleset>
</dvdauthor>
XML
dvdauthor -x nofp.xml 2>dvdauthor-nofp.log
# Take the first-play chain away: its address in the video manager's
# information (and its backup) becomes 0.
for ifo in "$out/nofp/VIDEO_TS/VIDEO_TS.IFO" "$out/nofp/VIDEO_TS/VIDEO_TS.BUP"; do
  printf '\0\0\0\0' | dd of="$ifo" bs=1 seek=132 conv=notrunc status=none
done

genisoimage -quiet -dvd-video -V KORVANE_TEST -o "$out/menu.iso" "$out/menu"
cd "$out" && rm -rf "$work"
