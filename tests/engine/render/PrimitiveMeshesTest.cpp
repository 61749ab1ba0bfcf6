/*
 * Checks the built-in meshes: their size, normals, uv range and winding, and how they are looked
 * up. One parameterised test walks the vertices and then the triangles of each named mesh, and the
 * plain tests cover the facing of the flat ones and the agreement between names, indices and mesh
 * objects. Nothing here needs the engine fixture.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace {

using engine::Mesh;
using engine::PrimitiveMeshes;

struct MeshCase {
    const char* name;
    glm::vec3 boundsMin, boundsMax;
    bool closed;  // every normal points away from the centre
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, SizeNormalsAndWinding) {
    const MeshCase& c = GetParam();
    const Mesh* m = PrimitiveMeshes::Find(c.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, c.name);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m->boundsMin, c.boundsMin, 1e-4f))) << c.name;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m->boundsMax, c.boundsMax, 1e-4f))) << c.name;
    ASSERT_EQ(m->indices.size() % 3, 0u);
    ASSERT_GT(m->triangleCount(), 0u);

    for (const auto& v : m->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Works for the closed shapes since they are centred on the origin. On the plane and the
        // quad the positions lie at right angles to the normal, so the product would be 0.
        if (c.closed) {
            EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << c.name << " normal points inwards";
        }
        EXPECT_TRUE(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f);
    }
    // Front faces turn counter-clockwise around their outward normal, with no slivers.
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        ASSERT_LT(m->indices[i + 2], m->vertices.size());
        const auto& a = m->vertices[m->indices[i]];
        const auto& b = m->vertices[m->indices[i + 1]];
        const auto& cc = m->vertices[m->indices[i + 2]];
        // The cross product is twice the triangle's area long, so zero length means a collapsed
        // triangle. Its direction depends on the order of the corners.
        const glm::vec3 face = glm::cross(b.position - a.position, cc.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f);
        // The sum of the corner normals stands for the outward side; swapping two indices would
        // turn the product negative.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + cc.normal), 0.0f) << c.name << " triangle " << i / 3;
    }
}

// Cylinder and capsule are 2 high and 1 wide, and the plane is 10 by 10, unlike the unit-sized
// others.
INSTANTIATE_TEST_SUITE_P(
    Builtins, PrimitiveMeshTest,
    ::testing::Values(MeshCase{"cube", glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"sphere", glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      MeshCase{"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      MeshCase{"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
                      MeshCase{"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveMeshes, FacingOfTheFlatMeshes) {
    EXPECT_EQ(PrimitiveMeshes::Find("plane")->vertices[0].normal, glm::vec3(0, 1, 0));
    // A quad faces a camera that looks along +Z at it.
    EXPECT_EQ(PrimitiveMeshes::Find("quad")->vertices[0].normal, glm::vec3(0, 0, -1));
}

TEST(PrimitiveMeshes, LookupIgnoresCaseAndRejectsUnknownNames) {
    // Pointers are compared: both spellings give the same mesh object.
    EXPECT_EQ(PrimitiveMeshes::Find("Cube"), PrimitiveMeshes::Find("cube"));
    EXPECT_EQ(PrimitiveMeshes::IndexOf("SPHERE"), PrimitiveMeshes::IndexOf("sphere"));
    EXPECT_EQ(PrimitiveMeshes::Find("teapot"), nullptr);
    EXPECT_EQ(PrimitiveMeshes::IndexOf(""), -1);
    // Names() and At() must keep the same order, as an index found by name is used to fetch the
    // mesh.
    for (size_t i = 0; i < PrimitiveMeshes::Names().size(); ++i)
        EXPECT_EQ(&PrimitiveMeshes::At(static_cast<int>(i)), PrimitiveMeshes::Find(PrimitiveMeshes::Names()[i]));
}

}  // namespace
