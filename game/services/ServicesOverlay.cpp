/*
 * Builds a card from a template, ties its close button to it and keeps a static list of opened
 * cards, newest last. Open adds to that list, Close marks the card, and Topmost later drops marked
 * or vanished entries, so the list is tidied only when it is asked. AddRow and SetText fill a
 * card's labels.
 */
#include "game/services/ServicesOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void ServicesOverlay::Reflect(engine::TypeBuilder<ServicesOverlay>& t) {
    t.Field("closeButtonName", &ServicesOverlay::closeButtonName);
    t.Method("Close", &ServicesOverlay::Close);
}

ServicesOverlay* ServicesOverlay::Open(const std::string& templatePath, std::function<void()> onClosed) {
    engine::GameObject* root = engine::SceneManager::Instance().Instantiate(templatePath);
    if (!root) return nullptr;
    auto* overlay = root->GetComponent<ServicesOverlay>();
    // Each step passes null on, so a missing component, child or button ends in the one error
    // branch below.
    engine::Transform* closeChild = overlay ? root->transform().Find(overlay->closeButtonName) : nullptr;
    auto* button = closeChild ? closeChild->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::Error("{}: no ServicesOverlay with a close button", templatePath);
        // The object already exists by now and would stay in the scene if it were not destroyed
        // here.
        engine::Engine::Get().DestroyImmediate(root);
        return nullptr;
    }
    overlay->onClosed_ = std::move(onClosed);
    opened_.emplace_back(overlay);
    // The listener holds a Ref, so a click arriving after the card is gone does nothing.
    engine::Ref<ServicesOverlay> self = overlay;
    button->AddListener([self] {
        if (ServicesOverlay* o = self.Get()) o->Close();
    });
    return overlay;
}

ServicesOverlay* ServicesOverlay::Topmost() {
    // A card marked closed may still exist until its destruction is carried out, so both states
    // are tested. With A and B opened in turn and B closed, the result is A.
    std::erase_if(opened_, [](const engine::Ref<ServicesOverlay>& o) { return !o || o->closed(); });
    return opened_.empty() ? nullptr : opened_.back().Get();
}

void ServicesOverlay::Close() {
    if (closed_) return;
    // Set before the callback runs, so a Close called from inside it returns at once.
    closed_ = true;
    engine::Engine::Get().Destroy(gameObject());
    if (auto done = std::move(onClosed_)) done();
}

engine::GameObject* ServicesOverlay::AddRow(engine::GameObject* parent, const std::string& name,
                                            const std::string& text, int row, float rowHeight, bool bold) {
    if (!parent) return nullptr;
    engine::GameObject* g = engine::SceneManager::Instance().CreateObject(name, &parent->transform(), true);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&g->transform())) {
        // Anchored to the parent's top edge across its full width, with y growing upwards: row 2
        // at height 40 lies at -80, and a width delta of 0 means as wide as the parent.
        rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->SetPivot({0.5f, 1.0f});
        rt->SetAnchoredPosition({0.0f, -rowHeight * static_cast<float>(row)});
        rt->SetSizeDelta({0.0f, rowHeight});
    }
    auto* label = g->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = rowHeight * 0.62f;
    label->bold = bold;
    label->alignment = engine::TextAnchor::MiddleLeft;
    label->wrap = false;
    label->color = glm::vec4(0.08f, 0.13f, 0.24f, 1.0f);
    label->raycastTarget = false;
    return g;
}

void ServicesOverlay::SetText(const std::string& childPath, const std::string& text) {
    engine::Transform* child = transform()->Find(childPath);
    auto* label = child ? child->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (label)
        label->text = text;
    else
        engine::Log::Error("{}: no label {}", ToString(), childPath);
}

}  // namespace game
