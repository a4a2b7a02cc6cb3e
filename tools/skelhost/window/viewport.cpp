/*
 * Builds the line and point batches of an object's polygons, draws them through a camera with
 * OpenGL, and finds the bones under a mouse position or rectangle. The scene builder fills the
 * batches together with a list of pickable bones, whose indexes refer to the object's polygon
 * array, so both have to be rebuilt when that array changes. Small rigs go to the renderer as
 * vertex arrays, while the lines of large ones are rasterised on the CPU into a cached picture. A
 * batch's `uploaded` flag links the two halves: adding a vertex drops it, and drawing sets it
 * again. Drawing and picking take their axes from the same frame function, so they agree on where
 * a point appears.
 */
#include "tools/skelhost/window/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
// A zero vector comes back as zero instead of dividing by its length.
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

// `back` runs from the target to the eye. With yaw and pitch 0 it is (0, 0, 1), which gives right
// (1, 0, 0) and up (0, 1, 0). Straight above or below, the cross product with +Y vanishes and
// there is no right axis; the clamp in `orbit` keeps the pitch short of that.
Frame frameOf(const Camera &c) {
    const Vec3 back{std::cos(c.pitch) * std::sin(c.yaw), std::sin(c.pitch),
                    std::cos(c.pitch) * std::cos(c.yaw)};
    const Vec3 right = normal(cross({0, 1, 0}, back));
    return {add(c.target, scale(back, c.distance)), right, cross(back, right), back};
}

} // namespace

void Camera::matrices(float p[16], float m[16]) const {
    const float aspect = float(width) / float(std::max(height, 1));
    // Both planes scale with the distance, so the target stays between them at any zoom. Projector
    // repeats the 0.01 factor, and the two must change together for picking to match what is
    // drawn.
    const float nearZ = distance * 0.01f, farZ = distance * 100.0f, f = 1.0f / std::tan(kFov / 2);
    std::fill(p, p + 16, 0.0f);
    p[0] = f / aspect;
    p[5] = f;
    p[10] = (farZ + nearZ) / (nearZ - farZ);
    // Makes the clip w the depth in front of the eye. With the two z terms around it, a point on
    // the near plane gets z = -w and one on the far plane z = w, the limits `clipDepth` cuts at.
    p[11] = -1;
    p[14] = 2 * farZ * nearZ / (nearZ - farZ);
    const Frame fr = frameOf(*this);
    const Vec3 *axes[3] = {&fr.right, &fr.up, &fr.back};
    std::fill(m, m + 16, 0.0f);
    // The rotation's rows are the eye's axes, and the last column is the eye's position measured
    // along them and negated, which brings the eye to the origin.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[col * 4 + row] = (*axes[row])[std::size_t(col)];
        m[12 + row] = -dot(*axes[row], fr.eye);
    }
    m[15] = 1;
}

namespace {

// The camera's projection to view pixels, its frame worked out once for many points.
struct Projector {
    Frame fr;
    float nearest, f, aspect, width, height;
    explicit Projector(const Camera &c)
        : fr(frameOf(c)), nearest(c.distance * 0.01f), f(1.0f / std::tan(kFov / 2)),
          aspect(float(c.width) / float(std::max(c.height, 1))), width(float(c.width)),
          height(float(c.height)) {}
    bool operator()(const Vec3 &point, float &x, float &y) const {
        const Vec3 d = sub(point, fr.eye);
        const float depth = -dot(d, fr.back);
        // Also keeps the divisions below away from zero and negative depths. The far plane is not
        // tested here.
        if (depth <= nearest)
            return false;
        const float nx = dot(d, fr.right) * f / aspect / depth, ny = dot(d, fr.up) * f / depth;
        x = (nx + 1) * 0.5f * width;
        // The vertical axis is flipped, as view pixels count down from the top: ny = 1 gives row
        // 0.
        y = (1 - ny) * 0.5f * height;
        return true;
    }
};

} // namespace

