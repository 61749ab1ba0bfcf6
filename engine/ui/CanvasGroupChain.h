#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class CanvasGroup;
class GameObject;

// The canvas groups on one object and its ancestors, for a component that asks every frame
// (CanvasGroup::EffectiveInteractable walks and casts each time). The groups are looked up
// again only after some object got a new parent or a group was made or destroyed; their
// settings and enabled flags are read on every ask, so the answers are the same as the walk's.
class CanvasGroupChain {
public:
    bool Interactable(const GameObject& obj);

private:
    void Find(const GameObject& obj);

    struct Entry {
        const CanvasGroup* group;
        bool lastOnObject;  // a group that ignores its parents stops the walk here
    };
    std::vector<Entry> groups_;
    const GameObject* object_ = nullptr;
    uint64_t parentChanges_ = 0;
    uint64_t groupChanges_ = 0;
};

}  // namespace engine
