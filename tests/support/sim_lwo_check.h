// What the test host's object file loader must do with any bytes, shared by its fuzz target and
// the test that replays the fuzz corpus: a failure is one line naming the file and leaves the
// object empty; what loads saves as the very bytes it was loaded from, and the saved file loads
// and saves back to the same bytes.
// Loaded from a file (read through a window) the bytes give what they give from memory.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "sim/lwo_file.h"

namespace support {

// The bytes loaded from a file in memory (a regular file, read as any other); "" when they
// give the same as `fromMemory` (loaded or not, with `error`), else how they differ.
inline std::string fileLoadDiffers(const std::string &bytes, bool fromMemory, const sim::Object &object,
                                   const std::string &error) {
    const int fd = ::memfd_create("fuzz.lwo", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        if (fd >= 0)
            ::close(fd);
        return "";
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    sim::Object loaded;
    std::string why;
    const bool fromFile = sim::loadObject(path, loaded, why);
    ::close(fd);
    if (fromFile != fromMemory)
        return "loaded from a file it " + std::string(fromFile ? "loads" : "fails: " + why);
    if (!fromFile && why.substr(path.size()) != error.substr(std::string("fuzz.lwo").size()))
        return "loaded from a file it fails otherwise: " + why;
    // Compared as saved, bit for bit: a NaN coordinate is not equal to itself.
    std::string a, b, errorA, errorB;
    if (fromFile && (sim::writeObject(object, a, errorA) != sim::writeObject(loaded, b, errorB) || a != b ||
                     errorA != errorB))
        return "loaded from a file it gives another object";
    return "";
}

// "" when the loader kept its promises on these bytes, else what it broke.
inline std::string simLoaderFault(const std::string &bytes) {
    sim::Object object;
    std::string error;
    const bool loaded = sim::parseObject(bytes, "fuzz.lwo", object, error);
    if (const std::string differs = fileLoadDiffers(bytes, loaded, object, error); !differs.empty())
        return differs;
    if (!loaded) {
        if (error.rfind("fuzz.lwo: ", 0) != 0 || error.find('\n') != std::string::npos)
            return "error is not one line naming the file: " + error;
        if (!object.layers.empty() || !object.points.empty() || !object.polygons.empty() ||
            !object.weightMaps.empty() || !object.polygonPoints.empty() || !object.tagEntries.empty() ||
            !object.tagTexts.empty())
            return "a failed load left data: " + error;
        return "";
    }
    std::string saved, again;
    if (!sim::writeObject(object, saved, error))
        return "a loaded object does not save: " + error;
    if (saved != bytes)
        return "a loaded object saves other bytes than its file's";
    sim::Object reloaded;
    if (!sim::parseObject(saved, "saved.lwo", reloaded, error))
        return "a saved object does not load: " + error;
    if (!sim::writeObject(reloaded, again, error))
        return "a reloaded object does not save: " + error;
    if (again != saved)
        return "saving a reloaded object gives other bytes";
    return "";
}

} // namespace support
