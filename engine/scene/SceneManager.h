#pragma once

#include "engine/core/Event.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Transform;

// The loaded scene's root objects (and the persistent ones), loading, lookup, templates.
class SceneManager {
public:
    static SceneManager& Instance();

    // Loads scenes/<name>.json at the end of the frame. Returns false (and logs) when the
    // scene file does not exist or does not parse; the current scene then stays.
    bool LoadScene(const std::string& name);
    bool SceneExists(const std::string& name) const;
    const std::string& activeSceneName() const { return activeScene_; }
    bool loadPending() const { return !pendingScene_.empty(); }

    // Raised after the new scene's objects were created (Awake/OnEnable) and before their Start.
    Event<const std::string&> sceneLoaded;

    // A new, empty, active root object (or a child of `parent`).
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr, bool rect = false);
    // Builds a template (assets/<path>.json) under `parent`; nullptr (and an error line) when
    // the template is missing or broken.
    GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr) {
        return Instantiate(ref.path, parent);
    }
    bool TemplateExists(const std::string& templatePath) const;

    void DontDestroyOnLoad(GameObject* obj);
    bool IsPersistent(const GameObject* obj) const;

    // Active objects only, roots in order, each subtree depth first.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    // Includes inactive objects.
    GameObject* FindAny(const std::string& name) const;
    void VisitAll(const std::function<void(GameObject&)>& fn) const;

    // Roots: owned here.
    std::vector<GameObject*> roots() const;
    void AdoptRoot(std::unique_ptr<GameObject> obj, int index = -1);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* obj);

    // Builds a scene file at once (tests, the first scene).
    bool LoadSceneNow(const std::string& name);
    // At the end of every frame: the load asked for, if any, and a slice of the freeing of
    // released templates.
    void PerformPendingLoad();
    void Clear();

    // Builds objects from a JSON text (the loader); exposed for tests and fuzzing.
    // Returns the new roots, already awake; nullptr-free. `source` names the file in errors.
    std::vector<GameObject*> BuildFromJson(const std::string& text, const std::string& source, Transform* parent,
                                           bool* ok = nullptr);

private:
    bool ReadScene(const std::string& name, nlohmann::json& objects, std::string& source) const;
    static bool ParseObjects(const std::string& text, const std::string& source, nlohmann::json& objects);
    void ReplaceScene(const std::string& name, const nlohmann::json& objects, const std::string& source);
    std::vector<GameObject*> BuildObjects(const nlohmann::json& objects, const std::string& source, Transform* parent,
                                          bool* ok = nullptr);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::string activeScene_;
    std::string pendingScene_;
    nlohmann::json pendingObjects_;
    std::string pendingSource_;
};

}  // namespace engine
