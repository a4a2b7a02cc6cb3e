// The scene in glTF 2.0, written with tinygltf. Layout is left-handed (+Y up, +Z forward) and
// glTF right-handed: every position and axis is mirrored in Z, and so a polygon's points are
// written in the other order. Each face is flat (its own corners and its own normal), as an
// object with smoothing off looks in Layout.
#include "tools/skelhost/gltf_export.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>

#include "sim/escape.h"
#include "sim/files.h"
#include "sim/lwo_file.h"
#include "tools/skelhost/progress.h"
#include "tools/skelhost/version.h"

namespace skelhost {

namespace {

using Item = sim::Layout::Item;

// A 4 x 4 matrix in glTF's order: columns, m[column * 4 + row].
struct Mat4 {
    // The default is the identity, and others lean on it: the root node keeps it as its place in
    // the world, and `inverse` starts from it for its bottom row.
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The storage runs down the columns, so the element at row 1, column 3 is m[13]. Callers name
    // the row first.
    double &at(int row, int column) { return m[std::size_t(column * 4 + row)]; }
    double at(int row, int column) const { return m[std::size_t(column * 4 + row)]; }
};

// The product applies `b` first and then `a`, since points are columns: a node's place in the
// world is its parent's world matrix times its own local one.
Mat4 operator*(const Mat4 &a, const Mat4 &b) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.at(r, k) * b.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

// The point counts as having a fourth coordinate of 1, so the translation in column 3 is added.
// The bottom row is not read: it has to be 0 0 0 1.
sim::Vec3d transformPoint(const Mat4 &m, sim::Vec3d p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}

// The inverse of an affine matrix; false when it has none (a scale of 0).
bool inverse(const Mat4 &a, Mat4 &out) {
    // The determinant of the upper 3 x 3 part alone, expanded along its first row; the translation
    // has no say in whether there is an inverse.
    const double det = a.at(0, 0) * (a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1)) -
                       a.at(0, 1) * (a.at(1, 0) * a.at(2, 2) - a.at(1, 2) * a.at(2, 0)) +
                       a.at(0, 2) * (a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0));
    // The limit is on the absolute value, so an item with a negative scale still has an inverse. A
    // uniform scale of s gives s cubed: 0.01 gives 1e-6 and passes. `out` is left as it was on
    // failure.
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return false;
    // The 2 x 2 determinant over rows r0, r1 and columns c0, c1. The entries below take it
    // transposed: out(0, 1) comes from the rows and columns left without row 1 and column 0, with
    // the sign of the checkerboard.
    const auto cof = [&](int r0, int c0, int r1, int c1) {
        return a.at(r0, c0) * a.at(r1, c1) - a.at(r0, c1) * a.at(r1, c0);
    };
    out = Mat4{};
    out.at(0, 0) = cof(1, 1, 2, 2) / det;
    out.at(0, 1) = -cof(0, 1, 2, 2) / det;
    out.at(0, 2) = cof(0, 1, 1, 2) / det;
    out.at(1, 0) = -cof(1, 0, 2, 2) / det;
    out.at(1, 1) = cof(0, 0, 2, 2) / det;
    out.at(1, 2) = -cof(0, 0, 1, 2) / det;
    out.at(2, 0) = cof(1, 0, 2, 1) / det;
    out.at(2, 1) = -cof(0, 0, 2, 1) / det;
    out.at(2, 2) = cof(0, 0, 1, 1) / det;
    // The inverse's translation is the old one taken back through the inverted 3 x 3 part, so this
    // has to run after the nine entries above are in place.
    for (int r = 0; r < 3; ++r)
        out.at(r, 3) = -(out.at(r, 0) * a.at(0, 3) + out.at(r, 1) * a.at(1, 3) + out.at(r, 2) * a.at(2, 3));
    return true;
}

// Layout's coordinates to glTF's.
sim::Vec3d mirrored(sim::Vec3d v) { return {v.x, v.y, -v.z}; }

// An item's place in its parent, in glTF's terms: translation, rotation (x, y, z, w), scale,
// and the same as a matrix. Layout maps a point q of the item to ((q - pivot) . scale) * R +
// position, the rows of R being the item's right, up and forward axes.
struct Local {
    // The translation is where the item's own origin lands, with the pivot worked in, and not the
    // item's position. The scale stays as Layout has it: mirroring Z on both sides leaves a scale
    // along the axes unchanged.
    sim::Vec3d translation, scale;
    std::array<double, 4> rotation{0, 0, 0, 1};
    Mat4 matrix;
};

