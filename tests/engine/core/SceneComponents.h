/*
 * Supplies components that scene and template data can name, for tests of loading order and
 * reference resolution. Probe writes its lifecycle and the scene-loaded event into one static
 * journal, while Linker exposes a reflected field of many kinds and notes what its reference held
 * in Awake. RegisterSceneTestTypes has to run before data naming either type is loaded.
 */
#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

#include <string>
#include <vector>

namespace testsupport {

// Journals Awake and Start, and whether the scene-loaded notification came between them.
class Probe : public engine::Component {
public:
    // Shared by all instances and kept between tests, so a test has to clear it before comparing.
    static inline std::vector<std::string> journal;
    std::string label;
    static void Reflect(engine::TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
    void Awake() override {
        journal.push_back(label + ":Awake");
        if (label == "keeper") engine::SceneManager::Instance().DontDestroyOnLoad(gameObject());
    }
    void Start() override { journal.push_back(label + ":Start"); }
    void OnDestroy() override { journal.push_back(label + ":OnDestroy"); }
    // Static, so it can be added as a plain function and journals each load once, however many
    // probes exist.
    static void OnSceneLoaded(const std::string& name) { journal.push_back("loaded:" + name); }
};

class Linker : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> probe;
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::TemplateRef prefab;
    float number = 0;
    bool flag = false;
    std::string text;
    glm::vec3 vec{0.0f};
    glm::vec4 color{1.0f};
    // Left out of Reflect because Awake computes it; "none" means the target was not resolved by
    // then.
    std::string seenInAwake;
    static void Reflect(engine::TypeBuilder<Linker>& t) {
        t.Field("target", &Linker::target);
        t.Field("probe", &Linker::probe);
        t.Field("list", &Linker::list);
        t.Field("prefab", &Linker::prefab);
        t.Field("number", &Linker::number);
        t.Field("flag", &Linker::flag);
        t.Field("text", &Linker::text);
        t.Field("vec", &Linker::vec);
        t.Field("color", &Linker::color);
    }
    void Awake() override { seenInAwake = target ? target->name : "none"; }
};

inline void RegisterSceneTestTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<Probe>("Probe");
    r.Register<Linker>("Linker");
}

}  // namespace testsupport