// Works out the frame anew at each call; a loop over many points should hold one Projector, as the
// picking functions do.
bool Camera::project(const Vec3 &point, float &x, float &y) const { return Projector(*this)(point, x, y); }

// Moves the target and the distance but leaves yaw and pitch, so the viewing direction survives.
// The view's width and height must be set beforehand, as the aspect enters the result.
void Camera::fit(const Vec3 &lo, const Vec3 &hi) {
    target = scale(add(lo, hi), 0.5f);
    const Vec3 size = sub(hi, lo);
    // Half the box's diagonal, with a floor so that a box of a single point still gives a usable
    // distance.
    const float radius = std::max(0.5f * std::sqrt(dot(size, size)), 1e-3f);
    const float aspect = float(width) / float(std::max(height, 1));
    // The narrower of the vertical and horizontal half angles, so that a view taller than it is
    // wide still fits the box across.
    const float half = std::min(kFov / 2, std::atan(std::tan(kFov / 2) * aspect));
    // A radius of 1 in a wide view gives 1 / sin(0.35) * 0.8, about 2.33.
    distance = radius / std::sin(half) * 0.8f; // the sphere holds the box loosely
}

void Camera::orbit(float dx, float dy) {
    yaw -= dx * 0.01f;
    // Just short of a quarter turn (about 1.571), where the eye's frame would lose its right axis.
    // A drag of 100 pixels turns by one radian.
    pitch = std::clamp(pitch + dy * 0.01f, -1.55f, 1.55f);
}

void Camera::pan(float dx, float dy) {
    const Frame fr = frameOf(*this);
    // The world size of one pixel on the plane through the target: the height visible there over
    // the view's height. At distance 5 and 600 pixels it is about 0.0061.
    const float perPixel = 2 * distance * std::tan(kFov / 2) / float(std::max(height, 1));
    // The target moves against the drag, so the scene follows the mouse. The signs differ because
    // dy counts downward while the up axis points upward.
    target = add(target, add(scale(fr.right, -dx * perPixel), scale(fr.up, dy * perPixel)));
}

// Each step multiplies the distance by 0.85, so two steps take 5 to about 3.61. The floor keeps it
// positive: the near plane and the ratio in `zoomAt` depend on that.
void Camera::zoom(float steps) { distance = std::max(distance * std::pow(0.85f, steps), 1e-4f); }

void Camera::zoomAt(float steps, float x, float y) {
    // The point under the view pixel on the plane through the target stays under it.
    const Frame fr = frameOf(*this);
    const float perPixel = 2 * distance * std::tan(kFov / 2) / float(std::max(height, 1));
    const float dx = x - float(width) / 2, dy = y - float(height) / 2;
    const Vec3 under = add(target, add(scale(fr.right, dx * perPixel), scale(fr.up, -dy * perPixel)));
    // Saved because `zoom` overwrites the distance. The ratio below uses the distance actually
    // reached, so it holds at the floor of `zoom` too.
    const float before = distance;
    zoom(steps);
    // The offset from the target to the point shrinks in the same ratio as a pixel's world size,
    // so it spans as many pixels as before. When the distance halves, the target moves halfway to
    // the point.
    target = add(under, scale(sub(target, under), distance / before));
}

void Batch::vertex(const Vec3 &p, const std::uint8_t colour[4]) {
    // Positions and colours must grow together, three floats and four bytes a vertex, since
    // `count` looks at the positions alone.
    xyz.insert(xyz.end(), p.begin(), p.end());
    rgba.insert(rgba.end(), colour, colour + 4);
    uploaded = false;
}

void Scene::clear() {
    // Clearing a batch keeps its buffer object's name, so the next upload reuses it. The bounds
    // keep their old values and mean nothing until the next `include`.
    lines.clear(), points.clear(), thick.clear(), bones.clear(), selectedBones.clear();
    empty = true;
}

