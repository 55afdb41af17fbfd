#pragma once

#include "diagrams/PngFile.h"
#include "diagrams/SpaceTime.h"

#include <string>

namespace corvendel {
class Machine;
}

namespace corvendel::diagrams {

// The picture's pixels in RGB, with the head's path and time or without.
RgbImage ImageOf(const SpaceTimePicture& picture, bool showHead = true);

// Writes the picture as a PNG file whose text chunks say what it shows:
// the times, the columns, the Track and each colour drawn.
void WriteSpaceTimePng(const std::string& path, const SpaceTimePicture& picture, bool showHead = true);

// Draws the machine's whole run at the size asked, on Track 1, and writes it.
void WriteSpaceTimePng(const std::string& path, const Machine& machine, int width, int height);

} // namespace corvendel::diagrams
