// Through libpng's simplified interface, which reports errors without long jumps.
#include "sim/png.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sim/escape.h"
#include "sim/files.h"

namespace sim {

bool writePng(const Image &image, const std::string &path, std::string &error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * image.height * 4) {
        error = "an empty picture cannot be written";
        return false;
    }
    std::vector<png_byte> rgb(std::size_t(image.width) * image.height * 3);
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i)
        std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // Made in memory and written whole, so that a failed write leaves no half picture.
    // Compressed once, into room for the largest it can be (asking for the size first would
    // compress it twice); the room is not cleared, so only what is written is touched.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    const std::unique_ptr<png_byte[]> room(new png_byte[size]);
    if (!png_image_write_to_memory(&png, room.get(), &size, 0, rgb.data(), 0, nullptr)) {
        error = escaped(path) + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return writeFileWhole(path, std::string(reinterpret_cast<const char *>(room.get()), size), error);
}

// The caller's image is assigned only after the whole read succeeds, so a failure leaves it
// unchanged.
bool readPng(const std::string &path, Image &image, std::string &error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = escaped(path) + ": " + png.message;
        return false;
    }
    // Checked from the header, before the pixel buffer is allocated; at the limit that buffer
    // takes 16384 * 16384 * 4 bytes, or 1 GiB.
    if (png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        error = path + ": picture too large";
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> data(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, data.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba = std::move(data);
    return true;
}

} // namespace sim