// Expects a pure rotation: columns of unit length at right angles, and no reflection. Each branch
// takes the root for a component that is sure to be large and divides by s, four times that
// component, so that nothing is divided by a value near 0. A half turn about X has the diagonal 1,
// -1, -1 and a trace of -1: the second branch gets s = 4 and (1, 0, 0, 0).
std::array<double, 4> quaternion(const Mat4 &r) {
    std::array<double, 4> q; // x, y, z, w
    const double trace = r.at(0, 0) + r.at(1, 1) + r.at(2, 2);
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {(r.at(2, 1) - r.at(1, 2)) / s, (r.at(0, 2) - r.at(2, 0)) / s, (r.at(1, 0) - r.at(0, 1)) / s,
             s / 4};
    } else if (r.at(0, 0) > r.at(1, 1) && r.at(0, 0) > r.at(2, 2)) {
        const double s = std::sqrt(1.0 + r.at(0, 0) - r.at(1, 1) - r.at(2, 2)) * 2;
        q = {s / 4, (r.at(0, 1) + r.at(1, 0)) / s, (r.at(0, 2) + r.at(2, 0)) / s,
             (r.at(2, 1) - r.at(1, 2)) / s};
    } else if (r.at(1, 1) > r.at(2, 2)) {
        const double s = std::sqrt(1.0 + r.at(1, 1) - r.at(0, 0) - r.at(2, 2)) * 2;
        q = {(r.at(0, 1) + r.at(1, 0)) / s, s / 4, (r.at(1, 2) + r.at(2, 1)) / s,
             (r.at(0, 2) - r.at(2, 0)) / s};
    } else {
        const double s = std::sqrt(1.0 + r.at(2, 2) - r.at(0, 0) - r.at(1, 1)) * 2;
        q = {(r.at(0, 2) + r.at(2, 0)) / s, (r.at(1, 2) + r.at(2, 1)) / s, s / 4,
             (r.at(1, 0) - r.at(0, 1)) / s};
    }
    // glTF wants a unit quaternion, and axes that are slightly off after rounding would give one
    // that is not quite. A NaN in the axes spreads to all four components here, which `nodes` then
    // finds.
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double &c : q)
        c /= length;
    // q and -q are the same turn; the one with w not negative is kept, so that equal rotations
    // tend to come out as equal numbers.
    if (q[3] < 0)
        for (double &c : q)
            c = -c;
    return q;
}

// Builds the matrix and the separate translation, rotation and scale from the same values, at the
// layout's current time. The two have to agree: viewers place the node by the parts, while this
// exporter places faces and inverts joints by the matrix.
Local localOf(const sim::Layout &layout, const Item &item) {
    const double t = layout.time();
    const std::array<sim::Vec3d, 3> axes = {mirrored(layout.param(item, LWIP_RIGHT, t)),
                                            mirrored(layout.param(item, LWIP_UP, t)),
                                            mirrored(layout.param(item, LWIP_FORWARD, t))};
    Local local;
    local.scale = layout.param(item, LWIP_SCALING, t);
    // Mirroring both sides of the rotation: its columns are the mirrored axes, mirrored again
    // in their third row.
    Mat4 rotation;
    for (int c = 0; c < 3; ++c) {
        const sim::Vec3d a = axes[std::size_t(c)];
        // The third column is negated to undo the mirroring on the item's own side. An unturned
        // item's forward axis (0, 0, 1) is mirrored to (0, 0, -1) and comes back as (0, 0, 1), so
        // the matrix is the identity. Without the sign it would be a reflection, which no
        // quaternion can express.
        const double sign = c == 2 ? -1.0 : 1.0;
        rotation.at(0, c) = a.x * sign;
        rotation.at(1, c) = a.y * sign;
        rotation.at(2, c) = a.z * sign;
    }
    local.rotation = quaternion(rotation);
    const double s[3] = {local.scale.x, local.scale.y, local.scale.z};
    Mat4 &m = local.matrix;
    // Each column is multiplied by its own scale, which scales along the item's axes before the
    // turn, as glTF composes translation, rotation and scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.at(r, c) = rotation.at(r, c) * s[c];
    // The position places the pivot: the translation takes the turned, scaled pivot off it.
    const sim::Vec3d position = mirrored(layout.param(item, LWIP_POSITION, t));
    const sim::Vec3d pivot = mirrored(layout.param(item, LWIP_PIVOT, t));
    const double p[3] = {position.x, position.y, position.z};
    // With position x = 5, pivot x = 1, a scale of 2 and no turn, the translation is 5 - 2 * 1 =
    // 3. The pivot point at x = 1 then lands at 2 * 1 + 3 = 5, the position. The loop reads the 3
    // x 3 part, which must be filled by now.
    for (int r = 0; r < 3; ++r)
        m.at(r, 3) = p[r] - (m.at(r, 0) * pivot.x + m.at(r, 1) * pivot.y + m.at(r, 2) * pivot.z);
    local.translation = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    return local;
}

