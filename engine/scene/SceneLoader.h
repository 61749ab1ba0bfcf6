#pragma once

#include "engine/core/FieldTraits.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Builds scene objects from the JSON of a scene or template file. References are resolved
// after the whole file is built; errors name the file, the object and the field.
class SceneLoader : public LoadContext {
public:
    explicit SceneLoader(std::string source) : source_(std::move(source)) {}

    // Builds every object of `objects` (an array) or the single object under `parent`.
    // Components get no lifecycle call here: the caller activates the roots afterwards.
    std::vector<GameObject*> Build(const nlohmann::json& objects, Transform* parent);
    // Build for the template `path`, whose parsed JSON is `j` (from LoadTemplateJson). Its
    // structure, component types, field names and nested templates are looked up once and
    // kept with the parsed template, so a copy only creates objects and reads their values:
    // the same objects, fields, references and errors as Build. JSON it cannot prepare so
    // (malformed, or nesting a template not yet parsed) is built by Build.
    std::vector<GameObject*> BuildTemplate(const std::string& path, const nlohmann::json& j, Transform* parent);
    // Off: BuildTemplate always walks the JSON (tests compare the two).
    static bool& usePreparedTemplates();
    // Copies built from a prepared template so far (tests).
    static uint64_t& preparedCopies();
    void ResolveReferences();
    bool ok() const { return failures_ == 0; }

    void Defer(std::function<void()> fixup) override { fixups_.push_back(std::move(fixup)); }
    GameObject* ResolvePath(const std::string& path) override;
    void Fail(const std::string& what) override;

    // Parsed template JSON by asset path (cached); nullptr when missing or broken.
    static const nlohmann::json* LoadTemplateJson(const std::string& path);
    // A pinned template and every template it nests are parsed and prepared now and stay so
    // through ClearCache, so that building one later reads no file. Pins count; each pin wants
    // its unpin.
    static void PinTemplate(const std::string& path);
    static void UnpinTemplate(const std::string& path);
    // Drops the templates nobody pinned; their memory is freed by FreeReleased.
    static void ClearCache();
    // Frees about `values` JSON values of the templates ClearCache dropped (the scene manager,
    // once a frame).
    static void FreeReleased(int values);
    // Dropped templates or parts of them not yet freed (tests).
    static size_t releasedTemplates();

    struct PreparedFields;
    struct PreparedObject;
    struct PreparedTemplate;

private:
    friend class StagedCopy;
    // One object of a prepared template as a copy of it is built step by step.
    struct BuildFrame {
        const PreparedObject* object = nullptr;
        Transform* parent = nullptr;
        GameObject* built = nullptr;
        int stage = 0;
        size_t child = 0;
    };
    // The prepared template when a copy of it built ahead, out of the scene, comes out as one
    // built in place; else nullptr.
    static std::shared_ptr<const PreparedTemplate> PrepareAhead(const std::string& path);
    static BuildFrame FirstFrame(const PreparedTemplate& t, Transform* parent);
    // The objects and the attached components a copy of `t` makes.
    static std::pair<size_t, size_t> CopySize(const PreparedTemplate& t);
    // Walks `frames` until `objects` more objects are made or the copy is done; `last` is what
    // the latest finished frame built. Returns the objects made.
    int BuildSteps(std::vector<BuildFrame>& frames, GameObject*& last, int objects);
    GameObject* BuildGuarded(const nlohmann::json& j, Transform* parent);
    GameObject* BuildObject(const nlohmann::json& j, Transform* parent, const std::string& path);
    void ApplyCommon(GameObject& obj, const nlohmann::json& j, const PreparedObject* prepared = nullptr);
    void ApplyComponentFields(Component& c, const nlohmann::json& fields, const std::string& typeName);
    GameObject* BuildPrepared(const PreparedObject& p, Transform* parent);
    // One object of a prepared template with its components, children not yet.
    GameObject* MakePrepared(const PreparedObject& p, Transform* parent);
    // A nested template's copy takes the name, common fields and overrides its parent gives it.
    void FinishPreparedCopy(GameObject& obj, const PreparedObject& p);
    GameObject* BuildPreparedRoot(const PreparedObject& p, Transform* parent);
    // `typeName` names the component in error lines; null: its registered name.
    void ApplyPreparedFields(Component& c, const PreparedFields& fields, const std::string* typeName);
    // The prepared form of a parsed template whose contents are built `level` templates deep.
    static std::shared_ptr<const PreparedTemplate> Prepare(const std::string& path, int level);
    static bool PrepareObject(const nlohmann::json& j, const std::string& parentPath, int level, PreparedObject& out,
                              int& depthBelow);
    void ApplyOverrides(GameObject& root, const nlohmann::json& overrides);

    std::string source_;
    std::string objectPath_;
    // The field being read, named only when a failure is logged.
    void SetField(std::string_view owner = {}, std::string_view key = {}) {
        fieldOwner_ = owner;
        fieldKey_ = key;
    }
    std::string_view fieldOwner_;
    std::string_view fieldKey_;
    std::vector<GameObject*> roots_;
    std::vector<std::function<void()>> fixups_;
    int failures_ = 0;
    // Counts failures without logging them (a copy built ahead, which is then built again).
    bool quiet_ = false;
};

}  // namespace engine
