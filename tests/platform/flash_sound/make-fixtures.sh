#!/usr/bin/env bash
# Makes the sound and video samples of the Flash sound tests with ffmpeg's own
# encoders, once per build folder: 440 Hz tones in FLV files (whose packets
# the tests wrap into SWF sound tags), coloured pictures in FLV files, and
# SWF movies written by ffmpeg's SWF muxer (MP3 stream sound, H.263 video).
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
tone() { echo "-f lavfi -i sine=frequency=440:duration=$1:sample_rate=$2"; }

# One second of 440 Hz per codec and rate.
ff $(tone 1 44100) -c:a pcm_s16le -ac 1 -f flv tone-pcm-44100.flv
ff $(tone 1 22050) -c:a adpcm_swf -ac 1 -f flv tone-adpcm-22050.flv
ff $(tone 1 44100) -c:a adpcm_swf -ac 2 -f flv tone-adpcm-44100-stereo.flv
ff $(tone 1 44100) -c:a libmp3lame -b:a 128k -f flv tone-mp3-44100.flv
ff $(tone 1 22050) -c:a libmp3lame -b:a 64k -f flv tone-mp3-22050.flv
for rate in 8000 11025 16000 22050 44100; do
  ff $(tone 1 $rate) -c:a nellymoser -f flv tone-nellymoser-$rate.flv
done
# Speex as Flash plays it (16 kHz mono): four frames to a packet, and one
# frame to a packet padded to its byte.
ff $(tone 1 16000) -c:a libspeex -frames_per_packet 4 -f flv tone-speex-16000.flv
ff $(tone 1 16000) -c:a libspeex -frames_per_packet 1 -f flv tone-speex-16000-single.flv
ff $(tone 1 11025) -f u8 -ac 1 tone-u8-11025.raw

# Pictures: a red second, then a blue one.
colours="color=c=red:s=160x120:r=10:d=1[a];color=c=blue:s=160x120:r=10:d=1[b];[a][b]concat=n=2:v=1"
ff -f lavfi -i "$colours" -c:v flv1 -g 5 -q:v 2 -f flv video-h263.flv
ff -f lavfi -i "$colours" -c:v flashsv -g 5 -f flv video-screen.flv
ff -f lavfi -i "$colours" -c:v flashsv2 -g 5 -f flv video-screen2.flv

# A music video as ffmpeg writes one: MP3 stream sound beside H.263 frames.
ff -f lavfi -i "sine=frequency=440:duration=4:sample_rate=44100" \
   -f lavfi -i "color=c=green:s=160x120:r=12:d=4" \
   -c:a libmp3lame -b:a 96k -c:v flv1 -f swf music-video.swf

# A music video whose tone rises each second (300, 400, 500, 600 Hz), so what
# is heard tells where in the movie the sound is.
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*(300+100*floor(t))*t):s=44100:d=4" \
   -f lavfi -i "color=c=green:s=160x120:r=12:d=4" \
   -c:a libmp3lame -b:a 96k -c:v flv1 -f swf music-steps.swf