// The text as it is when it is UTF-8; otherwise each byte that breaks it becomes U+FFFD, and
// `shown` has it as \xNN.
bool utf8(const std::string &text, std::string &out, std::string &shown) {
    out.clear();
    shown.clear();
    bool valid = true;
    const auto *b = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // The length follows from the leading bits of the first byte. A continuation byte
        // (10xxxxxx) in that place, or one with five or more leading ones, gets 0 and is refused.
        std::size_t length = b[i] < 0x80           ? 1
                             : (b[i] >> 5) == 0x6  ? 2
                             : (b[i] >> 4) == 0xE  ? 3
                             : (b[i] >> 3) == 0x1E ? 4
                                                   : 0;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        bool ok = length > 0 && i + length <= n;
        for (std::size_t k = 1; ok && k < length; ++k)
            ok = (b[i + k] & 0xC0) == 0x80;
        if (ok && length > 1) { // no overlong forms, no surrogates, nothing above U+10FFFF
            // The mask keeps the payload bits of the first byte: five for a length of 2, four for
            // 3, three for 4. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
            std::uint32_t cp = b[i] & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k)
                cp = cp << 6 | (b[i + k] & 0x3F);
            // Indexed by the sequence's length: the smallest code point that needs that many
            // bytes. C0 80 decodes to 0, below 0x80, and so is refused as overlong.
            static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (!ok) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b[i]);
            shown += hex;
            out += "\xEF\xBF\xBD";
            valid = false;
            // One byte is skipped and not the whole would-be sequence, so the next byte gets its
            // own chance to start a character. E2 82 41 becomes two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.append(text, i, length);
        shown += sim::escaped(text.substr(i, length));
        i += length;
    }
    return valid;
}

// A polygon's corners as triangles (indices into the corners), the polygon lying about the
// plane of its normal: a fan when it is convex, else ears cut one by one.
void triangulate(const std::vector<sim::Vec3d> &corners, sim::Vec3d normal, std::vector<std::uint32_t> &out) {
    // Needs at least three corners, as the last triangle is read from three entries without a
    // check; `faces` skips smaller polygons. The result is added to `out`, with n - 2 triangles
    // for n corners.
    const std::size_t n = corners.size();
    // Onto the plane of the two axes the normal leans on least, turned so that the polygon
    // goes counter-clockwise.
    const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
    // Dropping the axis with the largest part of the normal keeps the flattened polygon from
    // collapsing to a line. On a tie X goes before Y, and Y before Z.
    const int drop = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const double sign = (drop == 0 ? normal.x : drop == 1 ? normal.y : normal.z) < 0 ? -1.0 : 1.0;
    std::vector<std::array<double, 2>> p(n);
    for (std::size_t i = 0; i < n; ++i) {
        const sim::Vec3d &c = corners[i];
        // The two axes kept are in cyclic order (y, z), (z, x), (x, y), so a positive normal
        // already means counter-clockwise. For a negative one the second coordinate is flipped:
        // with the normal (0, 0, -1) the point (2, 3, 0) becomes (2, -3).
        p[i] = drop == 0   ? std::array<double, 2>{c.y, c.z * sign}
               : drop == 1 ? std::array<double, 2>{c.z, c.x * sign}
                           : std::array<double, 2>{c.x, c.y * sign};
    }
    // Twice the signed area of the triangle a, b, c in the plane: positive for a left turn at b, 0
    // when the three are in line.
    const auto cross = [&](std::size_t a, std::size_t b, std::size_t c) {
        return (p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[b][1] - p[a][1]) * (p[c][0] - p[a][0]);
    };
    // Corners in line with their neighbours give 0 and do not stop the polygon from taking the
    // fan. Four corners then give the triangles 0, 1, 2 and 0, 2, 3.
    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i)
        convex = cross(i, (i + 1) % n, (i + 2) % n) >= 0;
    if (convex) {
        for (std::size_t i = 1; i + 1 < n; ++i)
            out.insert(out.end(), {0, std::uint32_t(i), std::uint32_t(i + 1)});
        return;
    }
    // The corners not cut off yet, still in order round the polygon. They are indices into
    // `corners`, so the triangles stay right after entries are erased.
    std::vector<std::size_t> left(n);
    for (std::size_t i = 0; i < n; ++i)
        left[i] = i;
    // Edges and tips count as inside, so a corner that touches the candidate triangle also keeps
    // it from being cut.
    const auto inside = [&](std::size_t q, std::size_t a, std::size_t b, std::size_t c) {
        return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
    };
    // Counts the corners tried in a row without a cut. When it reaches the number left, each of
    // them has been tried since the last cut.
    std::size_t misses = 0;
    for (std::size_t i = 0; left.size() > 3;) {
        const std::size_t m = left.size();
        const std::size_t a = left[(i + m - 1) % m], b = left[i % m], c = left[(i + 1) % m];
        // An ear has to turn left strictly: a corner in line with its neighbours would give a
        // triangle of no area.
        bool ear = cross(a, b, c) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::size_t q = left[k];
            // The triangle's own tips are told by index and not by position, so a different corner
            // lying on the same spot still blocks the ear.
            ear = q == a || q == b || q == c || !inside(q, a, b, c);
        }
        // A polygon that has no ear left (it crosses itself) is cut where it stands.
        if (ear || misses >= m) {
            out.insert(out.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
            // Each cut takes out one corner, and after a full round of misses a cut is forced, so
            // the loop ends. `i` now stands at the corner that followed the one removed; should
            // that be past the end, the modulo of the next round brings it back to the start.
            left.erase(left.begin() + std::ptrdiff_t(i % m));
            misses = 0;
            i = i % m;
        } else {
            ++misses;
            i = (i + 1) % m;
        }
    }
    out.insert(out.end(), {std::uint32_t(left[0]), std::uint32_t(left[1]), std::uint32_t(left[2])});
}

