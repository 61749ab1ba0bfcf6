#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// A soft dark disc on the ground under the hero, so a landing can be judged: it lies on the
// first ground below him and shrinks as he rises. On a child of the hero; only drawn runs
// need it, so it does nothing headless.
class BlobShadow : public engine::Component {
public:
    // The layers that take the shadow.
    uint32_t groundLayers = 1280;
    // Heights above the ground: full size at 0, gone at `fadeHeight`.
    float fadeHeight = 9.0f;
    float size = 1.0f;
    float minScale = 0.35f;

    static void Reflect(engine::TypeBuilder<BlobShadow>& t);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::Ref<engine::GameObject> model_;
};

}  // namespace game
