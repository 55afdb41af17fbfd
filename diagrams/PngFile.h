#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvendel::diagrams {

// An 8-bit RGB image, three bytes a pixel, row after row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes the image as a PNG file with the given text chunks (keyword, text).
// A file that cannot be written raises "Cannot create file %s".
void WritePng(const std::string& path, const RgbImage& image,
              const std::vector<std::pair<std::string, std::string>>& texts = {});

// Reads a PNG file into 8-bit RGB; raises an Error naming the file when it
// cannot be read.
RgbImage ReadPng(const std::string& path);

} // namespace corvendel::diagrams
