// Reads a window dump (`xwd -silent -id WINDOW`, 24 or 32 bits a pixel) and prints, for the pixels
// of a rectangle that match a colour (or that do not), their count and the box around them:
//   window_pixels FILE.xwd [--rect X,Y,W,H] (--is R,G,B | --not R,G,B) [--near D]
// prints "COUNT X0 Y0 X1 Y1" (the box's last pixel included; "0 -1 -1 -1 -1" when none match).
// --near D lets each channel differ by up to D (anti-aliased lines).
//   window_pixels FILE.xwd [--rect X,Y,W,H] --png OUT.png
// writes the rectangle as a PNG picture instead (for the documents' pictures).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sim/png.h"

namespace {

// Decodes a window dump held whole in memory and either counts the pixels that pass a colour test
// or writes them out as a picture. The options are parsed first, then the header's big-endian
// 32-bit fields are read and checked, and the channel masks are turned into shifts that the
// channel lambda uses for every pixel read. Both outputs clip the same rectangle to the image and
// read through that lambda, so it must come after the header checks. Exit status is 2 for a bad
// command line, 1 for a bad file or failed write, 0 otherwise.
std::uint32_t card32(const std::vector<unsigned char> &data, std::size_t field) {
    const std::size_t at = field * 4;
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
           std::uint32_t(data[at + 2]) << 8 | data[at + 3];
}

int usage() {
    std::fprintf(stderr,
                 "usage: window_pixels FILE.xwd [--rect X,Y,W,H] (--is R,G,B | --not R,G,B) [--near D]\n"
                 "       window_pixels FILE.xwd [--rect X,Y,W,H] --png OUT.png\n");
    return 2;
}

// Parses exactly count comma-separated integers, so "10,20,30" fills three. A missing number or
// comma gives false with out partly written, which does no harm because main then ends in usage().
bool numbers(const char *text, int *out, int count) {
    for (int i = 0; i < count; ++i) {
        char *end = nullptr;
        out[i] = int(std::strtol(text, &end, 10));
        if (end == text || (i + 1 < count && *end != ','))
            return false;
        text = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return usage();
    // The default size of 1 << 30 stands for the whole image: added to an origin of 0 it still
    // fits an int, and clipping cuts it to the real width and height.
    int rect[4] = {0, 0, 1 << 30, 1 << 30}, colour[3] = {0, 0, 0}, near = 0;
    bool match = true, haveColour = false;
    std::string png;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so one at the end of the line is refused before argv is read
        // past it.
        if (i + 1 >= argc)
            return usage();
        const char *v = argv[++i];
        if (a == "--rect" && numbers(v, rect, 4))
            continue;
        if ((a == "--is" || a == "--not") && numbers(v, colour, 3)) {
            match = a == "--is", haveColour = true;
            continue;
        }
        if (a == "--near" && numbers(v, &near, 1))
            continue;
        if (a == "--png") {
            png = v;
            continue;
        }
        // Reached by an unknown option and also by a known one whose numbers did not parse, since
        // those tests fall through.
        return usage();
    }
    if (!haveColour && png.empty())
        return usage();
    // Opening at the end makes tellg() the file's size. A file that does not open leaves data
    // empty and is caught by the size check below.
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::vector<unsigned char> data(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char *>(data.data()), std::streamsize(data.size()));
    // The header's fixed part is 100 bytes. Checking it first keeps the card32 calls in bounds:
    // the highest field used, 19, ends at byte 80.
    if (data.size() < 100) {
        std::fprintf(stderr, "window_pixels: %s is not a window dump\n", argv[1]);
        return 1;
    }
    const std::uint32_t headerSize = card32(data, 0), version = card32(data, 1), width = card32(data, 4),
                        height = card32(data, 5), byteOrder = card32(data, 7),
                        bitsPerPixel = card32(data, 11), bytesPerLine = card32(data, 12),
                        redMask = card32(data, 14), greenMask = card32(data, 15), blueMask = card32(data, 16),
                        colours = card32(data, 19);
    // The pixels follow the header and a colour map of 12 bytes an entry: a header of 120 bytes
    // with 256 entries puts them at 120 + 3072 = 3192.
    const std::size_t pixels = std::size_t(headerSize) + std::size_t(colours) * 12;
    if (version != 7 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        pixels + std::size_t(bytesPerLine) * height > data.size()) {
        std::fprintf(stderr, "window_pixels: %s: not a 24 or 32 bit window dump\n", argv[1]);
        return 1;
    }
    // Each channel's place and width in a pixel's value.
    int shift[3];
    std::uint32_t bits[3];
    const std::uint32_t masks[3] = {redMask, greenMask, blueMask};
    // A red mask of 0xFF0000 becomes shift 16 and bits 0xFF. The test for m being nonzero ends the
    // loop on an empty mask, whose channel then reads as 0.
    for (int c = 0; c < 3; ++c) {
        std::uint32_t m = masks[c];
        shift[c] = 0;
        while (m && !(m & 1))
            m >>= 1, ++shift[c];
        bits[c] = m;
    }
    const std::uint32_t bytes = bitsPerPixel / 8;
    // Builds the pixel's value in the dump's own byte order, 0 meaning least significant byte
    // first, then cuts out one channel. Bytes 30 20 10 00 (hex) in that order give 0x00102030,
    // whose red at shift 16 is 0x10.
    auto channel = [&](int x, int y, int c) {
        const unsigned char *p = &data[pixels + std::size_t(y) * bytesPerLine + std::size_t(x) * bytes];
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < bytes; ++b)
            value |= std::uint32_t(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));
        return int((value >> shift[c]) & bits[c]);
    };
    if (!png.empty()) {
        const int left = std::max(rect[0], 0), top = std::max(rect[1], 0);
        sim::Image image;
        // Clips both edges: X = -5 with W = 20 leaves columns 0 to 14. A rectangle wholly outside
        // the image gives 0, not a negative size.
        image.width = std::max(0, std::min(int(width), rect[0] + rect[2]) - left);
        image.height = std::max(0, std::min(int(height), rect[1] + rect[3]) - top);
        image.rgba.resize(std::size_t(image.width) * image.height * 4);
        // The fourth byte is a fixed opaque alpha; channel must not be asked for it, as shift and
        // bits hold three entries.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 4; ++c)
                    image.rgba[(std::size_t(y) * image.width + x) * 4 + c] =
                        std::uint8_t(c == 3 ? 255 : channel(left + x, top + y, c));
        std::string error;
        if (!sim::writePng(image, png, error)) {
            std::fprintf(stderr, "window_pixels: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    long count = 0;
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    for (int y = std::max(rect[1], 0); y < int(height) && y < rect[1] + rect[3]; ++y) {
        for (int x = std::max(rect[0], 0); x < int(width) && x < rect[0] + rect[2]; ++x) {
            bool same = true;
            for (int c = 0; c < 3 && same; ++c)
                same = std::abs(channel(x, y, c) - colour[c]) <= near;
            // With --not, match is false, so a pixel counts as soon as one channel is further than
            // near from the colour.
            if (same != match)
                continue;
            ++count;
            if (x0 < 0 || x < x0)
                x0 = x;
            // Rows run downwards, so the first match fixes y0 and the latest one y1. The columns
            // need a real minimum and maximum, since a later row can reach further either way.
            if (y0 < 0)
                y0 = y;
            x1 = std::max(x1, x), y1 = y;
        }
    }
    std::printf("%ld %d %d %d %d\n", count, x0, y0, x1, y1);
    return 0;
}