// A byte buffer that the accessors' views are cut from, each view four-byte aligned.
struct Buffer {
    tinygltf::Model &model;
    // Appends the bytes to the model's first buffer, which has to exist already (Writer's
    // constructor makes it), and returns the new view's index.
    int view(const void *data, std::size_t bytes, int target) {
        std::vector<unsigned char> &b = model.buffers[0].data;
        // The padding comes before the offset is taken, so it belongs to no view. After a view of
        // 6 bytes at offset 0 the next one starts at 8. glTF needs offsets that are multiples of
        // the component size.
        while (b.size() % 4)
            b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = bytes;
        v.target = target;
        const auto *from = static_cast<const unsigned char *>(data);
        b.insert(b.end(), from, from + bytes);
        model.bufferViews.push_back(v);
        return int(model.bufferViews.size() - 1);
    }
    // The values are copied byte for byte, so T has to match `componentType`, and `components` has
    // to match `type`: 12 floats as VEC3 with 3 components make a count of 4. The accessor index
    // returned is what primitives and skins refer to.
    template <class T>
    int accessor(const std::vector<T> &values, int componentType, int type, std::size_t components,
                 int target) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size() * sizeof(T), target);
        a.componentType = componentType;
        a.type = type;
        a.count = values.size() / components;
        model.accessors.push_back(a);
        return int(model.accessors.size() - 1);
    }
};

