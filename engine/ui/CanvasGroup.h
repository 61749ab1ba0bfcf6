#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tintable.h"

#include <cstdint>

namespace engine {

template <class T> class TypeBuilder;

// Alpha and pointer settings for a subtree. Each setting combines with the enclosing groups
// (alpha multiplies; interactable and blocksRaycasts are false if any group says so) up to a
// group that ignores its parents. A disabled group has no effect.
class CanvasGroup final : public Component, public Fadable {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    float alphaValue = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const override { return alphaValue; }
    void SetAlpha(float a) override { alphaValue = a; }

    CanvasGroup() { ++changes; }
    ~CanvasGroup() override { ++changes; }

    void Awake() override;

    // Bumped whenever a group is made or destroyed (CanvasGroupChain looks again).
    static inline uint64_t changes = 0;

    // What the groups on `obj` and above it give.
    static float EffectiveAlpha(const GameObject& obj);
    static bool EffectiveInteractable(const GameObject& obj);
    static bool EffectiveBlocksRaycasts(const GameObject& obj);
};

}  // namespace engine
