#!/usr/bin/env bash
# Authors the benchmark's DVD: one title of one minute, 720 x 480 16:9 MPEG-2
# of a moving test picture at about 5 Mbit/s with AC-3 stereo sound, no menus.
set -euo pipefail
out=$(realpath -m "$1")
rm -rf "$out"
mkdir -p "$out/work"
cd "$out/work"
export VIDEO_FORMAT=NTSC
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=s=720x480:r=30000/1001:d=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
  -target ntsc-dvd -aspect 16:9 -b:v 5000k -c:a ac3 -ac 2 -b:a 448k title.mpg
cat > disc.xml <<XML
<dvdauthor dest="$out/disc">
  <vmgm><fpc>jump title 1;</fpc></vmgm>
  <titleset><titles>
    <video format="ntsc" aspect="16:9" widescreen="nopanscan"/>
    <audio lang="en"/>
    <pgc><vob file="title.mpg" chapters="0,30"/></pgc>
  </titles></titleset>
</dvdauthor>
XML
dvdauthor -x disc.xml 2>/dev/null
cd "$out" && rm -rf work
