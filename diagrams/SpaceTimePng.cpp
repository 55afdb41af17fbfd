/*
 * Writes a space-time picture as a PNG that explains itself through its text chunks. The pixels
 * come from ToRgb, while the legend and description are built from the same picture's symbols,
 * colours and ranges. The overload for a machine draws the picture first and hands it on.
 */
#include "diagrams/SpaceTimePng.h"

#include "core/Machine.h"

#include <cstdio>

namespace corvendel::diagrams {

namespace {
std::string Hex(std::uint32_t colour)
{
    // Room for "#", six digits and the terminating zero; the mask below keeps the number to six
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xffffff));
    return text;
}
} // namespace

RgbImage ImageOf(const SpaceTimePicture& picture, bool showHead)
{
    return RgbImage{picture.width, picture.height, ToRgb(picture, showHead)};
}

// showHead governs the pixels, the legend and the description alike, so the text never explains a
// layer that was left out.
void WriteSpaceTimePng(const std::string& path, const SpaceTimePicture& picture, bool showHead)
{
    std::string legend =
        showHead ? std::string(kHeadLabel) + " " + Hex(kHeadColour) + "\n" + kHeadTimeLabel + " " + Hex(kHeadTimeColour) : std::string();
    // The code indexes both symbols and colours. A symbol a with colour 0x0000ff gives the line
    // "a" #0000ff, and the newline goes in front so that the legend neither starts nor ends with
    // one.
    for (std::size_t code = 0; code < picture.symbols.size(); ++code)
        legend += (legend.empty() ? "\"" : "\n\"") + picture.symbols[code] + "\" " + Hex(picture.colours[code]);
    const std::string description = "Space-time diagram: steps " + std::to_string(picture.firstTime) + " to " +
                                    std::to_string(picture.lastTime) + ", columns " +
                                    std::to_string(picture.firstColumn) + " to " +
                                    std::to_string(picture.lastColumn) + ", Track " +
                                    std::to_string(picture.track + 1) +
                                    "; each pixel mixes the colours of its cells in proportion" +
                                    (showHead ? "; over them the head's time in a pixel, as strong as its share of "
                                                "the row's steps, and the head's path, where it stood at each "
                                                "row's last step, joined row to row"
                                              : "");
    // A PNG text chunk holds Latin-1, which the program's code page matches
    // but for a few signs: the symbols go in as their bytes.
    WritePng(path, ImageOf(picture, showHead), {{"Title", "Corvendel"}, {"Description", description}, {"Legend", legend}});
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