void Scene::include(const Vec3 &p) {
    for (std::size_t i = 0; i < 3; ++i) {
        // The first point after a clear replaces the old bounds instead of widening them.
        lo[i] = empty ? p[i] : std::min(lo[i], p[i]);
        hi[i] = empty ? p[i] : std::max(hi[i], p[i]);
    }
    empty = false;
}

void addBone(Batch &batch, const Vec3 &head, const Vec3 &tail, const std::uint8_t colour[4], bool simple) {
    const Vec3 d = sub(tail, head);
    const float length = std::sqrt(dot(d, d));
    // A bone of no length has no direction to build a shape around, so it takes the line's path
    // and still adds its two vertices.
    if (length <= 0 || simple) {
        batch.vertex(head, colour), batch.vertex(tail, colour);
        return;
    }
    const Vec3 axis = scale(d, 1 / length);
    // Any axis not nearly parallel to the bone will do; a parallel one would make the cross
    // product vanish and flatten the ring.
    const Vec3 other = std::fabs(axis[1]) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 u = scale(normal(cross(axis, other)), 0.1f * length);
    const Vec3 v = scale(normal(cross(axis, u)), 0.1f * length);
    // The ring sits a fifth of the way along and a tenth of the length out from the axis: a bone
    // 10 long is widest 2 from its head, with corners 1 from its axis.
    const Vec3 middle = add(head, scale(d, 0.2f));
    const Vec3 ring[4] = {add(middle, u), add(middle, v), sub(middle, u), sub(middle, v)};
    // Each corner adds three lines: from the head, to the tail and to the next corner. That makes
    // 12 lines, or 24 vertices, a bone.
    for (int i = 0; i < 4; ++i) {
        batch.vertex(head, colour), batch.vertex(ring[i], colour);
        batch.vertex(ring[i], colour), batch.vertex(tail, colour);
        batch.vertex(ring[i], colour), batch.vertex(ring[(i + 1) % 4], colour);
    }
}

void skelegonColour(const sim::Object &object, std::size_t polygon, std::uint8_t rgba[4]) {
    const std::string *tag = object.tag(polygon, kColourTag);
    if (!tag)
        tag = object.tag(polygon, plainPropertyTagCode(prop::BoneColor));
    const int index = tag ? lw::colour_index(*tag) : 13;
    // A missing tag, an unknown name and an index outside 0 to 15 all end at entry 13.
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
    // One flag per point, so that a point shared by several polygons is drawn once.
    std::vector<char> shown(object.points.size(), 0);

    for (std::size_t i = 0; i < object.polygons.size(); ++i) {
        const sim::Polygon &polygon = object.polygons[i];
        const bool front = foreground.count(polygon.layer) > 0;
        // Deleted polygons still sit in the array and are passed over here. A layer in both sets
        // counts as foreground.
        if ((polygon.flags & sim::kDeleted) || (!front && !background.count(polygon.layer)))
            continue;
        const sim::PointList ids = object.pointsOf(polygon);
        // One id out of range drops the whole polygon, before its points can reach the bounds or
        // the batches.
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
            addBone(simple ? scene.bones : scene.lines, head, tail, colour, simple);
            // Keeps the polygon's index in the object, not its position in this list; the
            // highlight reads the selection flags through it.
            if (front)
                pickable.push_back({i, head, tail});
            continue;
        }
        const std::uint8_t *colour = front ? kForeground : kBackground;
        const std::size_t n = ids.size();
        // A polygon of two points is one line; closing it like the others would draw the same line
        // back again. A triangle gives 0-1, 1-2 and 2-0.
        for (std::size_t k = 0; k < (n == 2 ? 1 : n); ++k) {
            scene.lines.vertex(object.points[ids[k]].position, colour);
            scene.lines.vertex(object.points[ids[(k + 1) % n]].position, colour);
        }
    }
    for (std::size_t i = 0; i < object.points.size(); ++i)
        if (shown[i])
            scene.points.vertex(object.points[i].position, kPoint);
    // Has to come last, as it walks the pickables gathered above.
    buildModelerSelection(object, pickable, scene);
}

