/*
 * Holds the root objects of the loaded scene and swaps, builds and searches them. LoadScene only
 * reads and parses, leaving the JSON in the pending fields; PerformPendingLoad later hands it to
 * ReplaceScene, which destroys the old roots and builds the new ones. Scene files, JSON text and
 * templates take the same steps: SceneLoader creates the objects and resolves their references
 * with the build depth raised, then ActivateRoots wakes them. Activation can run code that
 * destroys objects, so pointers that must outlive it are held as Ref and read again afterwards.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace detail {
// A counter shared with the other builders, so a raise must be paired with a lowering; BuildScope
// does that by its lifetime.
int& LoaderBuildDepth();
}

namespace {
// Values of released template files freed at the end of each frame (about 0.1 M instructions).
constexpr int kReleasedValuesPerFrame = 300;

// The destructor lowers the depth even when an exception leaves the build. Being a count and not a
// flag, it lets one build run inside another.
struct BuildScope {
    BuildScope() { ++detail::LoaderBuildDepth(); }
    ~BuildScope() { --detail::LoaderBuildDepth(); }
};

// Handles to all roots are taken before the first one wakes: if that one destroys a later root,
// its handle gives null and it is skipped. A root built under an inactive parent is not active in
// the hierarchy and is left alone.
void ActivateRoots(const std::vector<GameObject*>& built) {
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    for (auto& r : refs)
        if (GameObject* g = r.Get(); g && g->activeInHierarchy()) g->PropagateActive(true);
}
}  // namespace

SceneManager& SceneManager::Instance() {
    static SceneManager manager;
    return manager;
}

// Tells only that the file is there; LoadScene can still refuse it when it does not parse.
bool SceneManager::SceneExists(const std::string& name) const {
    return AssetFiles::Exists("scenes/" + name + ".json");
}

bool SceneManager::TemplateExists(const std::string& templatePath) const {
    return AssetFiles::Exists(templatePath + ".json");
}

// On failure `objects` may already hold the rejected JSON, so callers pass a local and copy
// nothing from it unless this returns true.
bool SceneManager::ReadScene(const std::string& name, nlohmann::json& objects, std::string& source) const {
    source = "scenes/" + name + ".json";
    std::string text, error;
    if (!AssetFiles::Read(source, text, error)) {
        Log::Error("scene not found: {}", name);
        return false;
    }
    if (!ParseObjects(text, source, objects)) {
        Log::Error("scene {} is not loaded; the current scene stays", name);
        return false;
    }
    return true;
}

bool SceneManager::ParseObjects(const std::string& text, const std::string& source, nlohmann::json& objects) {
    // No callback, no exceptions, comments allowed: bad text gives a discarded value, which the
    // next line tests, instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded()) {
        Log::Error("loader: {}: not valid JSON", source);
        return false;
    }
    // Both layouts are accepted: {"objects": [a, b]} yields [a, b], while a bare array, or an
    // object without that key, is taken as it stands. A bare number such as 5 gets through here
    // and is rejected below.
    if (j.is_object() && j.contains("objects")) objects = std::move(j["objects"]);
    else objects = std::move(j);
    if (!objects.is_array() && !objects.is_object()) {
        Log::Error("loader: {}: expected objects", source);
        return false;
    }
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    // Read and parsed now, so that a broken file leaves the current scene as it is.
    nlohmann::json objects;
    std::string source;
    if (!ReadScene(name, objects, source)) return false;
    // Nothing pending is touched until the read has succeeded, so a failed request leaves an
    // earlier one waiting. A second good request before the end of the frame replaces the first.
    pendingScene_ = name;
    pendingObjects_ = std::move(objects);
    pendingSource_ = std::move(source);
    return true;
}

void SceneManager::PerformPendingLoad() {
    // Stands before the early return so that freeing goes on in frames without a load.
    SceneLoader::FreeReleased(kReleasedValuesPerFrame);
    if (pendingScene_.empty()) return;
    // The pending fields are emptied before the swap: a LoadScene called while the new scene wakes
    // is then kept for the next call instead of being wiped here.
    const std::string name = std::exchange(pendingScene_, {});
    const nlohmann::json objects = std::exchange(pendingObjects_, {});
    ReplaceScene(name, objects, std::exchange(pendingSource_, {}));
}

// Leaves the pending fields alone, so a load already asked for still replaces this scene at the
// next PerformPendingLoad.
bool SceneManager::LoadSceneNow(const std::string& name) {
    nlohmann::json objects;
    std::string source;
    if (!ReadScene(name, objects, source)) return false;
    ReplaceScene(name, objects, source);
    return true;
}

// The order matters: systems hear of the unloading while the old objects still exist, and of the
// loading once the new ones are built and awake. Load errors inside single objects do not undo the
// switch.
void SceneManager::ReplaceScene(const std::string& name, const nlohmann::json& objects, const std::string& source) {
    for (System* s : Engine::Get().systems()) s->SceneUnloading();
    // The old scene's objects go; persistent roots stay.
    std::vector<Ref<GameObject>> old;
    // The roots to destroy are listed first, so roots_ is not being walked while objects go. A
    // root that went along with an earlier one reads as null below.
    for (auto& r : roots_)
        if (!r->persistent_) old.emplace_back(r.get());
    for (auto& r : old)
        if (GameObject* g = r.Get()) Engine::Get().DestroyImmediate(g);

    // Set before the build, so code run by the waking objects already sees the new scene's name.
    activeScene_ = name;
    BuildObjects(objects, source, nullptr);
    for (System* s : Engine::Get().systems()) s->SceneLoaded();
    sceneLoaded.Raise(name);
}

// `ok` becomes false for unusable text, and also when the loader counted a failure, in which case
// the returned list may still hold objects.
std::vector<GameObject*> SceneManager::BuildFromJson(const std::string& text, const std::string& source,
                                                     Transform* parent, bool* ok) {
    nlohmann::json objects;
    if (!ParseObjects(text, source, objects)) {
        if (ok) *ok = false;
        return {};
    }
    return BuildObjects(objects, source, parent, ok);
}

std::vector<GameObject*> SceneManager::BuildObjects(const nlohmann::json& objects, const std::string& source,
                                                    Transform* parent, bool* ok) {
    std::vector<GameObject*> built;
    SceneLoader loader(source);
    {
        // The scope ends before activation: objects wake with the depth lowered and their
        // references resolved.
        BuildScope scope;
        built = loader.Build(objects, parent);
        loader.ResolveReferences();
    }
    if (ok) *ok = loader.ok();
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    ActivateRoots(built);
    built.clear();
    // Refilled from the handles, in order: if the second of three roots is destroyed while waking,
    // the first and third are returned.
    for (auto& r : refs)
        if (r) built.push_back(r.Get());
    return built;
}

GameObject* SceneManager::CreateObject(const std::string& name, Transform* parent, bool rect) {
    auto owned = std::make_unique<GameObject>(name, rect);
    GameObject* g = owned.get();
    if (parent) parent->AdoptChild(std::move(owned));
    else AdoptRoot(std::move(owned));
    return g;
}

GameObject* SceneManager::Instantiate(const std::string& templatePath, Transform* parent) {
    const nlohmann::json* j = SceneLoader::LoadTemplateJson(templatePath);
    if (!j) {
        Log::Error("template not found: {}", templatePath);
        return nullptr;
    }
    std::vector<GameObject*> built;
    SceneLoader loader(templatePath);
    {
        BuildScope scope;
        built = loader.BuildTemplate(templatePath, *j, parent);
        loader.ResolveReferences();
    }
    if (built.empty()) return nullptr;
    // Every built root is activated but only the first is returned, and that is null when it was
    // destroyed while waking.
    Ref<GameObject> root(built.front());
    ActivateRoots(built);
    return root.Get();
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The mark goes on the topmost ancestor because ReplaceScene looks at roots only; marking a
    // grandchild therefore keeps its whole tree.
    GameObject* root = obj->transform().root()->gameObject();
    root->persistent_ = true;
}

bool SceneManager::IsPersistent(const GameObject* obj) const {
    return obj && const_cast<GameObject*>(obj)->transform().root()->gameObject()->persistent_;
}

std::vector<GameObject*> SceneManager::roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

// `obj` must not be null. With three roots, index 0 puts it first, 3 puts it last, and -1 or 4
// falls outside the range and appends.
void SceneManager::AdoptRoot(std::unique_ptr<GameObject> obj, int index) {
    obj->transform().SetParentPointer(nullptr);
    obj->rooted_ = true;
    obj->subtreeStamp_ = ++GameObject::lastStamp_;
    ++GameObject::treeChanges_;
    if (index < 0 || index > static_cast<int>(roots_.size())) roots_.push_back(std::move(obj));
    else roots_.insert(roots_.begin() + index, std::move(obj));
}

// Gives ownership to the caller without destroying anything. For an object that is not a root,
// such as a child, it returns null and changes nothing.
std::unique_ptr<GameObject> SceneManager::ReleaseRoot(GameObject* obj) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == obj) {
            auto out = std::move(*it);
            roots_.erase(it);
            out->rooted_ = false;
            out->subtreeStamp_ = ++GameObject::lastStamp_;
            ++GameObject::treeChanges_;
            return out;
        }
    }
    return nullptr;
}

namespace {
// Tests a parent before its children and stops at the first match. Checking activeSelf at each
// level is enough, since an inactive ancestor has already ended the walk. Objects being destroyed
// are passed over with their subtrees in both modes.
template <class Pred>
GameObject* FindIn(GameObject& g, const Pred& pred, bool activeOnly) {
    if (g.isBeingDestroyed()) return nullptr;
    if (activeOnly && !g.activeSelf()) return nullptr;
    if (pred(g)) return &g;
    for (const auto& c : g.transform().childrenStorage())
        if (GameObject* f = FindIn(*c, pred, activeOnly)) return f;
    return nullptr;
}
}  // namespace

GameObject* SceneManager::Find(const std::string& name) const {
    for (const auto& r : roots_)
        if (GameObject* g = FindIn(*r, [&](GameObject& o) { return o.name == name; }, true)) return g;
    return nullptr;
}

GameObject* SceneManager::FindAny(const std::string& name) const {
    for (const auto& r : roots_)
        if (GameObject* g = FindIn(*r, [&](GameObject& o) { return o.name == name; }, false)) return g;
    return nullptr;
}

GameObject* SceneManager::FindWithTag(const std::string& tag) const {
    for (const auto& r : roots_)
        if (GameObject* g = FindIn(*r, [&](GameObject& o) { return o.tag == tag; }, true)) return g;
    return nullptr;
}

namespace {
// An inactive object hides its whole subtree, so the walk stops there.
void CollectTagged(GameObject& g, const std::string& tag, std::vector<GameObject*>& out) {
    if (!g.activeSelf()) return;
    if (g.tag == tag) out.push_back(&g);
    for (const auto& c : g.transform().childrenStorage()) CollectTagged(*c, tag, out);
}
}  // namespace

std::vector<GameObject*> SceneManager::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) CollectTagged(*r, tag, out);
    return out;
}

// Walks roots_ itself, not a copy, so `fn` must not add or remove roots.
void SceneManager::VisitAll(const std::function<void(GameObject&)>& fn) const {
    for (const auto& r : roots_) r->VisitSubtree(fn);
}

// Destroys persistent roots too, and drops a waiting load. Systems are not told of an unloading
// here, unlike in ReplaceScene.
void SceneManager::Clear() {
    std::vector<Ref<GameObject>> all;
    for (auto& r : roots_) all.emplace_back(r.get());
    for (auto& r : all)
        if (GameObject* g = r.Get()) Engine::Get().DestroyImmediate(g);
    for (auto& r : roots_) r->rooted_ = false;
    roots_.clear();
    ++GameObject::treeChanges_;
    activeScene_.clear();
    pendingScene_.clear();
    pendingObjects_ = nullptr;
    pendingSource_.clear();
    sceneLoaded.Clear();
}

}  // namespace engine
