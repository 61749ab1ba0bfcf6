/*
 * Builds GameObjects with components, children and nested template copies from JSON. Build walks
 * the JSON itself and reports bad values as it meets them. BuildTemplate and BuildSteps instead
 * walk a tree prepared once from the cached JSON, with types and fields already looked up;
 * BuildTemplate falls back to Build when no such tree can be made. References wait in fixups_
 * until ResolveReferences runs, after the build, and are looked up from roots_. The cache, the
 * release list and the depth counter are process-wide statics without a lock, so calls must not
 * overlap between threads.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonNumber.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <typeinfo>
#include <utility>

namespace engine {

// A component's or a transform's fields in the file's order, their reflected fields looked
// up once for the type they were last applied to.
struct SceneLoader::PreparedFields {
    // Both pointers look into the parsed JSON, which must outlive this; PreparedTemplate::json
    // keeps it alive.
    struct Write {
        const std::string* key = nullptr;
        const nlohmann::json* value = nullptr;
        // The key is "enabled", which goes to SetEnabled and not to a reflected field; its slot in
        // `fields` stays null.
        bool enabled = false;
    };
    // Kept for a value that is not an object: `writes` is then empty and ApplyPreparedFields
    // passes this on to ApplyComponentFields, which reports it.
    const nlohmann::json* json = nullptr;
    std::vector<Write> writes;
    // Mutable because prepared templates are shared as const, while the field lookup waits until
    // the first component is there to ask.
    mutable const TypeInfo* resolvedFor = nullptr;
    // The class of the component last applied to: the same class has the same TypeInfo.
    mutable const std::type_info* resolvedType = nullptr;
    // Tells "looked up, the class has no TypeInfo" from "not looked up yet": resolvedFor is null
    // in both cases.
    mutable bool resolved = false;
    // Same index as `writes`. Null means "enabled" or a key that no class in the base chain has.
    mutable std::vector<const FieldInfo*> fields;
};

// One object of a template, with its name and its path for error lines worked out.
struct SceneLoader::PreparedObject {
    const nlohmann::json* json = nullptr;
    // As the object is named when built; for a template copy, empty keeps the template's name.
    std::string name;
    // Its name once built, and its path from the file's root.
    std::string builtName;
    // For example "Car/Wheel". Within a nested template it starts again at that template's own
    // root.
    std::string path;
    bool rect = false;
    // Set for a template copy only. The shared ownership keeps the nested form alive even when the
    // cache has let it go.
    std::shared_ptr<const PreparedTemplate> tpl;
    std::unique_ptr<PreparedFields> transform, rectFields;
    // Each is null when the key is missing; `overrides` is looked for on template copies only.
    const nlohmann::json *tag = nullptr, *layer = nullptr, *active = nullptr, *overrides = nullptr;
    struct Part {
        const TypeInfo* info = nullptr;
        const std::string* type = nullptr;
        PreparedFields fields;
    };
    // Stays empty for a template copy, whose components come from the template.
    std::vector<Part> components;
    std::vector<PreparedObject> children;
};

struct SceneLoader::PreparedTemplate {
    std::string path;
    // Holds the parsed JSON the prepared form points into.
    std::shared_ptr<const nlohmann::json> json;
    PreparedObject root;
    // Template copies nested below its contents, at most.
    int depthBelow = 0;
    // A copy built ahead of time, out of the scene, comes out as one built when placed: it
    // resolves no reference, has no UI rect and switches nothing on while it is built.
    bool buildsAhead = false;
    // What a copy makes: objects (scene objects, transforms and components) and components
    // attached.
    size_t objects = 0, attached = 0;
};

namespace {
struct CachedTemplate {
    std::shared_ptr<const nlohmann::json> json;
    // Kept when unused templates are released.
    int pins = 0;
    // Null until Prepare succeeds. A template it refuses stays null and is tried again at the next
    // request.
    std::shared_ptr<const SceneLoader::PreparedTemplate> prepared;
    // The templates it nests, one entry a use, once looked for.
    std::vector<std::string> nested;
    // Needed because an empty `nested` is also a valid answer.
    bool nestedKnown = false;
};
std::map<std::string, CachedTemplate>& Cache() {
    static std::map<std::string, CachedTemplate> cache;
    // Other asset folders, other templates.
    static uint64_t generation = AssetFiles::generation();
    // Clearing drops the pins too. A later unpin then finds no entry, or one with zero pins, and
    // does nothing.
    if (generation != AssetFiles::generation()) {
        generation = AssetFiles::generation();
        cache.clear();
    }
    return cache;
}
// Templates ClearCache let go: freed a slice a frame, so that no frame pays for all of them.
struct Released {
    std::vector<CachedTemplate> templates;
    // JSON values already moved out of their parents and still to be taken apart.
    std::vector<nlohmann::json> parts;
};
Released& ReleasedTemplates() {
    static Released released;
    return released;
}
// Also what ends the recursion when a template nests itself, directly or through others.
constexpr int kMaxTemplateDepth = 16;
// Static because each nested copy gets its own SceneLoader. Zero means that no template copy is
// being built around the caller.
int& TemplateDepth() {
    static int depth = 0;
    return depth;
}

// Looks only where objects can stand: the value itself and "children". A template used twice is
// listed twice, so pins go up and down by the same amount.
void FindNested(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_array()) {
        for (const auto& o : j) FindNested(o, out);
        return;
    }
    if (!j.is_object()) return;
    if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
    // Reached for a template copy as well, since a copy can add children of its own.
    if (auto c = j.find("children"); c != j.end() && c->is_array())
        for (const auto& child : *c) FindNested(child, out);
}

// Adds `delta` to the pins of a template and of every template it nests.
void Pin(const std::string& path, int delta, int depth) {
    if (depth >= kMaxTemplateDepth) return;
    // Only pinning loads a template; unpinning must not read a file just to lower a count.
    if (delta > 0 && !SceneLoader::LoadTemplateJson(path)) return;
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it == cache.end() || (delta < 0 && it->second.pins == 0)) return;
    CachedTemplate& entry = it->second;
    // If A nests B twice, pinning A gives A one pin and B two; unpinning A takes both back to
    // zero.
    entry.pins += delta;
    // Sets the flag and tests its earlier value in one go, so the JSON is searched once.
    if (!std::exchange(entry.nestedKnown, true)) FindNested(*entry.json, entry.nested);
    // The map's entries stay where they are while the nested ones are read in.
    for (const std::string& nested : entry.nested) Pin(nested, delta, depth + 1);
}
}  // namespace

// The cache owns the result, and null means unreadable or malformed. A failure leaves no entry, so
// the next call tries the file again. A file that cannot be read is not logged here; BuildObject
// reports it as a template not found.
const nlohmann::json* SceneLoader::LoadTemplateJson(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.json.get();
    const std::string file = path + ".json";
    std::string text, error;
    if (!AssetFiles::Read(file, text, error)) return nullptr;
    // No callback, no exceptions, comments allowed. With exceptions off, bad text comes back as a
    // discarded value, which the next check catches.
    auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("loader: {}: not a valid object file", file);
        return nullptr;
    }
    // Not made const: once released and no longer shared, it is taken apart to be freed.
    return (cache[path].json = std::make_shared<nlohmann::json>(std::move(j))).get();
}

// Returns a reference, so callers can switch it. When off, BuildTemplate uses Build and
// PrepareAhead returns nullptr.
bool& SceneLoader::usePreparedTemplates() {
    static bool use = true;
    return use;
}

// Counts the copies BuildTemplate starts from a prepared form, not those nested inside them and
// not those made by BuildSteps.
uint64_t& SceneLoader::preparedCopies() {
    static uint64_t copies = 0;
    return copies;
}

namespace {
// A transform's field written here is a change of it, as through its setters.
void NoteWrite(Component& c) {
    // transform() gives the transform of the component's object; it equals &c only when c is that
    // transform itself.
    if (Transform* t = c.transform(); t && t == &c) t->NoteFieldsWritten();
}

// The member `key` of an object, or nullptr.
const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    // A key that is present with the value null still gives a pointer, so `"tag": null` is
    // reported and not taken as missing.
    return it == j.end() ? nullptr : &*it;
}

// Whether building the JSON out of the scene, before the copy is placed, is the same as
// building it in place: switching an object or component on there would run its Awake early.
bool BuildsAlike(const nlohmann::json& j) {
    if (j.is_array()) {
        for (const auto& e : j)
            if (e.is_structured() && !BuildsAlike(e)) return false;
        return true;
    }
    if (!j.is_object()) return true;
    // Looks at keys at every depth, component fields included, whatever they mean there. A
    // needless false only costs building ahead, while a wrong true would change the result.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "ref" || key == "rect") return false;
        // Only a literal false passes. `"active": true` fails, and so does a value of another
        // type.
        if ((key == "active" || key == "enabled") && !(it->is_boolean() && !it->get<bool>())) return false;
        if (it->is_structured() && !BuildsAlike(*it)) return false;
    }
    return true;
}

void PrepareFields(const nlohmann::json& fields, SceneLoader::PreparedFields& out) {
    out.json = &fields;
    if (!fields.is_object()) return;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // "type" names the component and is no field of it.
        if (it.key() == "type") continue;
        out.writes.push_back({&it.key(), &it.value(), it.key() == "enabled"});
    }
}
}  // namespace

namespace {
// Nested templates already hold their own totals from their Prepare, so they are added whole and
// not walked again.
void CountMade(const SceneLoader::PreparedObject& o, size_t& objects, size_t& attached) {
    if (o.tpl) {
        objects += o.tpl->objects;
        attached += o.tpl->attached;
    } else {
        // The 2 is the GameObject and its transform. With three components that makes 5 objects, 3
        // of them attached.
        objects += 2 + o.components.size();
        attached += o.components.size();
    }
    for (const auto& c : o.children) CountMade(c, objects, attached);
}

// BuildsAlike sees the text of one template only; the verdict on each nested one is read from its
// own prepared form.
bool NestedBuildAhead(const SceneLoader::PreparedObject& o) {
    if (o.tpl && !o.tpl->buildsAhead) return false;
    return std::all_of(o.children.begin(), o.children.end(), [](const auto& c) { return NestedBuildAhead(c); });
}
}  // namespace

// False means a malformed structure, an unknown type or a nested template that cannot be prepared.
// Nothing is logged, because the plain Build that BuildTemplate falls back to reports the fault
// with its path. `level` counts nested templates and not children, so children pass it on
// unchanged.
bool SceneLoader::PrepareObject(const nlohmann::json& j, const std::string& parentPath, int level, PreparedObject& out,
                                int& depthBelow) {
    if (!j.is_object()) return false;
    out.json = &j;
    const auto tplIt = j.find("template");
    const bool isTemplate = tplIt != j.end();
    out.name = isTemplate ? "" : "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return false;
        out.name = it->get<std::string>();
    }
    if (isTemplate) {
        if (!tplIt->is_string() || level >= kMaxTemplateDepth) return false;
        // Fails when the nested template has not been parsed yet. The plain Build then parses it
        // on its way, and a later copy can be prepared.
        out.tpl = Prepare(tplIt->get<std::string>(), level + 1);
        if (!out.tpl) return false;
        // If A nests B and B nests C, then C has 0, B has 1 and A has 2.
        depthBelow = std::max(depthBelow, 1 + out.tpl->depthBelow);
        // An unnamed copy of a template whose root is "Wheel" is built as "Wheel"; one named
        // "Left" is "Left".
        out.builtName = out.name.empty() ? out.tpl->root.builtName : out.name;
    } else {
        out.builtName = out.name;
        out.rect = j.contains("rect");
        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) return false;
            for (const auto& cj : *comps) {
                auto type = cj.is_object() ? cj.find("type") : cj.end();
                if (!cj.is_object() || type == cj.end() || !type->is_string()) return false;
                const TypeInfo* info = TypeRegistry::Instance().Find(type->get_ref<const std::string&>());
                // A type registered without a create function cannot be attached, so it counts as
                // unknown here as in BuildObject.
                if (!info || !info->create) return false;
                PreparedObject::Part& part = out.components.emplace_back();
                part.info = info;
                // Points at the text inside the JSON and makes no copy, so it lives as long as the
                // JSON.
                part.type = &type->get_ref<const std::string&>();
                PrepareFields(cj, part.fields);
            }
        }
    }
    out.path = parentPath.empty() ? out.builtName : parentPath + "/" + out.builtName;
    out.tag = Member(j, "tag");
    out.layer = Member(j, "layer");
    out.active = Member(j, "active");
    if (isTemplate) out.overrides = Member(j, "overrides");
    if (auto t = j.find("transform"); t != j.end()) PrepareFields(*t, *(out.transform = std::make_unique<PreparedFields>()));
    if (auto r = j.find("rect"); r != j.end()) PrepareFields(*r, *(out.rectFields = std::make_unique<PreparedFields>()));
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) return false;
        out.children.reserve(kids->size());
        for (const auto& cj : *kids)
            if (!PrepareObject(cj, out.path, level, out.children.emplace_back(), depthBelow)) return false;
    }
    return true;
}

std::shared_ptr<const SceneLoader::PreparedTemplate> SceneLoader::Prepare(const std::string& path, int level) {
    // Only templates already parsed: parsing here could log a broken file a second time.
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it == cache.end() || !it->second.json) return nullptr;
    if (it->second.prepared) {
        // The cached form may have been made at a shallower level. With depthBelow 3, level 13
        // reaches exactly 16 and passes, while level 14 would reach 17 and is refused.
        if (level + it->second.prepared->depthBelow > kMaxTemplateDepth) return nullptr;
        return it->second.prepared;
    }
    auto prepared = std::make_shared<PreparedTemplate>();
    prepared->path = path;
    // Shares the JSON, so the raw pointers below stay valid after the cache drops its entry.
    prepared->json = it->second.json;
    // Filled outside the cache and stored only when complete, so a refusal leaves no half-made
    // form behind. The empty parent path makes error paths start at the template's root.
    if (!PrepareObject(*prepared->json, "", level, prepared->root, prepared->depthBelow)) return nullptr;
    prepared->buildsAhead = BuildsAlike(*prepared->json) && NestedBuildAhead(prepared->root);
    CountMade(prepared->root, prepared->objects, prepared->attached);
    // Preparing nested templates may not touch the cache's map, but look it up again anyway.
    if (auto again = Cache().find(path); again != Cache().end() && again->second.json == prepared->json)
        again->second.prepared = prepared;
    return prepared;
}

// `j` should be the JSON LoadTemplateJson gave for `path`; other JSON is built too, by the plain
// route.
std::vector<GameObject*> SceneLoader::BuildTemplate(const std::string& path, const nlohmann::json& j, Transform* parent) {
    std::shared_ptr<const PreparedTemplate> prepared;
    // Prepares at level 0, which is right only for an outermost call. Inside another template's
    // build the plain route is taken, as it checks the running TemplateDepth.
    if (usePreparedTemplates() && TemplateDepth() == 0) prepared = Prepare(path, 0);
    // Compares addresses: a form prepared from another parse would point at other contents than
    // the caller passed.
    if (!prepared || prepared->json.get() != &j) return Build(j, parent);
    ++preparedCopies();
    std::vector<GameObject*> out;
    if (GameObject* g = BuildPreparedRoot(prepared->root, parent)) out.push_back(g);
    return out;
}

// The prepared counterpart of BuildGuarded. It also enters the root in roots_, which ResolvePath
// needs before ResolveReferences runs.
GameObject* SceneLoader::BuildPreparedRoot(const PreparedObject& p, Transform* parent) {
    GameObject* g = nullptr;
    try {
        g = BuildPrepared(p, parent);
    } catch (const nlohmann::json::exception& e) {
        Fail(e.what());
    }
    if (g) roots_.push_back(g);
    return g;
}

GameObject* SceneLoader::BuildPrepared(const PreparedObject& p, Transform* parent) {
    GameObject* obj = nullptr;
    if (p.tpl) {
        ++TemplateDepth();
        // A loader of its own gives the copy its own roots_, so equal paths in two copies each
        // find their own objects.
        SceneLoader inner(p.tpl->path);
        GameObject* root = inner.BuildPreparedRoot(p.tpl->root, parent);
        // Comes before the copy is renamed and overridden, so paths that begin with the root's
        // name in the template still match, and overrides are written over resolved references.
        inner.ResolveReferences();
        --TemplateDepth();
        // A nested copy adds one failure here, however many it had inside.
        if (!inner.ok()) ++failures_;
        if (!root) return nullptr;
        obj = root;
        FinishPreparedCopy(*obj, p);
    } else {
        obj = MakePrepared(p, parent);
    }
    // These are children added where the template is used, or a plain object's own. They belong to
    // this loader, not to the inner one.
    for (const PreparedObject& child : p.children) BuildPrepared(child, &obj->transform());
    return obj;
}

GameObject* SceneLoader::MakePrepared(const PreparedObject& p, Transform* parent) {
    objectPath_ = p.path;
    SetField();
    auto owned = std::make_unique<GameObject>(p.name, p.rect, 1 + p.components.size());
    // Taken before the move below, which empties `owned`.
    GameObject* obj = owned.get();
    if (parent) parent->AdoptChild(std::move(owned));
    else SceneManager::Instance().AdoptRoot(std::move(owned));
    // Comes before the components are added, so they find the transform, layer and active state
    // already set.
    ApplyCommon(*obj, *p.json, &p);
    for (const PreparedObject::Part& part : p.components) {
        Component* c = obj->AddComponent(part.info->create());
        ApplyPreparedFields(*c, part.fields, part.type);
    }
    return obj;
}

// The order decides who wins: first the values written beside "template", then the overrides on
// top. Keys that are not given leave the template's values alone.
void SceneLoader::FinishPreparedCopy(GameObject& obj, const PreparedObject& p) {
    if (!p.name.empty()) obj.name = p.name;
    objectPath_ = p.path;
    ApplyCommon(obj, *p.json, &p);
    if (p.overrides) ApplyOverrides(obj, *p.overrides);
}

// Returns nullptr whenever the copy has to be built in place. The caller must hold the result
// while it has frames for BuildSteps, since these point into it.
std::shared_ptr<const SceneLoader::PreparedTemplate> SceneLoader::PrepareAhead(const std::string& path) {
    if (!usePreparedTemplates() || TemplateDepth() != 0) return nullptr;
    auto prepared = Prepare(path, 0);
    if (!prepared || !prepared->buildsAhead || prepared->json.get() != LoadTemplateJson(path)) return nullptr;
    return prepared;
}

// Counts transforms and components too, unlike the limit of BuildSteps: one object with three
// components gives {5, 3} but uses up one step.
std::pair<size_t, size_t> SceneLoader::CopySize(const PreparedTemplate& t) { return {t.objects, t.attached}; }

SceneLoader::BuildFrame SceneLoader::FirstFrame(const PreparedTemplate& t, Transform* parent) {
    BuildFrame f;
    f.object = &t.root;
    f.parent = parent;
    return f;
}

// BuildPrepared, one frame of its walk at a time.
int SceneLoader::BuildSteps(std::vector<BuildFrame>& frames, GameObject*& last, int objects) {
    // Stage 0 has built nothing, stage 1 waits for the root of a nested template, and stage 2 has
    // its object and goes through the children. The walk is finished when `frames` is empty; until
    // then the caller passes the same `frames` and `last` again.
    int made = 0;
    while (!frames.empty()) {
        BuildFrame& f = frames.back();
        const PreparedObject& p = *f.object;
        if (f.stage == 0 && p.tpl) {
            // Set before the push, which may move the array and leave `f` and its object dangling.
            f.stage = 1;
            frames.push_back(FirstFrame(*p.tpl, f.parent));
        } else if (f.stage == 0) {
            // Tested before anything is made, so the frame stays at stage 0 and the next call
            // resumes here. Only GameObjects use up the limit; template frames and finished frames
            // are free.
            if (made == objects) return made;
            ++made;
            f.built = MakePrepared(p, f.parent);
            f.stage = 2;
        } else if (f.stage == 1) {
            // A frame sets `last` when it is popped, and a parent is popped after its children, so
            // `last` now holds the nested template's root.
            if (!(f.built = last)) {
                Fail("a nested template built nothing");
                return made;
            }
            FinishPreparedCopy(*f.built, p);
            f.stage = 2;
        } else if (f.child < p.children.size()) {
            BuildFrame child;
            // The index moves on before the push, while `f` is still valid.
            child.object = &p.children[f.child++];
            child.parent = &f.built->transform();
            frames.push_back(child);
        } else {
            last = f.built;
            frames.pop_back();
        }
    }
    return made;
}

void SceneLoader::ApplyPreparedFields(Component& c, const PreparedFields& prepared, const std::string* typeName) {
    // A fresh component's TypeInfo is looked up by its class only when the class changed.
    if (const std::type_info& type = typeid(c); !prepared.resolvedType || *prepared.resolvedType != type) {
        const TypeInfo* info = c.typeInfo();
        // Another class with the same TypeInfo can keep the field table; only resolvedType is then
        // updated.
        if (!prepared.resolved || prepared.resolvedFor != info) {
            prepared.fields.assign(prepared.writes.size(), nullptr);
            for (size_t i = 0; i < prepared.writes.size(); ++i) {
                if (prepared.writes[i].enabled) continue;
                const FieldInfo*& f = prepared.fields[i];
                // Goes from the class up to its bases and stops at the first hit, so a derived
                // class's field hides a base's of the same name.
                for (const TypeInfo* t = info; t && !f; t = t->base) f = t->FindField(*prepared.writes[i].key);
            }
            prepared.resolvedFor = info;
            prepared.resolved = true;
        }
        prepared.resolvedType = &type;
    }
    std::string unregistered;
    // The transform is applied without a name, so one is taken from its TypeInfo or, failing that,
    // from the component. `unregistered` holds that text for as long as typeName points at it.
    if (!typeName) typeName = prepared.resolvedFor ? &prepared.resolvedFor->name : &(unregistered = c.typeName());
    if (!prepared.json->is_object()) return ApplyComponentFields(c, *prepared.json, *typeName);
    for (size_t i = 0; i < prepared.writes.size(); ++i) {
        const PreparedFields::Write& w = prepared.writes[i];
        if (w.enabled) {
            if (w.value->is_boolean()) c.SetEnabled(w.value->get<bool>());
            else Fail("\"enabled\" must be true or false");
            continue;
        }
        // Sets the owner and key that Fail adds to its message. They are cleared after each field
        // so that later errors do not carry them.
        SetField(*typeName, *w.key);
        if (const FieldInfo* f = prepared.fields[i]; !f) {
            Fail("unknown field");
        } else {
            // A value of the wrong JSON type costs its own field only; the remaining fields are
            // still applied.
            try {
                f->read(c, *w.value, *this);
                NoteWrite(c);
            } catch (const nlohmann::json::exception& e) {
                Fail(e.what());
            }
        }
        SetField();
    }
}

void SceneLoader::PinTemplate(const std::string& path) {
    // Comes first because it parses the nested templates, which Prepare only looks for in the
    // cache.
    Pin(path, 1, 0);
    // Its first copy then pays for no preparing either.
    if (usePreparedTemplates()) Prepare(path, 0);
}

// The entry stays cached even at zero pins, until ClearCache takes it.
void SceneLoader::UnpinTemplate(const std::string& path) { Pin(path, -1, 0); }

void SceneLoader::ClearCache() {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.pins != 0) {
            ++it;
            continue;
        }
        // Moving the entry out leaves little to destroy in the erase; the JSON itself is freed
        // later by FreeReleased.
        ReleasedTemplates().templates.push_back(std::move(it->second));
        it = cache.erase(it);
    }
}

// `values` is a rough budget of JSON values to free in this call. Large values are opened one
// level at a time, so a deep tree is never destroyed in one go. The last part may overshoot the
// budget by its own size.
void SceneLoader::FreeReleased(int values) {
    Released& r = ReleasedTemplates();
    while (values > 0 && (!r.parts.empty() || !r.templates.empty())) {
        if (r.parts.empty()) {
            CachedTemplate t = std::move(r.templates.back());
            r.templates.pop_back();
            // The prepared form shares the JSON; while it is held here, use_count could not be 1.
            t.prepared.reset();
            // Only the last owner takes it apart; anyone else still reads it.
            if (t.json && t.json.use_count() == 1) r.parts.push_back(std::move(const_cast<nlohmann::json&>(*t.json)));
            --values;
            continue;
        }
        // Moved out first, because `keep` pushes onto the same vector.
        nlohmann::json part = std::move(r.parts.back());
        r.parts.pop_back();
        // Nested containers go back on the list, and what stays behind in `part` is cheap to free
        // when it goes out of scope.
        const auto keep = [&](nlohmann::json& v) {
            if (v.is_structured() && !v.empty()) r.parts.push_back(std::move(v));
        };
        if (part.is_object())
            for (auto& item : part.items()) keep(item.value());
        else if (part.is_array())
            for (auto& v : part) keep(v);
        // Moved-out members still count in size(). An object with ten members, two of them filled
        // containers, costs 11 and adds two parts.
        values -= 1 + static_cast<int>(part.size());
    }
}

// Zero means that nothing is left to free. It is no measure of the work, since opening one part
// can add several.
size_t SceneLoader::releasedTemplates() { return ReleasedTemplates().templates.size() + ReleasedTemplates().parts.size(); }

// Counts the failure even when quiet. A full message reads like "loader: level: Car/Wheel:
// Light.color: unknown field".
void SceneLoader::Fail(const std::string& what) {
    ++failures_;
    if (quiet_) return;
    std::string where = source_;
    if (!objectPath_.empty()) where += ": " + objectPath_;
    if (!fieldOwner_.empty()) {
        where += ": ";
        where += fieldOwner_;
        if (!fieldKey_.empty()) (where += ".") += fieldKey_;
    }
    Log::Error("loader: {}: {}", where, what);
}

// Takes one object or an array of them. Those that fail are left out, so the result can be shorter
// than the input.
std::vector<GameObject*> SceneLoader::Build(const nlohmann::json& objects, Transform* parent) {
    std::vector<GameObject*> out;
    if (objects.is_array()) {
        for (const auto& o : objects)
            if (GameObject* g = BuildGuarded(o, parent)) out.push_back(g);
    } else if (GameObject* g = BuildGuarded(objects, parent)) {
        out.push_back(g);
    }
    roots_.insert(roots_.end(), out.begin(), out.end());
    return out;
}

void SceneLoader::ResolveReferences() {
    // Taken out of the member first, so a fixup that queues another does not disturb the loop; the
    // new one waits for the next call.
    auto fixups = std::move(fixups_);
    fixups_.clear();
    // Clears what the build left behind, so an error in a fixup does not name the object built
    // last.
    objectPath_.clear();
    SetField();
    for (auto& f : fixups) f();
}

// "Car/Wheel" looks for a root "Car" and below it "Wheel". An empty path or "." means the first
// root. If several roots share a name, the next is tried when the rest is not found below one.
// Returns nullptr if nothing matches.
GameObject* SceneLoader::ResolvePath(const std::string& path) {
    if (path.empty() || path == ".") return roots_.empty() ? nullptr : roots_.front();
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (GameObject* r : roots_) {
        if (r->name != head) continue;
        if (rest.empty()) return r;
        if (Transform* t = r->transform().Find(rest)) return t->gameObject();
    }
    // A template's paths may also start below its root.
    if (roots_.size() == 1)
        if (Transform* t = roots_.front()->transform().Find(path)) return t->gameObject();
    return nullptr;
}

GameObject* SceneLoader::BuildGuarded(const nlohmann::json& j, Transform* parent) {
    // Every known shape of bad data is reported where it is read; this is the net under them,
    // so that one bad object never stops the rest of the file.
    try {
        return BuildObject(j, parent, "");
    } catch (const nlohmann::json::exception& e) {
        Fail(e.what());
        return nullptr;
    }
}

GameObject* SceneLoader::BuildObject(const nlohmann::json& j, Transform* parent, const std::string& parentPath) {
    if (!j.is_object()) {
        Fail("an object must be a JSON object, got " + j.dump());
        return nullptr;
    }
    std::string name = j.contains("template") ? "" : "GameObject";
    // A provisional path, so that a bad "name" can be reported with a place; it is set again once
    // the name is known.
    objectPath_ = parentPath.empty() ? name : parentPath + "/" + name;
    SetField();
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) name = it->get<std::string>();
        else Fail("\"name\" must be text, got " + it->dump());
    }
    objectPath_ = parentPath.empty() ? name : parentPath + "/" + name;

    GameObject* obj = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            Fail("\"template\" must be an asset path");
            return nullptr;
        }
        const std::string tpl = j["template"].get<std::string>();
        const nlohmann::json* tj = LoadTemplateJson(tpl);
        if (!tj) {
            Fail("template not found: " + tpl);
            return nullptr;
        }
        if (TemplateDepth() >= kMaxTemplateDepth) {
            Fail("templates nest too deep at " + tpl);
            return nullptr;
        }
        ++TemplateDepth();
        SceneLoader inner(tpl);
        // LoadTemplateJson accepts only a JSON object, so at most one root comes back.
        auto built = inner.Build(*tj, parent);
        inner.ResolveReferences();
        --TemplateDepth();
        if (!inner.ok()) ++failures_;
        if (built.empty()) return nullptr;
        obj = built.front();
        if (!name.empty()) obj->name = name;
        // An unnamed copy gets its name from the template, so its path is known only now.
        objectPath_ = parentPath.empty() ? obj->name : parentPath + "/" + obj->name;
        ApplyCommon(*obj, j);
        if (j.contains("overrides")) ApplyOverrides(*obj, j["overrides"]);
    } else {
        auto owned = std::make_unique<GameObject>(name, j.contains("rect"));
        obj = owned.get();
        if (parent) parent->AdoptChild(std::move(owned));
        else SceneManager::Instance().AdoptRoot(std::move(owned));
        ApplyCommon(*obj, j);
        if (j.contains("components")) {
            if (!j["components"].is_array()) Fail("\"components\" must be an array");
            else
                for (const auto& cj : j["components"]) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        // Without a type there is no component to name, so the message points at
                        // the list.
                        SetField("components");
                        Fail("a component needs a \"type\" that is text, got " + cj.dump());
                        SetField();
                        continue;
                    }
                    const std::string type = cj["type"].get<std::string>();
                    const TypeInfo* info = TypeRegistry::Instance().Find(type);
                    if (!info || !info->create) {
                        Fail("unknown component type \"" + type + "\"");
                        // Skips this component only. The object and its other components are still
                        // built.
                        continue;
                    }
                    Component* c = obj->AddComponent(info->create());
                    ApplyComponentFields(*c, cj, type);
                }
        }
    }
    // Kept in a local because building each child overwrites objectPath_.
    const std::string myPath = parentPath.empty() ? obj->name : parentPath + "/" + obj->name;
    if (j.contains("children")) {
        if (!j["children"].is_array()) Fail("\"children\" must be an array");
        else
            for (const auto& cj : j["children"]) BuildObject(cj, &obj->transform(), myPath);
    }
    return obj;
}

// With `prepared`, the members found beforehand are used and `j` is not searched. "active" comes
// last, so the transform is in place before the object is switched on or off.
void SceneLoader::ApplyCommon(GameObject& obj, const nlohmann::json& j, const PreparedObject* prepared) {
    const nlohmann::json* tag = prepared ? prepared->tag : Member(j, "tag");
    if (tag) {
        if (tag->is_string()) obj.tag = tag->get_ref<const std::string&>();
        else Fail("\"tag\" must be text");
    }
    if (const nlohmann::json* layer = prepared ? prepared->layer : Member(j, "layer")) {
        const auto& l = *layer;
        // Takes a whole number from 0 to 31 or a known layer name. Anything else, such as 32, is
        // reported and leaves the layer as it was.
        if (int n = -1; l.is_number_integer() && NumberFits(l, n) && n >= 0 && n < 32) obj.layer = n;
        else if (l.is_string() && (n = Layers::NameToLayer(l.get_ref<const std::string&>())) >= 0) obj.layer = n;
        else Fail("unknown layer " + l.dump());
    }
    // Both keys write to the same transform component, so a field given in both ends with the
    // value from "rect".
    for (const char* key : {"transform", "rect"}) {
        const PreparedFields* fields = nullptr;
        const nlohmann::json* values = nullptr;
        // The first letter is enough to tell the two keys apart.
        if (prepared) fields = key[0] == 't' ? prepared->transform.get() : prepared->rectFields.get();
        else values = Member(j, key);
        if (!fields && !values) continue;
        SetField(key);
        Transform& t = obj.transform();
        if (fields) ApplyPreparedFields(t, *fields, nullptr);
        else ApplyComponentFields(t, *values, t.typeName());
        SetField();
    }
    if (const nlohmann::json* active = prepared ? prepared->active : Member(j, "active")) {
        if (active->is_boolean()) obj.SetActive(active->get<bool>());
        else Fail("\"active\" must be true or false");
    }
}

// Follows the same rules as ApplyPreparedFields but looks each field up every time. A rule changed
// in one must be changed in the other, or copies will differ by the route that built them.
void SceneLoader::ApplyComponentFields(Component& c, const nlohmann::json& fields, const std::string& typeName) {
    if (!fields.is_object()) {
        Fail("fields of " + typeName + " must be an object");
        return;
    }
    const TypeInfo* info = c.typeInfo();
    for (auto& [key, value] : fields.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (value.is_boolean()) c.SetEnabled(value.get<bool>());
            else Fail("\"enabled\" must be true or false");
            continue;
        }
        SetField(typeName, key);
        const FieldInfo* f = nullptr;
        for (const TypeInfo* t = info; t && !f; t = t->base) f = t->FindField(key);
        if (!f) {
            Fail("unknown field");
        } else {
            try {
                f->read(c, value, *this);
                NoteWrite(c);
            } catch (const nlohmann::json::exception& e) {
                Fail(e.what());
            }
        }
        SetField();
    }
}

// The form is path, then component type, then fields: {"Wheel": {"Light": {"enabled": false}}}
// switches off the Light on the child Wheel. A bad entry is reported and skipped, and the others
// still apply.
void SceneLoader::ApplyOverrides(GameObject& root, const nlohmann::json& overrides) {
    if (!overrides.is_object()) {
        Fail("\"overrides\" must be an object of paths");
        return;
    }
    for (auto& [path, comps] : overrides.items()) {
        GameObject* target = &root;
        // An empty path means the copy's root itself.
        if (!path.empty()) {
            Transform* t = root.transform().Find(path);
            target = t ? t->gameObject() : nullptr;
        }
        if (!target) {
            Fail("override target not found: " + path);
            continue;
        }
        if (!comps.is_object()) {
            Fail("override of " + path + " must be an object of components, got " + comps.dump());
            continue;
        }
        for (auto& [type, fields] : comps.items()) {
            // "active" stands among the component names but applies to the object.
            if (type == "active") {
                if (fields.is_boolean()) target->SetActive(fields.get<bool>());
                else Fail("override of " + path + ": \"active\" must be true or false");
                continue;
            }
            // An override only changes components that are there; a missing one is reported and
            // not added.
            Component* c = type == "transform" ? &target->transform() : FindComponentByTypeName(target, type);
            if (!c) {
                Fail("override: no component " + type + " on " + path);
                continue;
            }
            ApplyComponentFields(*c, fields, type);
        }
    }
}

}  // namespace engine
