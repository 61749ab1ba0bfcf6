/*
 * Builds six simple meshes in code and serves them by name or index from one shared table. The
 * shape functions generate vertices through AddQuad, Lathe and Cap, which send their triangles
 * through AddTriangle, so winding is settled in one place. Lib() builds the table on first use,
 * and the lookup functions read it. The shape functions can also be called directly for a separate
 * copy, the round ones with another tessellation.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle wound counter-clockwise around its vertices' normals; drops slivers
// (the poles of a sphere).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    // The cross product's length is twice the triangle's area, so the test below compares its
    // square with a tiny limit.
    const glm::vec3& pa = m.vertices[a].position;
    const glm::vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    if (glm::dot(face, face) < 1e-12f) return;
    const glm::vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // The summed vertex normals decide which side is outside, so callers may pass corners in
    // either order. In Quad, u x v points to +Z while the normal is -Z, so b and c are swapped.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// u and v are half edges measured from the centre, so the quad is twice their length each way. Its
// four vertices are not shared, which lets neighbouring cube faces keep flat normals.
void AddQuad(Mesh& m, const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal) {
    const uint32_t a = AddVertex(m, centre - u - v, normal, {0, 0});
    const uint32_t b = AddVertex(m, centre + u - v, normal, {1, 0});
    const uint32_t c = AddVertex(m, centre + u + v, normal, {1, 1});
    const uint32_t d = AddVertex(m, centre - u + v, normal, {0, 1});
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// One circle of the profile. The normal is given apart from the position, which does not fix the
// slope: a cylinder's rim at y = 1 still has a horizontal normal.
struct Ring {
    float radius, y, normalRadius, normalY, v;
};

// A surface of revolution around Y through the rings, top to bottom.
void Lathe(Mesh& m, const std::vector<Ring>& rings, int slices) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    // A ring has one vertex more than it has slices: the last repeats the first position with u =
    // 1 instead of 0, so the texture does not run backwards across the seam.
    const auto stride = static_cast<uint32_t>(slices + 1);
    for (const Ring& r : rings) {
        for (int s = 0; s <= slices; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(slices);
            const float phi = u * glm::two_pi<float>();
            const float cx = std::cos(phi), sz = std::sin(phi);
            const glm::vec3 n = glm::normalize(glm::vec3(r.normalRadius * cx, r.normalY, r.normalRadius * sz));
            AddVertex(m, {r.radius * cx, r.y, r.radius * sz}, n, {u, r.v});
        }
    }
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            // a and b lie on the upper ring, c and d below them. With 24 slices the stride is 25,
            // so the second ring starts at base + 25.
            const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            AddTriangle(m, a, b, d);
            AddTriangle(m, a, d, c);
        }
    }
}

// The rim gets its own vertices instead of sharing Lathe's, since a cap needs a vertical normal
// and disc-shaped texture coordinates. The sign of y picks the side it faces.
void Cap(Mesh& m, float y, float radius, int slices) {
    const glm::vec3 n(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
    const uint32_t centre = AddVertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= slices; ++s) {
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(slices);
        const float cx = std::cos(phi), sz = std::sin(phi);
        AddVertex(m, {radius * cx, y, radius * sz}, n, {0.5f + 0.5f * cx, 0.5f + 0.5f * sz});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) AddTriangle(m, centre, first + s, first + s + 1);
}

// Rings run from the top pole (theta 0) to the bottom one. The unit direction (r, y) doubles as
// the normal. halfGap pulls the halves apart: with 0.5 the poles land at y = 1 and -1.
std::vector<Ring> SphereRings(int stacks, float halfGap) {
    std::vector<Ring> rings;
    const int half = stacks / 2;
    for (int i = 0; i <= stacks; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(stacks);
        const float r = std::sin(theta), y = std::cos(theta);
        const float v = 1.0f - static_cast<float>(i) / static_cast<float>(stacks);
        // A capsule repeats the equator: once at the top of its straight part, once at the bottom.
        if (halfGap > 0.0f && i == half) {
            rings.push_back({0.5f * r, 0.5f * y + halfGap, r, y, v});
            rings.push_back({0.5f * r, 0.5f * y - halfGap, r, y, v});
            continue;
        }
        rings.push_back({0.5f * r, 0.5f * y + (i < half ? halfGap : -halfGap), r, y, v});
    }
    return rings;
}

// Must run after the last vertex is added, because the bounds have to cover them all; RenderQueue
// culls with these bounds.
Mesh Finish(Mesh m, const char* name) {
    m.name = name;
    m.ComputeBounds();
    return m;
}

// names and meshes must list the shapes in the same order, because one index serves both.
struct Library {
    std::vector<std::string> names{"cube", "sphere", "cylinder", "capsule", "plane", "quad"};
    std::vector<Mesh> meshes{PrimitiveMeshes::Cube(),     PrimitiveMeshes::Sphere(), PrimitiveMeshes::Cylinder(),
                             PrimitiveMeshes::Capsule(),  PrimitiveMeshes::Plane(),  PrimitiveMeshes::Quad()};
};

const Library& Lib() {
    static const Library lib;
    return lib;
}

}  // namespace

Mesh PrimitiveMeshes::Cube() {
    Mesh m;
    const std::array<glm::vec3, 3> axes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[a] * sign;
            const glm::vec3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            AddQuad(m, n * 0.5f, u, v, n);
        }
    }
    return Finish(std::move(m), "cube");
}

Mesh PrimitiveMeshes::Sphere(int slices, int stacks) {
    Mesh m;
    Lathe(m, SphereRings(stacks, 0.0f), slices);
    return Finish(std::move(m), "sphere");
}

Mesh PrimitiveMeshes::Cylinder(int slices) {
    Mesh m;
    // Both rings have a purely horizontal normal, so the side shades as a smooth tube with a hard
    // edge against the caps.
    Lathe(m, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}}, slices);
    Cap(m, 1.0f, 0.5f, slices);
    Cap(m, -1.0f, 0.5f, slices);
    return Finish(std::move(m), "cylinder");
}

Mesh PrimitiveMeshes::Capsule(int slices, int stacks) {
    Mesh m;
    // An odd stack count is raised to the next even one so that a ring falls on the equator, where
    // SphereRings splits: 15 becomes 16, and ring 8 has theta = pi / 2.
    Lathe(m, SphereRings(stacks + stacks % 2, 0.5f), slices);
    return Finish(std::move(m), "capsule");
}

Mesh PrimitiveMeshes::Plane() {
    Mesh m;
    AddQuad(m, glm::vec3(0.0f), {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 1.0f, 0.0f});
    return Finish(std::move(m), "plane");
}

Mesh PrimitiveMeshes::Quad() {
    Mesh m;
    AddQuad(m, glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f});
    return Finish(std::move(m), "quad");
}

const Mesh* PrimitiveMeshes::Find(const std::string& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &Lib().meshes[static_cast<size_t>(i)];
}

int PrimitiveMeshes::IndexOf(const std::string& name) {
    const auto& n = Lib().names;
    std::string lower = name;
    // Matching ignores case, so "Cube" finds "cube". The unsigned char parameter matters:
    // std::tolower is undefined for most negative values, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto it = std::find(n.begin(), n.end(), lower);
    return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

// at() throws std::out_of_range for a bad index; a -1 from IndexOf becomes a huge size_t and ends
// the same way.
const Mesh& PrimitiveMeshes::At(int index) { return Lib().meshes.at(static_cast<size_t>(index)); }

const std::vector<std::string>& PrimitiveMeshes::Names() { return Lib().names; }

}  // namespace engine
