#include "tools/skelhost/window/viewport.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>

#include "lwtool2/lwtool2.h"
#include "skelegon/catalogue.h"

namespace skelhost::window {

namespace {

constexpr float kFov = 0.7f; // vertical, radians

Vec3 sub(const Vec3 &a, const Vec3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3 &a, const Vec3 &b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scale(const Vec3 &a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float dot(const Vec3 &a, const Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 normal(const Vec3 &a) {
    const float l = std::sqrt(dot(a, a));
    return l > 0 ? scale(a, 1 / l) : Vec3{0, 0, 0};
}

constexpr std::uint8_t kForeground[4] = {40, 40, 48, 255}, kBackground[4] = {150, 150, 156, 255},
                       kPoint[4] = {20, 20, 20, 255}, kSelected[4] = {90, 230, 255, 255};

// The eye's frame: its position and its right, up and backward axes.
struct Frame {
    Vec3 eye, right, up, back;
};

Frame frameOf(const Camera &c) {
    const Vec3 back{std::cos(c.pitch) * std::sin(c.yaw), std::sin(c.pitch),
                    std::cos(c.pitch) * std::cos(c.yaw)};
    const Vec3 right = normal(cross({0, 1, 0}, back));
    return {add(c.target, scale(back, c.distance)), right, cross(back, right), back};
}

} // namespace

void Camera::matrices(float p[16], float m[16]) const {
    const float aspect = float(width) / float(std::max(height, 1));
    const float nearZ = distance * 0.01f, farZ = distance * 100.0f, f = 1.0f / std::tan(kFov / 2);
    std::fill(p, p + 16, 0.0f);
    p[0] = f / aspect;
    p[5] = f;
    p[10] = (farZ + nearZ) / (nearZ - farZ);
    p[11] = -1;
    p[14] = 2 * farZ * nearZ / (nearZ - farZ);
    const Frame fr = frameOf(*this);
    const Vec3 *axes[3] = {&fr.right, &fr.up, &fr.back};
    std::fill(m, m + 16, 0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[col * 4 + row] = (*axes[row])[std::size_t(col)];
        m[12 + row] = -dot(*axes[row], fr.eye);
    }
    m[15] = 1;
}

bool Camera::project(const Vec3 &point, float &x, float &y) const {
    const Frame fr = frameOf(*this);
    const Vec3 d = sub(point, fr.eye);
    const float depth = -dot(d, fr.back);
    if (depth <= distance * 0.01f)
        return false;
    const float f = 1.0f / std::tan(kFov / 2), aspect = float(width) / float(std::max(height, 1));
    const float nx = dot(d, fr.right) * f / aspect / depth, ny = dot(d, fr.up) * f / depth;
    x = (nx + 1) * 0.5f * float(width);
    y = (1 - ny) * 0.5f * float(height);
    return true;
}

void Camera::fit(const Vec3 &lo, const Vec3 &hi) {
    target = scale(add(lo, hi), 0.5f);
    const Vec3 size = sub(hi, lo);
    const float radius = std::max(0.5f * std::sqrt(dot(size, size)), 1e-3f);
    const float aspect = float(width) / float(std::max(height, 1));
    const float half = std::min(kFov / 2, std::atan(std::tan(kFov / 2) * aspect));
    distance = radius / std::sin(half) * 0.8f; // the sphere holds the box loosely
}

void Camera::orbit(float dx, float dy) {
    yaw -= dx * 0.01f;
    pitch = std::clamp(pitch + dy * 0.01f, -1.55f, 1.55f);
}

void Camera::pan(float dx, float dy) {
    const Frame fr = frameOf(*this);
    const float perPixel = 2 * distance * std::tan(kFov / 2) / float(std::max(height, 1));
    target = add(target, add(scale(fr.right, -dx * perPixel), scale(fr.up, dy * perPixel)));
}

void Camera::zoom(float steps) { distance = std::max(distance * std::pow(0.85f, steps), 1e-4f); }

void Batch::vertex(const Vec3 &p, const std::uint8_t colour[4]) {
    xyz.insert(xyz.end(), p.begin(), p.end());
    rgba.insert(rgba.end(), colour, colour + 4);
    uploaded = false;
}

void Scene::clear() {
    lines.clear(), points.clear(), thick.clear();
    empty = true;
}

void Scene::include(const Vec3 &p) {
    for (std::size_t i = 0; i < 3; ++i) {
        lo[i] = empty ? p[i] : std::min(lo[i], p[i]);
        hi[i] = empty ? p[i] : std::max(hi[i], p[i]);
    }
    empty = false;
}

void addBone(Batch &batch, const Vec3 &head, const Vec3 &tail, const std::uint8_t colour[4], bool simple) {
    const Vec3 d = sub(tail, head);
    const float length = std::sqrt(dot(d, d));
    if (length <= 0 || simple) {
        batch.vertex(head, colour), batch.vertex(tail, colour);
        return;
    }
    const Vec3 axis = scale(d, 1 / length);
    const Vec3 other = std::fabs(axis[1]) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 u = scale(normal(cross(axis, other)), 0.1f * length);
    const Vec3 v = scale(normal(cross(axis, u)), 0.1f * length);
    const Vec3 middle = add(head, scale(d, 0.2f));
    const Vec3 ring[4] = {add(middle, u), add(middle, v), sub(middle, u), sub(middle, v)};
    for (int i = 0; i < 4; ++i) {
        batch.vertex(head, colour), batch.vertex(ring[i], colour);
        batch.vertex(ring[i], colour), batch.vertex(tail, colour);
        batch.vertex(ring[i], colour), batch.vertex(ring[(i + 1) % 4], colour);
    }
}

void skelegonColour(const sim::Object &object, std::size_t polygon, std::uint8_t rgba[4]) {
    const std::string *tag = object.tag(polygon, kColourTag);
    if (!tag)
        tag = object.tag(polygon, plainPropertyTagCode(129));
    const int index = tag ? lw::colour_index(*tag) : 13;
    const DisplayColour c = displayColour(index >= 0 && index <= 15 ? index : 13);
    rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = 255;
}

void buildModelerScene(const sim::Object &object, const std::set<int> &foreground,
                       const std::set<int> &background, Scene &scene, std::vector<Pickable> &pickable) {
    scene.clear();
    pickable.clear();
    // Past some thousands, a bone is a few pixels long: its line reads as well as its shape.
    std::size_t bones = 0;
    for (const sim::Polygon &polygon : object.polygons)
        bones += polygon.type == sim::kBone;
    const bool simple = bones > kShapedBones;
    std::vector<char> shown(object.points.size(), 0);

    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const sim::Polygon &polygon = object.polygons[i];
        const bool front = foreground.count(polygon.layer) > 0;
        if ((polygon.flags & sim::kDeleted) || (!front && !background.count(polygon.layer)))
            continue;
        const sim::PointList ids = object.pointsOf(polygon);
        bool valid = ids.size() > 0;
        for (std::uint32_t id : ids)
            valid = valid && id < object.points.size();
        if (!valid)
            continue;
        for (std::uint32_t id : ids) {
            scene.include(object.points[id].position);
            if (front && polygon.type != sim::kBone) // a skelegon's ends are its bone's
                shown[id] = 1;
        }
        if (polygon.type == sim::kBone && ids.size() >= 2) {
            const Vec3 &head = object.points[ids[0]].position, &tail = object.points[ids[1]].position;
            std::uint8_t colour[4];
            if (!front)
                std::copy(kBackground, kBackground + 4, colour);
            else
                skelegonColour(object, i, colour);
            addBone(scene.lines, head, tail, colour, simple);
            if (front)
                pickable.push_back({i, head, tail});
            continue;
        }
        const std::uint8_t *colour = front ? kForeground : kBackground;
        const std::size_t n = ids.size();
        for (std::size_t k = 0; k < (n == 2 ? 1 : n); ++k) {
            scene.lines.vertex(object.points[ids[k]].position, colour);
            scene.lines.vertex(object.points[ids[(k + 1) % n]].position, colour);
        }
    }
    for (std::size_t i = 0; i < object.points.size(); ++i)
        if (shown[i])
            scene.points.vertex(object.points[i].position, kPoint);
    buildModelerSelection(object, pickable, scene);
}

void buildModelerSelection(const sim::Object &object, const std::vector<Pickable> &pickable, Scene &scene) {
    scene.thick.clear();
    const bool simple = pickable.size() > kShapedBones;
    for (const Pickable &p : pickable)
        if (object.polygons[p.index].flags & sim::kSelected)
            addBone(scene.thick, p.head, p.tail, kSelected, simple);
}

long pickNearest(const Camera &camera, const std::vector<Pickable> &pickable, float x, float y,
                 float radius) {
    long best = -1;
    float bestDistance = radius * radius;
    for (std::size_t i = 0; i < pickable.size(); ++i) {
        float ax, ay, bx, by;
        if (!camera.project(pickable[i].head, ax, ay) || !camera.project(pickable[i].tail, bx, by))
            continue;
        const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        const float t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0f, 1.0f) : 0.0f;
        const float ex = ax + t * dx - x, ey = ay + t * dy - y, d2 = ex * ex + ey * ey;
        if (d2 <= bestDistance) {
            bestDistance = d2;
            best = long(i);
        }
    }
    return best;
}

std::vector<std::size_t> pickRectangle(const Camera &camera, const std::vector<Pickable> &pickable, float x1,
                                       float y1, float x2, float y2) {
    const float left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2),
                bottom = std::max(y1, y2);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pickable.size(); ++i) {
        bool inside = true;
        for (const Vec3 *p : {&pickable[i].head, &pickable[i].tail}) {
            float px, py;
            inside = inside && camera.project(*p, px, py) && px >= left && px <= right && py >= top &&
                     py <= bottom;
        }
        if (inside)
            out.push_back(i);
    }
    return out;
}

