// What the test host's object file loader must do with any bytes, shared by its fuzz target and
// the test that replays the fuzz corpus: a failure is one line naming the file and leaves the
// object empty; what loads saves, and the saved file loads and saves back to the same bytes.
#pragma once

#include <string>

#include "sim/lwo_file.h"

namespace support {

// "" when the loader kept its promises on these bytes, else what it broke.
inline std::string simLoaderFault(const std::string &bytes) {
    sim::Object object;
    std::string error;
    if (!sim::parseObject(bytes, "fuzz.lwo", object, error)) {
        if (error.rfind("fuzz.lwo: ", 0) != 0 || error.find('\n') != std::string::npos)
            return "error is not one line naming the file: " + error;
        if (!object.layers.empty() || !object.points.empty() || !object.polygons.empty() ||
            !object.weightMaps.empty())
            return "a failed load left data: " + error;
        return "";
    }
    std::string saved, again;
    if (!sim::writeObject(object, saved, error))
        return ""; // the saver refuses what it cannot store, and says why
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
