// Object files of small rigs, saved by the test host's saver into a folder of their own, so
// that their file names (which name single-layer objects) are the ones a test chooses.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim/lwo_file.h"
#include "sim/object.h"

namespace support {

class RigFolder {
public:
    RigFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skelegon_rig_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~RigFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    RigFolder(const RigFolder &) = delete;
    RigFolder &operator=(const RigFolder &) = delete;

    // Saves the object as `name` in the folder and answers its path.
    std::string save(const sim::Object &object, const std::string &name) const {
        const std::string path = (std::filesystem::path(dir_) / name).string();
        std::string error;
        EXPECT_TRUE(sim::saveObject(object, path, error)) << error;
        return path;
    }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
};

// Layer 0 "Body" (one face) and layer 1 "Skeleton": Hips, Spine and Chest in one chain going up.
inline sim::Object robot() {
    sim::Object o;
    o.addLayer(0, "Body");
    o.addLayer(1, "Skeleton");
    const auto a = o.addPoint(0, {0, 0, 0}), b = o.addPoint(0, {1, 0, 0}), c = o.addPoint(0, {0, 1, 0});
    o.addPolygon(sim::kFace, 0, {a, b, c});
    const auto p0 = o.addPoint(1, {0, 1, 0}), p1 = o.addPoint(1, {0, 1.5, 0}), p2 = o.addPoint(1, {0, 2, 0}),
               p3 = o.addPoint(1, {0, 2.5, 0});
    o.addSkelegonBetween(1, p0, p1, "Hips");
    o.addSkelegonBetween(1, p1, p2, "Spine");
    o.addSkelegonBetween(1, p2, p3, "Chest");
    return o;
}

} // namespace support
