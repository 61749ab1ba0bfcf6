/*
 * Keeps the latest lines in a queue and, when shown, copies them into one text label. The view is
 * built at the first line written, so a hidden writer creates no scene objects.
 */
#include "game/services/DebugWriter.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

DebugWriter::DebugWriter(std::string objectName, float bottom, bool shown)
    : objectName_(std::move(objectName)), bottom_(bottom), shown_(shown) {}

void DebugWriter::Write(const std::string& line) {
    lines_.push_back(line);
    while (lines_.size() > kLines) lines_.pop_front();
    if (shown_) Refresh();
}

void DebugWriter::Refresh() {
    auto& scenes = engine::SceneManager::Instance();
    // The label is set up once and reused; later calls skip to the text update.
    if (!view_) {
        engine::GameObject* root = scenes.CreateObject(objectName_, nullptr, true);
        // The writer outlives a scene change, so its view must too.
        scenes.DontDestroyOnLoad(root);
        root->AddComponent<engine::Canvas>()->sortingOrder = 40;
        engine::GameObject* label = scenes.CreateObject("Lines", &root->transform(), true);
        if (auto* rt = dynamic_cast<engine::RectTransform*>(&label->transform())) {
            rt->SetAnchors({0.0f, 0.0f}, {0.6f, 0.0f});
            rt->SetPivot({0.0f, 0.0f});
            rt->SetAnchoredPosition({16.0f, bottom_});
            rt->SetSizeDelta({0.0f, 240.0f});
        }
        auto* text = label->AddComponent<engine::Text>();
        text->fontSize = 24.0f;
        text->alignment = engine::TextAnchor::LowerLeft;
        text->color = glm::vec4(1.0f, 1.0f, 0.4f, 1.0f);
        // The label lies over the game's own interface and must not catch input meant for it.
        text->raycastTarget = false;
        view_ = root;
    }
    engine::Transform* child = view_->transform().Find("Lines");
    auto* text = child ? child->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    std::string all;
    // The newline goes in front of a line once there is text before it: "a" and "b" give two rows
    // with no trailing break.
    for (const auto& l : lines_) all += (all.empty() ? "" : "\n") + l;
    text->text = all;
}

}  // namespace game
