#pragma once

#include "engine/render/GpuMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/ShaderProgram.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class TextureCache;
struct RenderStats;

// Draws the 3D part of a frame for each camera: the sky or clear, then the mesh batches lit by
// the main light, the ambient colour and fog. Needs a current GL context.
class SceneRenderer {
public:
    bool Init(std::string& error);
    void Draw(Camera& camera, TextureCache& textures, RenderStats& stats);

    const RenderQueue& queue() const { return queue_; }
    // The view-projection of the last camera drawn (particles reuse it).
    const glm::mat4& view() const { return view_; }
    const glm::mat4& projection() const { return projection_; }

    // Draws once in one of the states Draw uses (the sky, meshes opaque and blended), so a
    // driver that compiles its code for a state at its first draw does so now. The caller keeps
    // the draw off the screen (an empty scissor).
    static constexpr int kWarmUpSteps = 3;
    void WarmUp(int step, TextureCache& textures);

private:
    void Clear(const Camera& camera, RenderStats& stats);
    void BeginMeshes();
    void SetBlending(bool on);
    void EndMeshes();
    void UploadInstances();

    ShaderProgram meshShader_, skyShader_;
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned emptyVao_ = 0;
    RenderQueue queue_;
    glm::mat4 view_{1.0f}, projection_{1.0f};
};

}  // namespace engine