// Both kinds of slash end a directory. Without the extension the last dot and what follows go, so
// "rig.v2.lwo" gives "rig.v2"; a dot in first place is kept, or ".lwo" would leave an empty name.
std::string fileBase(const std::string &path, bool extension) {
    std::string base = path;
    if (auto slash = base.find_last_of("/\\"); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (!extension)
        if (auto dot = base.rfind('.'); dot != std::string::npos && dot > 0)
            base.erase(dot);
    return base;
}

// The text alone is lowered, so `suffix` has to be given in lower case. The cast is needed because
// tolower is undefined for the negative values a plain char can have.
bool endsWith(const std::string &text, const char *suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Faces, and the cages of subdivision surfaces as their faces: what the object shows of them
// without its subdivision.
bool isFace(std::uint32_t type) {
    return type == sim::kFace || type == sim::fourcc("PTCH") || type == sim::fourcc("SUBD");
}

// One export: the model built part by part, each part from what the ones before it made.
class Writer {
public:
    // The empty buffer is made here because `Buffer::view` writes to buffers[0] without a check.
    Writer(sim::Layout &layout, const sim::Object &object, const std::string &path, GltfExport &result)
        : layout_(layout), object_(object), path_(path), result_(result) {
        model_.asset.version = "2.0";
        model_.asset.generator = std::string("skelhost ") + kVersion;
        model_.buffers.emplace_back();
    }

    // The order matters: `nodes` fills the joints and world places, `faces` needs those places,
    // and `weights` needs the corners and may add the root as the last joint. `mesh` and `skin`
    // both depend on that final list. Nothing reaches the disk until the last line, so a failure
    // on the way leaves the target file alone.
    bool write(std::string &error) {
        if (!nodes(error))
            return false;
        faces();
        if (!weights(error))
            return false;
        mesh();
        if (!skin(error))
            return false;
        // Taken after `weights`, so the count includes the root when it has become a joint.
        result_.nodes = model_.nodes.size();
        result_.joints = joints_.size();
        // This is the case when the scene has neither bones nor a face to write.
        if (model_.buffers[0].data.empty())
            model_.buffers.clear(); // nothing to hold: a buffer of no bytes is not allowed
        tinygltf::Scene scene;
        scene.name = model_.nodes[0].name;
        scene.nodes = {0};
        model_.scenes.push_back(scene);
        model_.defaultScene = 0;
        // The file is put together in memory first, so that a writer that refuses or throws has
        // not touched the path. The last argument picks the binary form for .glb and text for the
        // rest.
        std::ostringstream bytes;
        try {
            if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model_, bytes, false,
                                                             endsWith(path_, ".glb"))) {
                error = "the glTF writer refused the scene";
                return false;
            }
        } catch (const std::exception &e) {
            error = std::string("the glTF writer failed: ") + e.what();
            return false;
        }
        return sim::writeFileWhole(path_, bytes.str(), error);
    }

private:
    using Influence = std::pair<std::uint32_t, float>; // joint, weight

    // The set is touched just for names that are not UTF-8, so a name shared by several items is
    // noted once though it is repaired each time.
    std::string name(const std::string &text) {
        std::string out, shown;
        if (!utf8(text, out, shown) && noted_.insert(text).second)
            result_.notes.push_back("the name \"" + shown +
                                    "\" is not UTF-8: written with U+FFFD for each byte that breaks it");
        return out;
    }
    // An object without a file name lends the output's name instead.
    std::string fileName(bool extension) const {
        return fileBase(object_.filename.empty() ? path_ : object_.filename, extension);
    }
    // Takes a node from 1 up, as the root has no entry in `exported_`. An item without a parent
    // hangs from the root. The lookup relies on `nodes` having taken in each exported item's
    // ancestors, and throws otherwise.
    std::size_t parentNode(std::size_t node) const {
        const Item *parent = exported_[node - 1]->parent;
        return std::size_t(parent ? nodeOf_.at(parent) : 0);
    }

    // The file's root (named after the object file; it carries the mesh), then the scene's
    // objects, nulls and bones and the items above them, in the scene's order, each placed in
    // its parent; and where each is in the world.
    bool nodes(std::string &error) {
        // The first pass marks the items, climbing from each object and bone and stopping at one
        // already marked, whose ancestors are then marked too. This brings in items of other types
        // that have a bone or object below them. Numbers are given in a second pass, so that they
        // follow the scene's order and not the climb's.
        for (const auto &item : layout_.items())
            if (item->type == LWI_OBJECT || item->type == LWI_BONE)
                for (const Item *i = item.get(); i && !nodeOf_.count(i); i = i->parent)
                    nodeOf_[i] = -1;
        for (const auto &item : layout_.items())
            if (nodeOf_.count(item.get())) {
                // The numbers start at 1, as node 0 is the file's root.
                nodeOf_[item.get()] = int(exported_.size() + 1);
                exported_.push_back(item.get());
            }
        // The nodes get their full number before the loop, since a child may be added to a parent
        // that comes later, and `node` is a reference into this vector.
        model_.nodes.resize(exported_.size() + 1);
        model_.nodes[0].name = name(fileName(true));
        std::vector<Local> locals(exported_.size() + 1);
        for (std::size_t i = 0; i < exported_.size(); ++i) {
            const Item &item = *exported_[i];
            const Local local = locals[i + 1] = localOf(layout_, item);
            // JSON has no way to write a NaN or an infinity, so the ten numbers are checked before
            // they go into the node.
            const double numbers[] = {local.translation.x, local.translation.y, local.translation.z,
                                      local.rotation[0],   local.rotation[1],   local.rotation[2],
                                      local.rotation[3],   local.scale.x,       local.scale.y,
                                      local.scale.z};
            if (!std::all_of(std::begin(numbers), std::end(numbers),
                             [](double v) { return std::isfinite(v); })) {
                error = "the item " + sim::escaped(item.name) +
                        " has no place that glTF can hold (a value is not finite)";
                return false;
            }
            tinygltf::Node &node = model_.nodes[i + 1];
            node.name = name(item.name);
            node.translation = {local.translation.x, local.translation.y, local.translation.z};
            node.rotation = {local.rotation[0], local.rotation[1], local.rotation[2], local.rotation[3]};
            // glTF takes a missing scale as 1, 1, 1.
            if (local.scale.x != 1 || local.scale.y != 1 || local.scale.z != 1)
                node.scale = {local.scale.x, local.scale.y, local.scale.z};
            model_.nodes[parentNode(i + 1)].children.push_back(int(i + 1));
            // What is stored is the node's number; the place in this list is the joint's index,
            // the one that JOINTS_0 and the influences use.
            if (item.type == LWI_BONE)
                joints_.push_back(i + 1);
        }
        // Parents first: a parent may come after its child in the scene's order.
        world_.resize(model_.nodes.size());
        std::vector<bool> placed(model_.nodes.size(), false);
        // The root has no place of its own: its world matrix stays the identity, and each climb
        // below ends there at the latest.
        placed[0] = true;
        for (std::size_t n = 1; n < world_.size(); ++n) {
            std::vector<std::size_t> chain;
            // Climbs to the nearest node already placed, then multiplies back down from the top.
            // If node 1 is a child of node 3, the chain is 1, 3: node 3 is placed first, then 1,
            // and when n reaches 3 there is nothing left to do.
            for (std::size_t k = n; !placed[k]; k = parentNode(k))
                chain.push_back(k);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                world_[*it] = world_[parentNode(*it)] * locals[*it].matrix;
                placed[*it] = true;
            }
        }
        return true;
    }

    // The faces, triangulated: their corners in glTF's space, each placed by the item of its
    // layer, with the face's normal, and the point each corner is.
    void faces() {
        // When several items show the same layer of this file, the first in the scene's order
        // places it, and the faces are written once. The file names are compared as exact text.
        std::unordered_map<int, Mat4> layerPlace;
        for (const auto &item : layout_.items())
            if (item->type == LWI_OBJECT && !item->null && item->fileName() == object_.filename &&
                !layerPlace.count(item->layer()))
                layerPlace[item->layer()] = world_[std::size_t(nodeOf_.at(item.get()))];
        std::vector<sim::Vec3d> corners;
        std::vector<std::uint32_t> triangles;
        for (const sim::Polygon &polygon : object_.polygons) {
            if (!isFace(polygon.type) || polygon.count < 3 || (polygon.flags & sim::kDeleted))
                continue;
            const auto place = layerPlace.find(polygon.layer);
            // A layer that no item shows is left at the object's own coordinates.
            const Mat4 m = place == layerPlace.end() ? Mat4{} : place->second;
            const sim::PointList points = object_.pointsOf(polygon);
            corners.clear();
            bool known = true;
            // Runs from the last point to the first, since mirroring Z turns the polygon's winding
            // round: points 4, 7, 9 give the corners 9, 7, 4. The index is checked before it is
            // used.
            for (std::size_t k = points.size(); known && k-- > 0;) {
                known = points[k] < object_.points.size();
                if (!known)
                    break;
                const sim::Vec3 &p = object_.points[points[k]].position;
                corners.push_back(transformPoint(m, mirrored({p[0], p[1], p[2]})));
                // Checked after the transform, so that a bad matrix is caught along with a bad
                // point.
                known = std::isfinite(corners.back().x) && std::isfinite(corners.back().y) &&
                        std::isfinite(corners.back().z);
            }
            if (!known) // a point off the map (a damaged file) leaves the face out
                continue;
            sim::Vec3d normal; // Newell's, over the corners in the order written
            // Summing over all edges gives a usable normal for concave and slightly bent faces
            // too, where three corners could mislead. Its length is twice the area: (0, 0, 0), (1,
            // 0, 0), (0, 1, 0) give (0, 0, 1), for an area of 0.5.
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const sim::Vec3d &a = corners[k], &b = corners[(k + 1) % corners.size()];
                normal.x += (a.y - b.y) * (a.z + b.z);
                normal.y += (a.z - b.z) * (a.x + b.x);
                normal.z += (a.x - b.x) * (a.y + b.y);
            }
            const double length = std::sqrt(sim::dot(normal, normal));
            // Written as a negation so that a NaN length drops the face as well.
            if (!(length > 1e-20)) // no area: nothing to see, no normal to give
                continue;
            normal = sim::scaled(normal, 1 / length);
            triangles.clear();
            triangulate(corners, normal, triangles);
            // The number of corners written so far, three floats each. `triangulate` counts from 0
            // within the face, so with `first` at 4 its triangle 0, 2, 3 becomes 4, 6, 7.
            const auto first = std::uint32_t(positions_.size() / 3);
            for (std::size_t k = 0; k < corners.size(); ++k) {
                positions_.insert(positions_.end(),
                                  {float(corners[k].x), float(corners[k].y), float(corners[k].z)});
                normals_.insert(normals_.end(), {float(normal.x), float(normal.y), float(normal.z)});
                // Corner k came from the reversed order, so its point is counted from the end: of
                // three points, corner 0 is points[2]. `weights` finds a corner's influences
                // through this entry.
                cornerPoints_.push_back(points[points.size() - 1 - k]);
            }
            for (std::uint32_t t : triangles)
                indices_.push_back(first + t);
            result_.triangles += triangles.size() / 3;
        }
        result_.vertices = positions_.size() / 3;
    }

    // Each corner's four strongest influences from the weight maps the bones name, normalised;
    // a point none reaches is the root's, which then joins the joints.
    bool weights(std::string &error) {
        // Without bones there is no skin to weight. With bones but no faces the skin is still
        // written, with the bones alone.
        if (joints_.empty() || positions_.empty())
            return true;
        std::unordered_map<std::string, const sim::WeightMap *> maps;
        // When two maps share a name, the first one stays, as emplace does not replace an entry.
        for (const sim::WeightMap &map : object_.weightMaps)
            maps.emplace(map.name, &map);
        // Gathered for each point of the object and not for each corner, since the corners of
        // neighbouring faces share their points.
        std::vector<std::vector<Influence>> influences(object_.points.size());
        for (std::size_t j = 0; j < joints_.size(); ++j) {
            const std::string &map = exported_[joints_[j] - 1]->weightMap;
            const auto found = maps.find(map);
            if (map.empty() || found == maps.end())
                continue;
            // Weights of 0 or less, non-finite ones and points outside the object are left out.
            // Bones that name the same map each get its full values, and the normalising below
            // shares them out.
            for (const auto &[point, weight] : found->second->values)
                if (point < influences.size() && weight > 0 && std::isfinite(weight))
                    influences[point].push_back({std::uint32_t(j), weight});
        }
        for (std::vector<Influence> &list : influences) {
            std::sort(list.begin(), list.end(), [](const Influence &a, const Influence &b) {
                // Strongest first, so that the cut to four drops the weakest. Equal weights go by
                // the lower joint, which keeps the output the same from run to run.
                return a.second != b.second ? a.second > b.second : a.first < b.first;
            });
            if (list.size() > 4)
                list.resize(4);
        }
        std::vector<bool> counted(object_.points.size(), false);
        // The index the root will have if it is added after the bones: with three bones at 0 to 2
        // it is 3. It holds because nothing else is added to `joints_` before the root.
        const auto root = std::uint32_t(joints_.size());
        for (std::uint32_t point : cornerPoints_) {
            const std::vector<Influence> &list = influences[point];
            // Summed after the cut to four, so the kept weights add up to 1 again: 0.6 and 0.2
            // become 0.75 and 0.25.
            double sum = 0;
            for (const Influence &i : list)
                sum += i.second;
            if (list.empty() || !(sum > 0)) {
                // A point is counted once, however many corners use it; points that no written
                // face uses are not counted.
                result_.unweightedPoints += counted[point] ? 0 : 1;
                counted[point] = true;
                jointIndices_.insert(jointIndices_.end(), {root, 0, 0, 0});
                weights_.insert(weights_.end(), {1.0f, 0, 0, 0});
                continue;
            }
            // Slots without an influence stay at joint 0 with weight 0, which has no effect.
            float w[4] = {0, 0, 0, 0};
            std::uint32_t j[4] = {0, 0, 0, 0};
            float total = 0;
            for (std::size_t k = 0; k < list.size(); ++k) {
                j[k] = list[k].first;
                w[k] = float(list[k].second / sum);
                total += w[k];
            }
            w[0] += 1.0f - total; // what rounding left over goes to the strongest
            jointIndices_.insert(jointIndices_.end(), j, j + 4);
            weights_.insert(weights_.end(), w, w + 4);
        }
        // The root becomes a joint just when a corner was given to it above.
        if (result_.unweightedPoints)
            joints_.push_back(0);
        // Checked after the root may have been added; the indices are written with 16 bits at
        // most.
        if (joints_.size() > 65535) {
            error = "a skin holds at most 65,535 joints: the scene has " + std::to_string(joints_.size());
            return false;
        }
        return true;
    }

    // The joints with their inverse bind matrices: the inverse of where each is now.
    bool skin(std::string &error) {
        // Works from world places, as the corners are already in the world. In the exported pose a
        // joint's world matrix times its inverse bind matrix is the identity, so the skinned mesh
        // looks just as the corners were written.
        if (joints_.empty())
            return true;
        std::vector<float> ibm;
        ibm.reserve(joints_.size() * 16);
        for (std::size_t node : joints_) {
            Mat4 inv;
            if (!inverse(world_[node], inv)) {
                error = "the bone " + sim::escaped(model_.nodes[node].name) +
                        " cannot be a joint: its scale, or that of an item above it, is 0";
                return false;
            }
            // Columns first, as glTF stores a matrix. The bottom row is written as exact 0, 0, 0,
            // 1, which glTF requires of these matrices.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ibm.push_back(r == 3 ? (c == 3 ? 1.0f : 0.0f) : float(inv.at(r, c)));
        }
        tinygltf::Skin skin;
        skin.name = model_.nodes[0].name;
        // Node 0 is above each joint, or is the joint itself, so it serves as their common root.
        skin.skeleton = 0;
        for (std::size_t node : joints_)
            skin.joints.push_back(int(node));
        // The target is 0 because this is neither vertex nor index data. The joints must be listed
        // in the same order as the matrices, and both loops run over `joints_`.
        skin.inverseBindMatrices =
            buffer_.accessor(ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 16, 0);
        model_.skins.push_back(skin);
        return true;
    }

    // The mesh on the root, skinned when there are joints.
    void mesh() {
        // The root then stays a plain node without a mesh, and the rest of the scene is still
        // written.
        if (positions_.empty())
            return;
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        const int position = buffer_.accessor(positions_, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                              3, TINYGLTF_TARGET_ARRAY_BUFFER);
        // glTF requires bounds on POSITION. They are taken from the floats as written, not from
        // the doubles before rounding. The reference holds only until the next accessor is added,
        // which may move the vector, so the bounds are filled first.
        auto &bounds = model_.accessors[std::size_t(position)];
        bounds.minValues = {positions_[0], positions_[1], positions_[2]};
        bounds.maxValues = bounds.minValues;
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            bounds.minValues[i % 3] = std::min(bounds.minValues[i % 3], double(positions_[i]));
            bounds.maxValues[i % 3] = std::max(bounds.maxValues[i % 3], double(positions_[i]));
        }
        primitive.attributes["POSITION"] = position;
        primitive.attributes["NORMAL"] = buffer_.accessor(
            normals_, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        if (!joints_.empty()) {
            // With up to 256 joints the highest index is 255 and fits a byte. The count has to be
            // the final one, with the root in it, so `weights` must have run.
            primitive.attributes["JOINTS_0"] =
                joints_.size() <= 256
                    ? buffer_.accessor(std::vector<std::uint8_t>(jointIndices_.begin(), jointIndices_.end()),
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4,
                                       TINYGLTF_TARGET_ARRAY_BUFFER)
                    : buffer_.accessor(std::vector<std::uint16_t>(jointIndices_.begin(), jointIndices_.end()),
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 4,
                                       TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["WEIGHTS_0"] = buffer_.accessor(
                weights_, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
            // Refers to the skin that `skin` adds afterwards as the first and only one; both
            // depend on `joints_` not being empty.
            model_.nodes[0].skin = 0;
        }
        // At 65,535 vertices the highest index is 65,534. The value 65,535 itself is kept out, as
        // glTF reserves the largest index of a type for primitive restart.
        primitive.indices =
            result_.vertices <= 65535
                ? buffer_.accessor(std::vector<std::uint16_t>(indices_.begin(), indices_.end()),
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 1,
                                   TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER)
                : buffer_.accessor(indices_, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 1,
                                   TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        tinygltf::Mesh mesh;
        mesh.name = name(fileName(false));
        mesh.primitives.push_back(primitive);
        model_.meshes.push_back(mesh);
        model_.nodes[0].mesh = 0;
    }

    // The four references are not owned: what they refer to has to outlive the writer, which
    // exportGltf uses as a temporary within one statement.
    sim::Layout &layout_;
    const sim::Object &object_;
    const std::string &path_;
    GltfExport &result_;
    tinygltf::Model model_;
    // Bound to this writer's own model, so `model_` is declared before it. A copied Writer would
    // have a buffer that still writes to the first one's model.
    Buffer buffer_{model_};
    std::unordered_map<const Item *, int> nodeOf_; // the exported items' nodes
    std::vector<const Item *> exported_;           // node n is exported_[n - 1]
    std::vector<Mat4> world_;                      // each node's
    // The bones in the scene's order, then node 0 if some corner needs it.
    std::vector<std::size_t> joints_;              // nodes
    // Runs parallel by corner: three floats of position, three of normal, four weights.
    std::vector<float> positions_, normals_, weights_;
    // One point and four joint indices for each corner; `indices_` has three entries for each
    // triangle and counts corners.
    std::vector<std::uint32_t> indices_, cornerPoints_, jointIndices_;
    std::set<std::string> noted_; // names said not to be UTF-8
};

} // namespace

bool gltfPath(const std::string &path) { return endsWith(path, ".glb") || endsWith(path, ".gltf"); }

bool exportGltf(sim::Layout &layout, const std::string &objectPath, const std::string &path,
                GltfExport &result, std::string &error) {
    sim::Object object;
    if (!sim::loadObject(objectPath, object, error))
        return false;
    // Set to the very text of `objectPath`, as `faces` matches the scene's items against it to
    // place the layers.
    object.filename = objectPath;
    return exportGltf(layout, object, path, result, error);
}

bool exportGltf(sim::Layout &layout, const sim::Object &object, const std::string &path, GltfExport &result,
                std::string &error) {
    // Cleared first, so that a result used again does not add its old counts and notes to the new
    // ones.
    result = GltfExport{};
    if (!gltfPath(path)) {
        error = "a glTF file ends in .glb or .gltf: " + sim::escaped(path);
        return false;
    }
    return Writer(layout, object, path, result).write(error);
}

bool exportGltfReporting(sim::Layout &layout, const std::string &objectPath, const std::string &path,
                         std::string &message) {
    GltfExport result;
    // `message` takes the error on failure and the summary on success, so the caller has to look
    // at the return value to know which it has.
    if (!exportGltf(layout, objectPath, path, result, message))
        return false;
    // Notes, not errors: --quiet keeps them away.
    if (!Progress::quiet())
        for (const std::string &note : result.notes)
            std::fprintf(stderr, "skelhost: %s\n", note.c_str());
    // The joints may be one more than the scene's bones, and the nodes are one more than the
    // exported items, because of the root.
    message = "exported " + std::to_string(result.joints) + " joints, " + std::to_string(result.nodes) +
              " nodes and " + std::to_string(result.triangles) + " triangles to " + sim::escaped(path);
    return true;
}

} // namespace skelhost
