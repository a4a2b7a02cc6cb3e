// PNG files of the test host's pictures (libpng).
#pragma once

#include <string>

#include "sim/opengl.h"

namespace sim {

// Writes the image as an 8-bit RGB PNG (alpha dropped); false with `error` set on failure.
bool writePng(const Image &image, const std::string &path, std::string &error);

// Reads a PNG as 8-bit RGBA; false with `error` set when the file is not one.
bool readPng(const std::string &path, Image &image, std::string &error);

} // namespace sim
