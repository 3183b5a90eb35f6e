#pragma once

#include <QByteArray>

// Whole movies of the kind people made with Flash, for benchmarks and playback
// tests that need more than one feature at a time.
namespace SwfSampleMovies {

// A cartoon scene on a 550 x 400 stage: a gradient sky and a radial sun, hills,
// trees and houses in solid fills with outlines, a JPEG picture in a clipped
// bitmap fill, a title in an embedded font, walking figures (sprites whose
// arms and legs swing), birds, clouds that change shape (a shape tween), and
// a sprite seen through a circular mask. Everything moves every frame.
QByteArray cartoon(int frames = 240, double frameRate = 24.0);

}  // namespace SwfSampleMovies
