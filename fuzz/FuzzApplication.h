#pragma once

// The Qt application a fuzz target runs in: offscreen, so painting and fonts
// work as in the player without a display.
namespace fuzz {

void startApplication(int* argc, char*** argv);

// Fails the run (abort, so libFuzzer keeps the input) when `holds` is false.
void require(bool holds, const char* what);

}  // namespace fuzz
