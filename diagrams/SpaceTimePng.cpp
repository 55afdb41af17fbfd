#include "diagrams/SpaceTimePng.h"

#include "core/Machine.h"

#include <cstdio>

namespace corvendel::diagrams {

namespace {
std::string Hex(std::uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xffffff));
    return text;
}
} // namespace

RgbImage ImageOf(const SpaceTimePicture& picture)
{
    return RgbImage{picture.width, picture.height, ToRgb(picture)};
}

void WriteSpaceTimePng(const std::string& path, const SpaceTimePicture& picture)
{
    std::string legend = "head " + Hex(CodeColour(kHeadFlag));
    for (std::size_t code = 0; code < picture.symbols.size(); ++code)
        legend += "\n\"" + picture.symbols[code] + "\" " +
                  Hex(CodeColour(static_cast<std::uint8_t>(code)));
    const std::string description = "Space-time diagram: steps " + std::to_string(picture.firstTime) + " to " +
                                    std::to_string(picture.lastTime) + ", columns " +
                                    std::to_string(picture.firstColumn) + " to " +
                                    std::to_string(picture.lastColumn) + ", Track " +
                                    std::to_string(picture.track + 1);
    // A PNG text chunk holds Latin-1, which the program's code page matches
    // but for a few signs: the symbols go in as their bytes.
    WritePng(path, ImageOf(picture), {{"Title", "Corvendel"}, {"Description", description}, {"Legend", legend}});
}

void WriteSpaceTimePng(const std::string& path, const Machine& machine, int width, int height)
{
    SpaceTimeRequest request;
    request.width = width;
    request.height = height;
    SpaceTimePicture picture;
    DrawSpaceTime(machine.History, machine.GetBand(), machine.HeadPos, machine.State, request, picture);
    WriteSpaceTimePng(path, picture);
}

} // namespace corvendel::diagrams
