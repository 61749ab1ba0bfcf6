#pragma once

#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace engine {

// The built-in meshes, sized like the usual editor primitives: cube 1 x 1 x 1, sphere 1 across,
// cylinder and capsule 1 across and 2 tall, plane 10 x 10 facing up, quad 1 x 1 facing -Z.
class PrimitiveMeshes {
public:
    // nullptr for an unknown name.
    static const Mesh* Find(const std::string& name);
    // The index of a mesh in Names() (stable for the process), or -1.
    static int IndexOf(const std::string& name);
    static const Mesh& At(int index);
    static const std::vector<std::string>& Names();

    static Mesh Cube();
    static Mesh Sphere(int slices = 24, int stacks = 16);
    static Mesh Cylinder(int slices = 24);
    static Mesh Capsule(int slices = 24, int stacks = 16);
    static Mesh Plane();
    static Mesh Quad();
};

}  // namespace engine
