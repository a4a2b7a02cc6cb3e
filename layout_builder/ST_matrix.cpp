/*
 * Builds matrices from an item's Layout parameters and takes matrices apart into angles, lengths
 * and a translation. Item matrices are read at Layout's current time, so two calls agree only
 * while that time and the scene stand still. Nothing is kept between calls; normalising and the
 * angle extraction share one length test, below which an axis counts as missing.
 */
#include "layout_builder/ST_matrix.h"

#include <cmath>

#include "lwtool2/lwtool2.h"

namespace {

// Compared with squared lengths too, where it stands for a length of 0.001: a vector 0.0005 long
// has the square 2.5e-7 and counts as zero.
constexpr double kEpsilon = 1e-6;
constexpr double kPi = 3.14159265358979323846;

double dot(const Vector3d &a, const Vector3d &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool usable(const Vector3d &v) {
    const double squared = dot(v, v);
    return squared > kEpsilon && std::sqrt(squared) > kEpsilon;
}

Vector3d row(const Matrix4d &m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

Vector3d param(LWItemID id, LWItemParam which) {
    LWDVector v = {0, 0, 0};
    lw::itemInfo().param(id, which, lw::timeInfo().time, v);
    return {v[0], v[1], v[2]};
}

// Rows from three axis parameters; translation W_i - V_i * (right_i + up_i + forward_i),
// component by component.
Matrix4d matrixOf(LWItemID id, LWItemParam right, LWItemParam up, LWItemParam forward) {
    const Vector3d axes[3] = {param(id, right), param(id, up), param(id, forward)};
    const Vector3d w = param(id, LWIP_W_POSITION), v = param(id, LWIP_PIVOT);
    Matrix4d m;
    for (int r = 0; r < 3; ++r)
        m.m[r] = {axes[r].x, axes[r].y, axes[r].z, 0.0};
    m.m[3] = {w.x - v.x * (axes[0].x + axes[1].x + axes[2].x),
              w.y - v.y * (axes[0].y + axes[1].y + axes[2].y),
              w.z - v.z * (axes[0].z + axes[1].z + axes[2].z), 1.0};
    return m;
}

} // namespace

Matrix4d identityMatrix() {
    Matrix4d m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0;
    return m;
}

// With row vectors, p * (a * b) applies a first and b second, so swapping the arguments changes
// the result.
Matrix4d multiplyMatrix(const Matrix4d &a, const Matrix4d &b) {
    Matrix4d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    return out;
}

Vector3d matrixTranslation(const Matrix4d &m) { return row(m, 3); }

Vector3d crossProduct(const Vector3d &a, const Vector3d &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool normalizeVector(Vector3d &v) {
    if (!usable(v))
        return false;
    const double length = std::sqrt(dot(v, v));
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

Matrix4d itemMatrix(LWItemID id) { return matrixOf(id, LWIP_RIGHT, LWIP_UP, LWIP_FORWARD); }

Matrix4d itemWorldMatrix(LWItemID id) { return matrixOf(id, LWIP_W_RIGHT, LWIP_W_UP, LWIP_W_FORWARD); }

Vector3d headingPitchBank(const Matrix4d &m) {
    Vector3d f = row(m, 2), u = row(m, 1);
    if (!usable(f) || !usable(u))
        return {};
    // The squared horizontal part of the forward axis, taken before f is normalised; when it is
    // too small the heading has no steady direction and the vertical case below answers. Forward
    // (0, 1, 1) gives heading 0 and pitch -pi/4, so looking up is a negative pitch.
    const double h2 = f.x * f.x + f.z * f.z;
    if (h2 > kEpsilon && std::sqrt(h2) >= kEpsilon) {
        const double h = std::sqrt(h2);
        const double heading = std::atan2(f.x, f.z);
        const double pitch = -std::atan(f.y / h);
        normalizeVector(f);
        normalizeVector(u);
        // r and u0 are the right and up axes this forward axis would have without bank. Forward
        // (0, 0, 1) gives r = (1, 0, 0) and u0 = (0, 1, 0); an up axis of (1, 0, 0) then has d = 0
        // and s = -1, a bank of -pi/2.
        Vector3d r = crossProduct({0.0, 1.0, 0.0}, f);
        Vector3d u0 = crossProduct(f, r);
        normalizeVector(r);
        normalizeVector(u0);
        const double d = dot(u0, u);
        const double s = dot(r, u) > 0.0 ? -1.0 : 1.0;
        // Rounding can carry d just past 1 or -1, where acos answers NaN, so those cases bypass
        // it.
        const double bank = d >= 1.0 ? 0.0 : d < -1.0 ? kPi * s : std::acos(d) * s;
        return {heading, pitch, bank};
    }
    // Straight up or down: heading and bank turn about the same axis; heading is taken as 0.
    // Straight down measures the bank with -u.x, as straight up does, so that it agrees with
    // the bank of a forward axis a hair away from the vertical.
    if (f.y > 0.0)
        return {0.0, -kPi / 2, std::atan2(-u.x, -u.z)};
    return {0.0, kPi / 2, std::atan2(-u.x, u.z)};
}

Vector3d axisScales(const Matrix4d &m) {
    double s[3];
    for (int c = 0; c < 3; ++c) {
        const double squared = m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c];
        s[c] = squared > kEpsilon ? std::sqrt(squared) : 0.0;
    }
    return {s[0], s[1], s[2]};
}
