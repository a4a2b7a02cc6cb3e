// The test host's one vector helper: three doubles, and a rotation as the rows of a matrix.
#pragma once

#include <array>

namespace sim {

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

inline Vec3d plus(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d minus(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d scaled(Vec3d a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Row vector times the matrix whose rows are m.
inline Vec3d times(Vec3d v, const std::array<Vec3d, 3> &m) {
    return plus(plus(scaled(m[0], v.x), scaled(m[1], v.y)), scaled(m[2], v.z));
}

inline std::array<Vec3d, 3> times(const std::array<Vec3d, 3> &a, const std::array<Vec3d, 3> &b) {
    return {times(a[0], b), times(a[1], b), times(a[2], b)};
}

// v times the transpose of m: into the coordinates whose axes are the rows of m.
inline Vec3d into(Vec3d v, const std::array<Vec3d, 3> &m) {
    return {dot(v, m[0]), dot(v, m[1]), dot(v, m[2])};
}

} // namespace sim
