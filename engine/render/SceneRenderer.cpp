/*
 * Draws the background and the meshes for one camera. Draw clears, lets the RenderQueue build
 * instances and batches, uploads all instances into one buffer, sets the uniforms shared by the
 * pass, and then issues one instanced call per batch. BeginMeshes and EndMeshes bracket the GL
 * state changes so that later passes start from known settings. WarmUp runs the same shaders and
 * states with minimal data. Init must come first, as it fills the mesh list that batches index.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Light.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

using namespace gl;

namespace {

// A mat4 attribute takes four locations, 3 to 6, which is why iColor sits at 7. Normals use the
// inverse transpose of the model matrix so that they stay perpendicular to the surface under
// uneven scale; they remain in world space, as uToLight does.
const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmissive;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmissive;
out vec3 vViewPosition;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec4 view = uView * world;
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmissive = iEmissive.rgb;
    vViewPosition = view.xyz;
    gl_Position = uProjection * view;
}
)";

// The ambient factor is 1.0 for a normal pointing up, 0.8 sideways and 0.6 down. Emissive is added
// after lighting, so it shows in the dark, but before fog, so distance still hides it. A negative
// uFogMode turns fog off.
const char* kMeshFragment = R"(in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
in vec3 vViewPosition;
uniform sampler2D uTexture;
uniform bool uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 c = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        // Brighter ambient from above than from below.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        c = base.rgb * (ambient + uLightColor * diffuse);
    }
    c += vEmissive;
    if (uFogMode >= 0) {
        // Per fragment: distance does not interpolate linearly across big faces.
        float distance = length(vViewPosition);
        float visible = 1.0;
        if (uFogMode == 0) visible = (uFogParams.z - distance) / max(uFogParams.z - uFogParams.y, 1e-4);
        else if (uFogMode == 1) visible = exp(-uFogParams.x * distance);
        else visible = exp(-pow(uFogParams.x * distance, 2.0));
        c = mix(uFogColor, c, clamp(visible, 0.0, 1.0));
    }
    fragColor = vec4(c, base.a);
}
)";

// Vertex IDs 0, 1, 2 give (-1,-1), (3,-1), (-1,3), one triangle that covers the whole viewport
// without a vertex buffer. vHeight runs from 0 at the bottom edge of the viewport to 1 at the top.
const char* kSkyVertex = R"(out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0);
}
)";

}  // namespace

bool SceneRenderer::Init(std::string& error) {
    if (!meshShader_.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    if (!skyShader_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    // Meshes are created in the order of Names(), so a batch's mesh index also selects the entry
    // here.
    for (const std::string& name : PrimitiveMeshes::Names())
        meshes_.push_back(std::make_unique<GpuMesh>(*PrimitiveMeshes::Find(name)));
    glGenBuffers(1, &instanceBuffer_);
    // A core profile context refuses to draw without a bound vertex array, even when the shader
    // reads no attributes, so the sky uses this empty one.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SceneRenderer::Clear(const Camera& camera, RenderStats& stats) {
    switch (camera.clearFlags) {
        case CameraClear::Sky:
            // Only depth needs clearing, because the sky triangle overwrites the colour. With the
            // depth test off it writes no depth either, so meshes at any distance draw over it.
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            skyShader_.Use();
            skyShader_.Set("uTop", glm::vec3(camera.skyTopColor));
            skyShader_.Set("uBottom", glm::vec3(camera.skyBottomColor));
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            break;
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // The colour stays, so this camera's meshes land on top of what earlier cameras drew.
        case CameraClear::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
}

void SceneRenderer::UploadInstances() {
    const auto& data = queue_.instances();
    const size_t bytes = data.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // An InstanceData is 96 bytes: from a capacity of 960, 11 instances (1056 bytes) raise it to
    // 1920.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Fresh storage each time, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void SceneRenderer::Draw(Camera& camera, TextureCache& textures, RenderStats& stats) {
    const float aspect = camera.aspect();
    // Both matrices are stored before the early return below, because the particle pass reads them
    // even when no mesh is visible.
    view_ = camera.viewMatrix();
    projection_ = camera.projectionMatrix(aspect);
    Clear(camera, stats);

    queue_.Build(view_, projection_, static_cast<uint32_t>(camera.cullingMask));
    stats.culled += static_cast<int>(queue_.culled());
    stats.triangles += static_cast<int>(queue_.triangles());
    stats.instances += static_cast<int>(queue_.instances().size());
    if (queue_.batches().empty()) return;
    UploadInstances();

    const SceneLighting lighting = RenderSettings::Current();
    const Light* light = Light::main();
    meshShader_.Use();
    meshShader_.Set("uView", view_);
    meshShader_.Set("uProjection", projection_);
    meshShader_.Set("uTexture", 0);
    meshShader_.Set("uToLight", light ? -light->direction() : glm::vec3(0.0f, 1.0f, 0.0f));
    meshShader_.Set("uLightColor", light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f));
    meshShader_.Set("uAmbient", glm::vec3(lighting.ambientColor));
    // The shader tests for 0 and 1 and treats higher values as exponential squared, so the order
    // of the FogMode enumerators must not change.
    meshShader_.Set("uFogMode", lighting.fog ? static_cast<int>(lighting.fogMode) : -1);
    meshShader_.Set("uFogColor", glm::vec3(lighting.fogColor));
    meshShader_.Set("uFogParams",
                    glm::vec3(lighting.fogDensity, lighting.fogStartDistance, lighting.fogEndDistance));

    BeginMeshes();
    bool blending = false;
    for (const DrawBatch& b : queue_.batches()) {
        // The queue puts opaque batches first, so this switches at most once per camera. The flag
        // starts false to match the state BeginMeshes sets.
        if (b.transparent != blending) {
            blending = b.transparent;
            SetBlending(blending);
        }
        // View space is mirrored against the world (the camera looks down +Z), so front faces
        // turn clockwise on screen; a mirrored instance flips that once more.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        textures.Get(b.texture).Bind(0);
        meshShader_.Set("uUnlit", b.unlit ? 1 : 0);
        meshes_[static_cast<size_t>(b.mesh)]->DrawInstanced(instanceBuffer_, b.first, b.count);
        ++stats.drawCalls;
        ++stats.meshBatches;
    }
    EndMeshes();
}

void SceneRenderer::BeginMeshes() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetBlending(false);
}

void SceneRenderer::SetBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 drawn over an alpha of 1 gives
        // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces leave depth untouched, so they cannot hide what is drawn after them;
        // that is why the queue sorts them back to front.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void SceneRenderer::EndMeshes() {
    // Without this, a pass that ended with blended batches would leave the mask off, and the next
    // camera's depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Step 0 draws the sky, step 1 an opaque mesh and step 2 a blended one. Uniforms are not set here,
// since the caller's empty scissor discards the pixels.
void SceneRenderer::WarmUp(int step, TextureCache& textures) {
    if (step == 0) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        skyShader_.Use();
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        return;
    }
    // An untextured mesh, opaque then blended.
    const InstanceData one;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The capacity is kept in step with the storage allocated here, so UploadInstances can go on
    // growing from it.
    instanceCapacity_ = std::max(instanceCapacity_, sizeof one);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof one, &one);
    meshShader_.Use();
    textures.white().Bind(0);
    BeginMeshes();
    SetBlending(step == 2);
    meshes_.front()->DrawInstanced(instanceBuffer_, 0, 1);
    EndMeshes();
}

}  // namespace engine