void keepFreedMemoryBetweenFrames() {
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void drawScene(const Gl &gl, const Camera &camera, const Scene &scene, int x, int y) {
    gl.Viewport(x, y, camera.width, camera.height);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(x, y, camera.width, camera.height);
    gl.ClearColor(0.62f, 0.62f, 0.64f, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Disable(GL_SCISSOR_TEST);
    float projection[16], modelView[16];
    camera.matrices(projection, modelView);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(projection);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(modelView);
    gl.Disable(GL_DEPTH_TEST);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    const struct {
        const Batch *batch;
        GLenum mode;
        float size;
    } passes[] = {{&scene.lines, GL_LINES, 1}, {&scene.points, GL_POINTS, 3}, {&scene.thick, GL_LINES, 2}};
    for (const auto &pass : passes) {
        if (pass.batch->count() == 0)
            continue;
        const Batch &batch = *pass.batch;
        const void *xyz = batch.xyz.data(), *rgba = batch.rgba.data();
        if (gl.GenBuffers) {
            // Copied into the renderer once, not at every frame: a software renderer spends
            // most of a large rig's frame on that copy.
            if (!batch.buffer)
                gl.GenBuffers(1, &batch.buffer);
            gl.BindBuffer(GL_ARRAY_BUFFER, batch.buffer);
            const std::size_t xyzBytes = batch.xyz.size() * sizeof(float);
            if (!batch.uploaded) {
                gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(xyzBytes + batch.rgba.size()), nullptr,
                              GL_STATIC_DRAW);
                gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(xyzBytes), batch.xyz.data());
                gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(xyzBytes), GLsizeiptr(batch.rgba.size()),
                                 batch.rgba.data());
                batch.uploaded = true;
            }
            xyz = nullptr;
            rgba = reinterpret_cast<const void *>(xyzBytes);
        }
        gl.LineWidth(pass.size);
        gl.PointSize(pass.size);
        gl.VertexPointer(3, GL_FLOAT, 0, xyz);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
        gl.DrawArrays(pass.mode, 0, GLsizei(batch.count()));
    }
    if (gl.GenBuffers)
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.LineWidth(1);
    gl.PointSize(1);
}

} // namespace skelhost::window
