/*
 * Answers overlap and ray queries on shapes already placed in the world. Two boxes are tested by
 * separating axes; the other pairs compare the squared distance between their cores with the
 * squared radii, which saves square roots. A sphere runs through the segment code as a segment of
 * zero length, so its b must equal its a. The ray helpers expect a unit direction, because they
 * return the ray parameter as the distance.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kEpsilon = 1e-6f;

// Closest points of segments p1-q1 and p2-q2; returns the squared distance.
float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    // A segment of near-zero length counts as a point; these branches keep a and e from being
    // divisors when they are close to zero.
    if (a <= kEpsilon && e <= kEpsilon) {
        return glm::dot(r, r);
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // The closest point on the first line, clamped to its segment. For parallel segments
            // denom is near zero and s has no single answer, so 0 is taken and t follows from it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                // t fell before its segment, so it is pinned to p2 and s is solved again for that
                // point. With p1 (0,0,0), q1 (4,0,0), p2 (1,1,0), q2 (1,3,0), t comes out as -0.5,
                // is set to 0, s becomes 4/16 = 0.25 and the result is 1.
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

// Axes on which the point lies within the box add nothing, so a point inside gives 0. For local
// (3, 1, 0) and half (1, 2, 1), outside is (2, 0, 0) and the result is 4.
float PointBoxDistance2(const glm::vec3& local, const glm::vec3& half) {
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
    return glm::dot(outside, outside);
}

// Squared distance from segment p-q to a box; the distance along a segment is convex, so a
// ternary search finds its minimum.
float SegmentBoxDistance2(const glm::vec3& p, const glm::vec3& q, const WorldShape& box) {
    // In the box's own frame the box is axis-aligned around the origin, and rotating back does not
    // change lengths.
    const glm::quat inv = glm::inverse(box.rotation);
    const glm::vec3 lp = inv * (p - box.a);
    const glm::vec3 lq = inv * (q - box.a);
    const glm::vec3 half = box.half_extents;
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3;
        const float m2 = hi - (hi - lo) / 3;
        // On a tie the upper third is dropped; as the function is convex, a minimum still lies at
        // or below m2.
        if (PointBoxDistance2(glm::mix(lp, lq, m1), half) <=
            PointBoxDistance2(glm::mix(lp, lq, m2), half)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    // The ends are measured too, since the search closes in on an end without landing on it.
    return std::min({PointBoxDistance2(lp, half), PointBoxDistance2(lq, half),
                     PointBoxDistance2(glm::mix(lp, lq, (lo + hi) / 2), half)});
}

// Separating-axis test of two oriented boxes.
bool BoxBoxOverlap(const WorldShape& s, const WorldShape& t) {
    const glm::mat3 ra = glm::mat3_cast(s.rotation);
    const glm::mat3 rb = glm::mat3_cast(t.rotation);
    const glm::vec3 d = t.a - s.a;
    std::array<glm::vec3, 15> axes;
    size_t n = 0;
    // The columns of a rotation matrix are the box's axes in world space, so these are the face
    // normals of both boxes.
    for (int i = 0; i < 3; ++i) {
        axes[n++] = ra[i];
        axes[n++] = rb[i];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 c = glm::cross(ra[i], rb[j]);
            // Nearly parallel edges give a cross product too short to normalize; the face normals
            // already cover that case.
            if (glm::dot(c, c) > kEpsilon) {
                axes[n++] = glm::normalize(c);
            }
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const glm::vec3& axis = axes[k];
        float extent = 0;
        for (int i = 0; i < 3; ++i) {
            extent += s.half_extents[i] * std::abs(glm::dot(ra[i], axis));
            extent += t.half_extents[i] * std::abs(glm::dot(rb[i], axis));
        }
        // A gap along one axis proves the boxes apart. The epsilon counts touching boxes as
        // overlapping despite rounding: half sizes 0.5 and 0.5 at distance 1 still overlap.
        if (std::abs(glm::dot(d, axis)) > extent + kEpsilon) {
            return false;
        }
    }
    return true;
}

// With a unit dir the hit solves t^2 + 2bt + c = 0, and the smaller root is the entry. From
// (-5,0,0) along +x towards a unit sphere at the origin, b = -5, c = 24, disc = 1 and t = 4.
std::optional<RayHit> RaySphere(const glm::vec3& center, float radius, const glm::vec3& o,
                                const glm::vec3& dir, float max_distance) {
    const glm::vec3 m = o - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) {
        return std::nullopt;  // starts inside
    }
    const float b = glm::dot(m, dir);
    const float disc = b * b - c;
    // The origin is outside here, so a positive b means the ray leads away from the sphere, and a
    // negative disc means its line passes by.
    if (b > 0 || disc < 0) {
        return std::nullopt;
    }
    const float t = -b - std::sqrt(disc);
    if (t > max_distance) {
        return std::nullopt;
    }
    RayHit hit;
    hit.distance = t;
    hit.point = o + dir * t;
    hit.normal = glm::normalize(hit.point - center);
    return hit;
}

// Takes the nearest hit among the two end spheres and the cylinder side between them.
std::optional<RayHit> RayCapsule(const WorldShape& s, const glm::vec3& o, const glm::vec3& dir,
                                 float max_distance) {
    const glm::vec3 axis = s.b - s.a;
    const float len2 = glm::dot(axis, axis);
    if (len2 <= kEpsilon) {
        return RaySphere(s.a, s.radius, o, dir, max_distance);
    }
    // Must come before the part tests: from inside the cylinder a ray could otherwise hit the
    // inner half of an end sphere, which is not part of the surface.
    if (SegmentSegmentDistance2(o, o, s.a, s.b) <= s.radius * s.radius) {
        return std::nullopt;  // starts inside
    }
    std::optional<RayHit> best;
    auto keep = [&](std::optional<RayHit> h) {
        if (h && (!best || h->distance < best->distance)) {
            best = h;
        }
    };
    keep(RaySphere(s.a, s.radius, o, dir, max_distance));
    keep(RaySphere(s.b, s.radius, o, dir, max_distance));
    // The cylinder between the caps: solve |(o + t dir - a) x axis|^2 = r^2 |axis|^2.
    const glm::vec3 m = o - s.a;
    // Removing the parts along the axis leaves a circle problem in the plane across it.
    const glm::vec3 dp = dir - axis * (glm::dot(dir, axis) / len2);
    const glm::vec3 mp = m - axis * (glm::dot(m, axis) / len2);
    const float qa = glm::dot(dp, dp);
    const float qb = 2 * glm::dot(dp, mp);
    const float qc = glm::dot(mp, mp) - s.radius * s.radius;
    const float disc = qb * qb - 4 * qa * qc;
    // qa is near zero when the ray runs along the axis; then the end spheres alone decide.
    if (qa > kEpsilon && disc >= 0) {
        const float t = (-qb - std::sqrt(disc)) / (2 * qa);
        const glm::vec3 p = o + dir * t;
        // The position along the axis, 0 at a and 1 at b. Beyond that range the hit is on the
        // endless cylinder, not on the capsule's side.
        const float along = glm::dot(p - s.a, axis) / len2;
        if (t >= 0 && t <= max_distance && along >= 0 && along <= 1) {
            RayHit hit;
            hit.distance = t;
            hit.point = p;
            hit.normal = glm::normalize(p - (s.a + axis * along));
            keep(hit);
        }
    }
    return best;
}

// Slab test in the box's frame: the ray is inside between its latest entry and its earliest exit
// over the three pairs of faces.
std::optional<RayHit> RayBox(const WorldShape& s, const glm::vec3& o, const glm::vec3& dir,
                             float max_distance) {
    const glm::quat inv = glm::inverse(s.rotation);
    const glm::vec3 lo = inv * (o - s.a);
    const glm::vec3 ld = inv * dir;
    if (glm::all(glm::lessThan(glm::abs(lo), s.half_extents))) {
        return std::nullopt;  // starts inside
    }
    float t_enter = -std::numeric_limits<float>::infinity();
    float t_exit = std::numeric_limits<float>::infinity();
    int enter_axis = -1;
    float enter_sign = 0;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so it either stays between them or misses,
        // and dividing by ld[i] is avoided.
        if (std::abs(ld[i]) < kEpsilon) {
            if (std::abs(lo[i]) > s.half_extents[i]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (-s.half_extents[i] - lo[i]) / ld[i];
        float t2 = (s.half_extents[i] - lo[i]) / ld[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        // The last face entered is the one hit, and its normal points against the travel. For lo
        // (-3,-2,0), ld (0.8,0.6,0) and half sizes 1, x enters at 2.5 and y at about 1.67, so the
        // hit is on the -x face.
        if (t1 > t_enter) {
            t_enter = t1;
            enter_axis = i;
            enter_sign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        t_exit = std::min(t_exit, t2);
        if (t_enter > t_exit) {
            return std::nullopt;
        }
    }
    if (enter_axis < 0 || t_enter < 0 || t_enter > max_distance) {
        return std::nullopt;
    }
    glm::vec3 local_normal(0.0f);
    local_normal[enter_axis] = enter_sign;
    RayHit hit;
    hit.distance = t_enter;
    hit.point = o + dir * t_enter;
    hit.normal = s.rotation * local_normal;
    return hit;
}

}  // namespace

WorldShape WorldShape::Translated(const glm::vec3& offset) const {
    WorldShape moved = *this;
    moved.a += offset;
    moved.b += offset;
    return moved;
}

float WorldShape::Thickness() const {
    if (kind == Kind::Box) {
        return 2 * std::min({half_extents.x, half_extents.y, half_extents.z});
    }
    return 2 * radius;
}

void WorldShape::Bounds(glm::vec3& low, glm::vec3& high) const {
    if (kind == Kind::Box) {
        const glm::mat3 r = glm::mat3_cast(rotation);
        glm::vec3 reach(0.0f);
        // Sums how far the turned box axes reach along the world axes: half sizes 1 turned 45
        // degrees about z reach about 1.41 in x and y.
        for (int i = 0; i < 3; ++i) {
            reach += glm::abs(r[i]) * half_extents[i];
        }
        low = a - reach;
        high = a + reach;
        return;
    }
    low = glm::min(a, b) - glm::vec3(radius);
    high = glm::max(a, b) + glm::vec3(radius);
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
    using K = WorldShape::Kind;
    if (s.kind == K::Box && t.kind == K::Box) {
        return BoxBoxOverlap(s, t);
    }
    if (s.kind == K::Box || t.kind == K::Box) {
        const WorldShape& box = s.kind == K::Box ? s : t;
        const WorldShape& round = s.kind == K::Box ? t : s;
        return SegmentBoxDistance2(round.a, round.b, box) <= round.radius * round.radius;
    }
    const float reach = s.radius + t.radius;
    return SegmentSegmentDistance2(s.a, s.b, t.a, t.b) <= reach * reach;
}

std::optional<RayHit> RayCast(const WorldShape& shape, const glm::vec3& origin,
                              const glm::vec3& direction, float max_distance) {
    switch (shape.kind) {
        case WorldShape::Kind::Sphere:
            return RaySphere(shape.a, shape.radius, origin, direction, max_distance);
        case WorldShape::Kind::Capsule:
            return RayCapsule(shape, origin, direction, max_distance);
        case WorldShape::Kind::Box:
            return RayBox(shape, origin, direction, max_distance);
    }
    return std::nullopt;
}

}  // namespace engine::physics