void buildModelerSelection(const sim::Object &object, const std::vector<Pickable> &pickable, Scene &scene) {
    // Touches the two highlight batches alone, so the picture of a large rig's bones stays valid
    // through a change of selection. The pickables must come from this same object, as their
    // indexes are used unchecked.
    scene.thick.clear(), scene.selectedBones.clear();
    const bool simple = pickable.size() > kShapedBones;
    for (const Pickable &p : pickable)
        if (object.polygons[p.index].flags & sim::kSelected)
            addBone(simple ? scene.selectedBones : scene.thick, p.head, p.tail, kSelected, simple);
}

long pickNearest(const Camera &camera, const std::vector<Pickable> &pickable, float x, float y,
                 float radius) {
    const Projector project(camera);
    long best = -1;
    // Compared as squares, which saves a root per bone. Starting from the radius itself lets a
    // bone at exactly that distance count, and on a tie the later one wins.
    float bestDistance = radius * radius;
    for (std::size_t i = 0; i < pickable.size(); ++i) {
        float ax, ay, bx, by;
        // A bone with either end at or behind the near plane cannot be picked.
        if (!project(pickable[i].head, ax, ay) || !project(pickable[i].tail, bx, by))
            continue;
        const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        // Where along the bone the nearest point lies, held between its ends. From (0, 0) to (10,
        // 0) with the mouse at (4, 3), t is 0.4 and d2 is 9. A bone seen end on has no length in
        // the view and is measured from its head.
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
    // The corners may come in any order, so a drag can go in any direction.
    const float left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2),
                bottom = std::max(y1, y2);
    const Projector project(camera);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pickable.size(); ++i) {
        bool inside = true;
        for (const Vec3 *p : {&pickable[i].head, &pickable[i].tail}) {
            float px, py;
            // `px` and `py` are set only when `project` succeeds, so it has to stand before the
            // comparisons.
            inside = inside && project(*p, px, py) && px >= left && px <= right && py >= top && py <= bottom;
        }
        if (inside)
            out.push_back(i);
    }
    // These are positions in `pickable`, not polygon indexes.
    return out;
}

namespace {

// A point in the renderer's clip coordinates.
struct Clip {
    float x, y, z, w;
};

Clip clipOf(const float t[16], const float *p) {
    return {t[0] * p[0] + t[4] * p[1] + t[8] * p[2] + t[12], t[1] * p[0] + t[5] * p[1] + t[9] * p[2] + t[13],
            t[2] * p[0] + t[6] * p[1] + t[10] * p[2] + t[14],
            t[3] * p[0] + t[7] * p[1] + t[11] * p[2] + t[15]};
}

Clip lerp(const Clip &a, const Clip &b, float s) {
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s, a.w + (b.w - a.w) * s};
}

// Cuts the line to the part between the near and far planes, as the renderer does; false when
// nothing is left.
bool clipDepth(Clip &a, Clip &b) {
    // The part kept, as fractions of the way from `a` to `b`; each plane can only narrow it.
    float from = 0, to = 1;
    for (float sign : {1.0f, -1.0f}) { // near: z + w >= 0; far: w - z >= 0
        const float da = a.w + sign * a.z, db = b.w + sign * b.z;
        if (da < 0 && db < 0)
            return false;
        // The distances to a plane change evenly along the line, so da = -1 and db = 3 meet it at
        // 0.25.
        if (da < 0)
            from = std::max(from, da / (da - db));
        else if (db < 0)
            to = std::min(to, da / (da - db));
    }
    if (from > to)
        return false;
    // `a` may be overwritten before `b` is worked out, and both fractions refer to the uncut line.
    const Clip start = a;
    if (from > 0)
        a = lerp(start, b, from);
    if (to < 1)
        b = lerp(start, b, to);
    // The caller divides by w.
    return a.w > 0 && b.w > 0;
}

