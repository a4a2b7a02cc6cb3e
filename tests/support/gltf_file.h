// A glTF 2.0 file read back by hand, as any reader would: the JSON (a .glb's first chunk or a
// .gltf's text), the buffer's bytes (the .glb's BIN chunk or the base64 data URI of a .gltf),
// the accessors' values as doubles, and the nodes' transforms as matrices.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace support {

// A 4 x 4 matrix, columns first as glTF stores it.
using Matrix = std::array<double, 16>;

// The product applies b first, then a. Row r of column c sits at c * 4 + r, so the x translation
// (row 0, column 3) is element 12.
inline Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[std::size_t(c * 4 + r)] += a[std::size_t(k * 4 + r)] * b[std::size_t(c * 4 + k)];
    return out;
}

// Treats p as a point with a fourth coordinate of 1, so the translation in elements 12 to 14 is
// added in full. The bottom row is not read.
inline std::array<double, 3> apply(const Matrix &m, const std::array<double, 3> &p) {
    std::array<double, 3> out{};
    for (int r = 0; r < 3; ++r)
        out[std::size_t(r)] = m[std::size_t(r)] * p[0] + m[std::size_t(4 + r)] * p[1] +
                              m[std::size_t(8 + r)] * p[2] + m[std::size_t(12 + r)];
    return out;
}

// T * R * S of a node's translation, rotation (x, y, z, w) and scale.
inline Matrix trs(const std::array<double, 3> &t, const std::array<double, 4> &q,
                  const std::array<double, 3> &s) {
    // The formula needs a quaternion of length 1; nothing here normalises it. A quarter turn about
    // z has z * z = z * w = 0.5, so r[0][0] = 1 - 2 * 0.5 = 0 and r[1][0] = 2 * 0.5 = 1: the x
    // axis turns to y.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    Matrix m{};
    // r is indexed by row while m is stored by column. Scaling whole columns makes the scale act
    // before the rotation.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            m[std::size_t(c * 4 + row)] = r[row][c] * s[std::size_t(c)];
    m[12] = t[0], m[13] = t[1], m[14] = t[2], m[15] = 1;
    return m;
}

// q * p, quaternions as (x, y, z, w).
inline std::array<double, 4> turn(const std::array<double, 4> &q, const std::array<double, 4> &p) {
    return {q[3] * p[0] + q[0] * p[3] + q[1] * p[2] - q[2] * p[1],
            q[3] * p[1] - q[0] * p[2] + q[1] * p[3] + q[2] * p[0],
            q[3] * p[2] + q[0] * p[1] - q[1] * p[0] + q[2] * p[3],
            q[3] * p[3] - q[0] * p[0] - q[1] * p[1] - q[2] * p[2]};
}

// The constructor fills json and bin, and the other methods only read them. To place a mesh, take
// locals(), replace the matrices of posed nodes, pass them through worlds() and give the result to
// skinned().
struct GltfFile {
    nlohmann::json json;
    std::string bin;

    // Reads the file; a fault in its container fails the test that reads it.
    explicit GltfFile(const std::string &path) {
        const std::string bytes = readFile(path);
        // Gives 0 past the end, so a truncated header fails the checks below instead of reading
        // outside the string.
        const auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            if (at + 4 <= bytes.size())
                std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        // The first four bytes decide the container, whatever the path's extension says.
        if (bytes.compare(0, 4, "glTF") == 0) {
            EXPECT_EQ(u32(4), 2u) << "container version";
            EXPECT_EQ(u32(8), bytes.size()) << "container length";
            // Chunks start after the 12-byte header, each with 8 bytes of length and type before
            // its data. A first chunk of 100 bytes puts the next at 12 + 8 + 100 = 120. Chunks of
            // other types are stepped over.
            for (std::size_t at = 12; at + 8 <= bytes.size();) {
                const std::uint32_t length = u32(at), type = u32(at + 4);
                EXPECT_EQ(length % 4, 0u) << "a chunk's length is not a multiple of 4";
                const std::string data = bytes.substr(at + 8, length);
                if (type == 0x4E4F534A) // JSON
                    json = nlohmann::json::parse(data);
                else if (type == 0x004E4942) // BIN
                    bin = data;
                at += 8 + length;
            }
            return;
        }
        json = nlohmann::json::parse(bytes);
        if (json.contains("buffers") && !json["buffers"].empty()) {
            const std::string uri = json["buffers"][0].value("uri", "");
            const std::string prefix = "data:application/octet-stream;base64,";
            EXPECT_EQ(uri.compare(0, prefix.size(), prefix), 0) << "the buffer is not inside the file";
            // EXPECT_EQ does not stop the constructor, so the min keeps substr from throwing when
            // the uri is shorter than the prefix.
            bin = base64(uri.substr(std::min(uri.size(), prefix.size())));
        }
    }

