// A skelegon as the bone builder's reader returns it, built tag by tag, and a Layout scene with
// one bone to apply it to.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "layout_builder/ST_bone_set_params.h"
#include "tests/support/layout_session.h"

namespace support {

struct StoredSkelegon {
    std::vector<std::string> strings;
    std::vector<LwoPolygonTag> tags; // the skelegon's polygon tags in file order

    StoredSkelegon &tag(PropertyTagCode type, const std::string &text) {
        tags.push_back({type, static_cast<std::uint32_t>(strings.size())});
        strings.push_back(text);
        return *this;
    }
    StoredSkelegon &set(PropertyIndex index, const std::string &text) {
        return tag(propertyTagCode(index), text);
    }
    BonePropertyValues values(const std::string &objectName = "Robot") const {
        return read_bone_properties(tags.data(), tags.size(), strings, objectName);
    }
};

inline StoredSkelegon skelegonNamed(const std::string &name) {
    StoredSkelegon s;
    s.set(prop::SkelegonName, name);
    return s;
}

// Robot:Skeleton with the bone Arm, and a light; nothing selected.
struct BoneScene : LayoutSession {
    BoneScene() {
        object = &layout.addObject("Robot:Skeleton", "/rigs/Robot.lwo", 1);
        arm = &layout.addBone(*object, "Arm");
        layout.setPosition(*arm, {0, 1, 0});
        layout.addLight("Light");
    }
    // The commands sent while applying the values to Arm.
    std::vector<std::string> apply(const BonePropertyValues &values, bool expected = true) {
        host.clearCommands();
        EXPECT_EQ(bone_set_params(arm->id, values), expected);
        return host.commands();
    }
    sim::Layout::Item *object = nullptr, *arm = nullptr;
};

inline long count(const std::vector<std::string> &commands, const std::string &command) {
    return std::count(commands.begin(), commands.end(), command);
}

inline bool sent(const std::vector<std::string> &commands, const std::string &command) {
    return count(commands, command) > 0;
}

// Commands that begin with the prefix, in order.
inline std::vector<std::string> starting(const std::vector<std::string> &commands,
                                         const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &c : commands)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

} // namespace support