// The caller must have checked that the pixel lies inside the picture.
void mark(LinePicture &picture, int x, int y, std::uint32_t colour) {
    picture.rgba[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] = colour;
    picture.left = std::min(picture.left, x), picture.right = std::max(picture.right, x + 1);
    picture.bottom = std::min(picture.bottom, y), picture.top = std::max(picture.top, y + 1);
}

// The pixels of a line by the renderer's rule: along its major axis (0 x, 1 y), every pixel
// centre from the start (included) to the end (excluded), and across it the `thickness` pixels
// whose centres are nearest the line there. `a` and `b` are window coordinates.
template <int along>
bool plotMajor(LinePicture &picture, const float a[2], const float b[2], int thickness,
               std::uint32_t colour) {
    constexpr int across = 1 - along;
    const int size[2] = {picture.width, picture.height};
    // `d` must not be 0. The caller picks the longer axis and rules out a line of no length.
    const float d = b[along] - a[along], slope = (b[across] - a[across]) / d;
    // The first and last pixel centres c + 0.5 in [a, b) when going up, in (b, a] going down.
    float first, last;
    if (d > 0)
        first = std::ceil(a[along] - 0.5f), last = std::ceil(b[along] - 0.5f) - 1;
    else
        first = std::floor(b[along] - 0.5f) + 1, last = std::floor(a[along] - 0.5f);
    // Clamped while still floats, since converting a value beyond int's range is undefined. Going
    // up from 1.2 to 4.7 gives pixels 1 to 4; ending at 4.5 instead gives 1 to 3, as the end is
    // excluded.
    first = std::clamp(first, 0.0f, float(size[along])), last = std::min(last, float(size[along] - 1));
    // Written as a negation so that a NaN is turned away too.
    if (!(first <= last))
        return false;
    const int c0 = int(first), c1 = int(last);
    // The line's height at the first pixel centre, lowered so that the `thickness` pixels straddle
    // it. A line at 5.3 and 2 pixels thick starts at 4.8 and covers pixels 4 and 5.
    const float base = a[across] + slope * (first + 0.5f - a[along]) - float(thickness - 1) * 0.5f,
                limit = float(size[across]);
    const std::size_t width = std::size_t(picture.width);
    std::uint32_t *pixels = picture.rgba.data();
    int lo = size[across], hi = -1, low = size[along], high = -1;
    for (int c = c0; c <= c1; ++c) {
        // Worked out from the base each time, so rounding errors don't add up along a long line.
        const float start = base + slope * float(c - c0);
        for (int k = 0; k < thickness; ++k) {
            const float other = start + float(k);
            // Tested before the conversion, which would turn -0.3 into pixel 0.
            if (!(other >= 0 && other < limit))
                continue;
            const int o = int(other); // the floor, as it is not negative
            pixels[along == 0 ? std::size_t(o) * width + std::size_t(c)
                              : std::size_t(c) * width + std::size_t(o)] = colour;
            lo = std::min(lo, o), hi = std::max(hi, o), low = std::min(low, c), high = c;
        }
    }
    // The line ran beside the picture for its whole length, so the box must stay as it was.
    if (high < 0)
        return false;
    int *box[2][2] = {{&picture.left, &picture.right}, {&picture.bottom, &picture.top}};
    *box[along][0] = std::min(*box[along][0], low), *box[along][1] = std::max(*box[along][1], high + 1);
    *box[across][0] = std::min(*box[across][0], lo), *box[across][1] = std::max(*box[across][1], hi + 1);
    return true;
}

} // namespace

