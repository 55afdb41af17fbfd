/*
 * Writes and reads 8-bit RGB images through libpng, whose two interfaces report errors
 * differently. Writing uses the classic one, where an error jumps back to a setjmp; WritePng
 * therefore prepares everything that owns memory beforehand, and WriteRows turns the jump into
 * false. Reading uses the simplified png_image interface, where a failed call returns zero. Either
 * way the caller gets an Error naming the path.
 */
#include "diagrams/PngFile.h"

#include "core/Error.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace corvendel::diagrams {

namespace {

// The result of fclose is lost here, so WritePng flushes and checks the stream before the closer
// runs.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The writing itself, between libpng's setjmp and its error jumps: only
// plain values live here, so a jump skips no destructor.
bool WriteRows(std::FILE* file, const RgbImage& image, std::vector<png_text>& chunks)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a libpng call below returns here a second time with a nonzero value. Neither
    // pointer changes after this point, so both still hold their values for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!chunks.empty())
        png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    // The cast comes before the multiplication so that the offset of a late row is not computed in
    // int.
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void WritePng(const std::string& path, const RgbImage& image,
              const std::vector<std::pair<std::string, std::string>>& texts)
{
    const std::string cannotCreate = "Cannot create file " + path;
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The chunks only point into texts, which must outlive the writing.
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].first.c_str());
        chunks[i].text = const_cast<char*>(texts[i].second.c_str());
        chunks[i].text_length = texts[i].second.size();
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file || !WriteRows(file.get(), image, chunks) || std::fflush(file.get()) != 0 || std::ferror(file.get()))
        throw Error(cannotCreate);
}

RgbImage ReadPng(const std::string& path)
{
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str()))
        throw Error("Cannot read PNG file " + path);
    reader.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    // The size follows from the format set above: 100 by 50 pixels take 15000 bytes.
    image.pixels.resize(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&reader);
        throw Error("Cannot read PNG file " + path);
    }
    return image;
}

} // namespace corvendel::diagrams