    // Each character adds 6 bits, and a byte is taken off as soon as 8 are waiting. For "QQ=="
    // both Qs are 16: after the second, count is 12, 4 bits stay behind, and bits >> 4 gives 0x41,
    // "A". Those 4 bits are never written.
    static std::string base64(const std::string &text) {
        std::string out;
        std::uint32_t bits = 0;
        int count = 0;
        for (char ch : text) {
            const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            // strchr also finds the terminating zero, so a zero character is ruled out first; it
            // would otherwise count as value 64.
            const char *at = ch ? std::strchr(alphabet, ch) : nullptr;
            if (!at)
                continue; // padding
            bits = bits << 6 | std::uint32_t(at - alphabet);
            if ((count += 6) >= 8) {
                count -= 8;
                out += char((bits >> count) & 0xFF);
            }
        }
        return out;
    }

    // An accessor's values, component by component.
    std::vector<double> values(int accessor) const {
        const nlohmann::json &a = json["accessors"][std::size_t(accessor)];
        const nlohmann::json &view = json["bufferViews"][a["bufferView"].get<std::size_t>()];
        // Numbers per element. A type not listed here makes at() throw, which ends the reading
        // test with an error.
        static const std::map<std::string, std::size_t> widths = {
            {"SCALAR", 1}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}};
        const std::size_t components =
            widths.at(a["type"].get<std::string>()) * a["count"].get<std::size_t>();
        // Both offsets are optional in glTF and count as 0 when left out.
        const std::size_t start =
            view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0});
        std::vector<double> out;
        const int type = a["componentType"];
        // The glTF component types: 5126 is float, 5125 unsigned int, 5123 unsigned short; the
        // rest are read as unsigned bytes. Integers come back as stored, without being scaled to
        // 0..1.
        const std::size_t size = type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : 1;
        EXPECT_LE(start + components * size, bin.size()) << "accessor " << accessor << " leaves the buffer";
        // The check above only records a failure, so the loop tests the end again; an accessor
        // that leaves the buffer gives a shorter list.
        for (std::size_t i = 0; i < components && start + (i + 1) * size <= bin.size(); ++i) {
            const char *p = bin.data() + start + i * size;
            if (type == 5126) {
                float f;
                // Copied rather than cast, since p need not be aligned for the type.
                std::memcpy(&f, p, 4);
                out.push_back(f);
            } else if (type == 5125) {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                out.push_back(v);
            } else if (type == 5123) {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                out.push_back(v);
            } else {
                out.push_back(std::uint8_t(*p));
            }
        }
        return out;
    }

    // The node's own transform, from its translation, rotation and scale (or its matrix).
    Matrix local(std::size_t node) const {
        const nlohmann::json &n = json["nodes"][node];
        // A matrix wins over translation, rotation and scale; it is already stored by columns, so
        // it is copied as it is.
        if (n.contains("matrix")) {
            Matrix m{};
            for (std::size_t i = 0; i < 16; ++i)
                m[i] = n["matrix"][i];
            return m;
        }
        const auto vec = [&](const char *key, std::vector<double> fallback) {
            return n.contains(key) ? n[key].get<std::vector<double>>() : fallback;
        };
        // A missing part falls back to its identity, so a node with none of the three gets the
        // identity matrix.
        const auto t = vec("translation", {0, 0, 0}), r = vec("rotation", {0, 0, 0, 1}),
                   s = vec("scale", {1, 1, 1});
        return trs({t[0], t[1], t[2]}, {r[0], r[1], r[2], r[3]}, {s[0], s[1], s[2]});
    }

    // Each node's parent, -1 for a root.
    std::vector<int> parents() const {
        std::vector<int> out(json["nodes"].size(), -1);
        for (std::size_t i = 0; i < json["nodes"].size(); ++i)
            for (int child : json["nodes"][i].value("children", std::vector<int>{}))
                out[std::size_t(child)] = int(i);
        return out;
    }

    // Each node's world matrix, with its own transforms given (a posed node's, say).
    std::vector<Matrix> worlds(const std::vector<Matrix> &locals) const {
        // A child may come before its parent in the node list, so each node climbs until it meets
        // a finished ancestor or passes a root, and the chain is then worked from the top down. If
        // node 0 hangs below root 2, the chain {0, 2} computes 2 first, then 0. Needs one matrix
        // per node, in node order.
        const std::vector<int> parent = parents();
        std::vector<Matrix> out(locals.size());
        std::vector<bool> done(locals.size(), false);
        for (std::size_t i = 0; i < locals.size(); ++i) {
            std::vector<std::size_t> chain;
            for (int k = int(i); k >= 0 && !done[std::size_t(k)]; k = parent[std::size_t(k)])
                chain.push_back(std::size_t(k));
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                const int p = parent[*it];
                out[*it] = p < 0 ? locals[*it] : multiply(out[std::size_t(p)], locals[*it]);
                done[*it] = true;
            }
        }
        return out;
    }

    std::vector<Matrix> locals() const {
        std::vector<Matrix> out;
        for (std::size_t i = 0; i < json["nodes"].size(); ++i)
            out.push_back(local(i));
        return out;
    }

    // The first node of that name wins; -1 when there is none.
    int node(const std::string &name) const {
        for (std::size_t i = 0; i < json["nodes"].size(); ++i)
            if (json["nodes"][i].value("name", "") == name)
                return int(i);
        return -1;
    }

    // The skinned mesh's vertices placed by the joints' world matrices: sum of w * J * IBM * v.
    std::vector<std::array<double, 3>> skinned(const std::vector<Matrix> &world) const {
        // Reads only the first skin and the first primitive of the first mesh.
        const nlohmann::json &skin = json["skins"][0];
        const nlohmann::json &attributes = json["meshes"][0]["primitives"][0]["attributes"];
        const std::vector<double> p = values(attributes["POSITION"]), j = values(attributes["JOINTS_0"]),
                                  w = values(attributes["WEIGHTS_0"]),
                                  ibm = values(skin["inverseBindMatrices"]);
        const std::vector<int> joints = skin["joints"];
        std::vector<Matrix> jointMatrix;
        // The inverse bind matrix takes a vertex into the joint's space at bind time, and the
        // joint's world matrix brings it back out as posed. With the joint still in its bind pose
        // the two cancel and the vertex stays put. Matrices follow the order of the skin's joints.
        for (std::size_t k = 0; k < joints.size(); ++k) {
            Matrix inverse{};
            std::copy(ibm.begin() + std::ptrdiff_t(k * 16), ibm.begin() + std::ptrdiff_t(k * 16 + 16),
                      inverse.begin());
            jointMatrix.push_back(multiply(world[std::size_t(joints[k])], inverse));
        }
        std::vector<std::array<double, 3>> out;
        for (std::size_t v = 0; v * 3 < p.size(); ++v) {
            std::array<double, 3> sum{};
            for (std::size_t k = 0; k < 4; ++k) {
                const double weight = w[v * 4 + k];
                // An unused slot is skipped before its joint index is looked up.
                if (weight == 0)
                    continue;
                // JOINTS_0 holds positions in the skin's joints list, not node numbers, so it
                // indexes jointMatrix directly.
                const auto q =
                    apply(jointMatrix[std::size_t(j[v * 4 + k])], {p[v * 3], p[v * 3 + 1], p[v * 3 + 2]});
                for (int c = 0; c < 3; ++c)
                    sum[std::size_t(c)] += weight * q[std::size_t(c)];
            }
            out.push_back(sum);
        }
        return out;
    }
};

} // namespace support
