#pragma once

#include "engine/scene/SceneLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class Transform;

// A copy of a template built ahead, a few objects at a time, out of every scene: nothing can
// find it or refer to it, nothing of it is drawn, collides, runs or is stepped. Place puts it
// where Instantiate would build it and activates it; from then on it is the copy Instantiate
// would have made at that moment, with the same handles, step order and Awake/OnEnable order.
// A template whose copy could come out otherwise when built early (a reference to resolve, a
// UI rect, something switched on, a load error) is not built ahead: Place says so, and the
// caller instantiates.
class StagedCopy {
public:
    explicit StagedCopy(std::string templatePath);
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    const std::string& path() const { return path_; }
    // Builds up to `objects` more scene objects of the copy.
    void Advance(int objects);
    bool complete() const { return failed_ || frames_.empty(); }
    // Objects built so far (tests, benchmarks).
    size_t built() const { return built_; }
    // The copy's root once its first object is built, in no scene; to be read only, as it is
    // placed as it stands.
    GameObject* root() const { return root_; }
    // Finishes the copy and makes it the last child of `parent` (a root when null), then
    // activates it. False when it cannot stand in for Instantiate; else `root` is what
    // Instantiate would have returned.
    bool Place(Transform* parent, GameObject*& root);
    // Copies placed so far (tests, benchmarks).
    static uint64_t& placedCopies();

private:
    void Discard();

    std::string path_;
    std::shared_ptr<const SceneLoader::PreparedTemplate> prepared_;
    SceneLoader loader_;
    // Owns the copy while it is built; in no scene and inactive.
    std::unique_ptr<GameObject> holder_;
    std::vector<SceneLoader::BuildFrame> frames_;
    GameObject* root_ = nullptr;
    // In the order they were made: their handles are given when placed.
    std::vector<Object*> made_;
    std::vector<Component*> attached_;
    size_t built_ = 0;
    bool failed_ = false;
};

}  // namespace engine