void drawLines(const Batch &batch, const float transform[16], int width, int height, int thickness,
               LinePicture &picture) {
    width = std::max(width, 1), height = std::max(height, 1);
    // Relies on the box covering each pixel written; a write that doesn't grow it would leave that
    // pixel behind in later drawings.
    if (width == picture.width && height == picture.height) {
        // Only what the last drawing marked is cleared: most of a view is empty.
        for (int y = picture.bottom; y < picture.top; ++y)
            std::fill_n(picture.rgba.begin() + std::ptrdiff_t(y) * width + picture.left,
                        picture.right - picture.left, 0u);
    } else {
        picture.width = width, picture.height = height;
        picture.rgba.assign(std::size_t(width) * std::size_t(height), 0);
    }
    std::copy(transform, transform + 16, picture.transform);
    // An inverted box stands for an empty one: the first pixel sets all four sides, and if none
    // comes, the next clearing loop does nothing.
    picture.left = width, picture.bottom = height, picture.right = 0, picture.top = 0;
    const float w = float(width), h = float(height);
    for (std::size_t v = 0; v + 1 < batch.count(); v += 2) {
        Clip a = clipOf(transform, &batch.xyz[v * 3]), b = clipOf(transform, &batch.xyz[v * 3 + 3]);
        if (!clipDepth(a, b))
            continue;
        // The first vertex colours the whole line.
        const std::uint8_t *c = &batch.rgba[v * 4];
        const std::uint8_t bytes[4] = {c[0], c[1], c[2], 255}; // opaque: 0 stays "nothing"
        std::uint32_t colour;
        // Copied as bytes, so the order in memory stays red, green, blue, alpha on any machine, as
        // the pixels are later handed over as bytes.
        std::memcpy(&colour, bytes, 4);
        // Window coordinates count up from the bottom here, unlike the view pixels used for
        // picking.
        const float from[2] = {(a.x / a.w + 1) * 0.5f * w, (a.y / a.w + 1) * 0.5f * h};
        const float to[2] = {(b.x / b.w + 1) * 0.5f * w, (b.y / b.w + 1) * 0.5f * h};
        // An infinity or a NaN in any of the four carries through the sum, so one test covers them
        // all.
        if (!std::isfinite(from[0] + from[1] + to[0] + to[1]))
            continue;
        const float dx = to[0] - from[0], dy = to[1] - from[1];
        bool drawn = false;
        if (std::fabs(dx) >= std::fabs(dy))
            drawn = dx != 0 && plotMajor<0>(picture, from, to, thickness, colour);
        else
            drawn = plotMajor<1>(picture, from, to, thickness, colour);
        // `from` is the head after the depth cut. The bounds test is what makes the unchecked
        // write in `mark` valid.
        if (!drawn && from[0] >= 0 && from[0] < w && from[1] >= 0 && from[1] < h)
            mark(picture, int(from[0]), int(from[1]), colour);
    }
}

void keepFreedMemoryBetweenFrames() {
#ifdef M_TRIM_THRESHOLD
    // Sets the amount of free memory at the top of the heap beyond which glibc gives it back to
    // the system to 256 MiB. Where the macro isn't defined, the function does nothing.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

namespace {

// The batch's picture over what is drawn so far, drawn anew when the batch changed or the camera
// moved.
void drawPicture(const Gl &gl, const Camera &camera, const Batch &batch, int thickness, LinePicture &picture,
                 const float projection[16], const float modelView[16], int x, int y) {
    float transform[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            // Column-major, so this is projection times model-view and a point meets the
            // model-view first.
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelView[col * 4 + k];
            transform[col * 4 + row] = sum;
        }
    // An exact comparison is enough: a camera that hasn't changed yields the same numbers again.
    if (!batch.uploaded || picture.width != camera.width || picture.height != camera.height ||
        !std::equal(transform, transform + 16, picture.transform)) {
        drawLines(batch, transform, camera.width, camera.height, thickness, picture);
        batch.uploaded = true;
    }
    if (picture.right > picture.left && picture.top > picture.bottom) {
        gl.Viewport(x, y, camera.width, camera.height);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // One unit per pixel, so the raster position below can be given in the picture's own
        // pixels.
        gl.Ortho(0, camera.width, 0, camera.height, -1, 1);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The row length and the two skips pick the marked box out of the full picture, so the
        // empty rest isn't sent.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, picture.width);
        gl.PixelStorei(GL_UNPACK_SKIP_PIXELS, picture.left);
        gl.PixelStorei(GL_UNPACK_SKIP_ROWS, picture.bottom);
        gl.PixelZoom(1, 1);
        gl.RasterPos2i(picture.left, picture.bottom);
        gl.Enable(GL_ALPHA_TEST); // the pixels with no line keep what is under them
        gl.AlphaFunc(GL_GREATER, 0);
        gl.DrawPixels(picture.right - picture.left, picture.top - picture.bottom, GL_RGBA, GL_UNSIGNED_BYTE,
                      picture.rgba.data());
        gl.Disable(GL_ALPHA_TEST);
        // Pixel storage settings persist in the context and would skew later transfers.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        gl.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        // Later passes draw vertices and need the camera's matrices back.
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(projection);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadMatrixf(modelView);
    }
}

} // namespace

void drawScene(const Gl &gl, const Camera &camera, const Scene &scene, int x, int y) {
    gl.Viewport(x, y, camera.width, camera.height);
    // A clear ignores the viewport, so the scissor confines it to this view's part of the window.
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
    // Without a depth test, the order of the passes decides what lies on top, which is why the
    // highlights come after the bones.
    gl.Disable(GL_DEPTH_TEST);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    const struct {
        const Batch *batch;
        GLenum mode;
        float size;
        LinePicture *picture; // drawn by the view, else by the renderer
    } passes[] = {{&scene.lines, GL_LINES, 1, nullptr},
                  {&scene.bones, GL_LINES, 1, &scene.bonesPicture},
                  {&scene.points, GL_POINTS, 3, nullptr},
                  {&scene.thick, GL_LINES, 2, nullptr},
                  {&scene.selectedBones, GL_LINES, 2, &scene.selectedPicture}};
    for (const auto &pass : passes) {
        if (pass.batch->count() == 0)
            continue;
        if (pass.picture) {
            drawPicture(gl, camera, *pass.batch, int(pass.size), *pass.picture, projection, modelView, x, y);
            continue;
        }
        const Batch &batch = *pass.batch;
        const void *xyz = batch.xyz.data(), *rgba = batch.rgba.data();
        if (gl.GenBuffers) {
            // Copied into the renderer once, not at every frame: a software renderer spends
            // most of a large rig's frame on that copy.
            if (!batch.buffer)
                gl.GenBuffers(1, &batch.buffer);
            gl.BindBuffer(GL_ARRAY_BUFFER, batch.buffer);
            // One buffer holds the positions and then the colours: 1000 vertices take 12,000 bytes
            // of positions, and the colours start at offset 12,000.
            const std::size_t xyzBytes = batch.xyz.size() * sizeof(float);
            if (!batch.uploaded) {
                // Null data only reserves the room; the two calls below fill it.
                gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(xyzBytes + batch.rgba.size()), nullptr,
                              GL_STATIC_DRAW);
                gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(xyzBytes), batch.xyz.data());
                gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(xyzBytes), GLsizeiptr(batch.rgba.size()),
                                 batch.rgba.data());
                batch.uploaded = true;
            }
            // While a buffer is bound, these pointers are read as offsets into it.
            xyz = nullptr;
            rgba = reinterpret_cast<const void *>(xyzBytes);
        }
        gl.LineWidth(pass.size);
        gl.PointSize(pass.size);
        gl.VertexPointer(3, GL_FLOAT, 0, xyz);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
        gl.DrawArrays(pass.mode, 0, GLsizei(batch.count()));
    }
    // Left bound, the buffer would make later client-memory pointers count as offsets.
    if (gl.GenBuffers)
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.LineWidth(1);
    gl.PointSize(1);
}

} // namespace skelhost::window
