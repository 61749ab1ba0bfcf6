#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// What a field reader needs from the loader: deferred reference fix-ups and error lines.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs after the whole file is built.
    virtual void Defer(std::function<void()> fixup) = 0;
    // Finds an object of the file being loaded by its path from the file's root.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    virtual void Fail(const std::string& what) = 0;
};

// A reference to an object template by asset path (e.g. "Popups/PausePopup").
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

template <class T, class = void>
struct FieldTraits;

// The readers that look into the JSON are defined in FieldTraits.cpp, so that this header and
// every component header stay clear of the JSON library; the number and vector readers are
// instantiated there for the types below.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const T& v) { return Value::Number(static_cast<double>(v)); }
};
extern template struct FieldTraits<char>;
extern template struct FieldTraits<signed char>;
extern template struct FieldTraits<unsigned char>;
extern template struct FieldTraits<short>;
extern template struct FieldTraits<unsigned short>;
extern template struct FieldTraits<int>;
extern template struct FieldTraits<unsigned>;
extern template struct FieldTraits<long>;
extern template struct FieldTraits<unsigned long>;
extern template struct FieldTraits<long long>;
extern template struct FieldTraits<unsigned long long>;
extern template struct FieldTraits<float>;
extern template struct FieldTraits<double>;

template <>
struct FieldTraits<bool> {
    static bool Read(bool& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(bool v) { return Value::Bool(v); }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const std::string& v) { return Value::Text(v); }
};

// An enum value as its integer or as one of `names` (then its index).
bool ReadEnumIndex(int& out, const nlohmann::json& j, std::span<const char* const> names, LoadContext& ctx);

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        int i = 0;
        if (!ReadEnumIndex(i, j, EnumNames<E>::names, ctx)) return false;
        out = static_cast<E>(i);
        return true;
    }
    static Value ToValue(E v) {
        const auto& names = EnumNames<E>::names;
        const auto i = static_cast<size_t>(v);
        if (i < names.size()) return Value::Text(names[i]);
        return Value::Number(static_cast<double>(static_cast<int>(v)));
    }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(V& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const V& v) {
        std::string s;
        for (glm::length_t i = 0; i < N; ++i) s += (i ? " " : "") + Value::Number(v[i]).ToString();
        return Value::Text(s);
    }
};

extern template struct FieldTraits<glm::vec2>;
extern template struct FieldTraits<glm::vec3>;
extern template struct FieldTraits<glm::vec4>;

// Colours: [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ReadColor(glm::vec4& out, const nlohmann::json& j);

// Rotations: Euler angles in degrees [x, y, z] (applied z, x, y as usual for scenes).
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& q);

template <>
struct FieldTraits<glm::quat> {
    static bool Read(glm::quat& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const glm::quat& q) { return FieldTraits<glm::vec3>::ToValue(ToEulerDegrees(q)); }
};

template <>
struct FieldTraits<TemplateRef> {
    static bool Read(TemplateRef& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const TemplateRef& v) { return Value::Text(v.path.empty() ? "none" : v.path); }
};

// {"ref": "Path/From/Root"} or {"ref": "...", "component": "Type"}; null empties the field at
// once through `reset`. After the whole file is built, `assign` gets the object the path names
// (a missing one is logged). False when `j` is no reference.
using RefAssign = std::function<void(GameObject& target, const std::string& path, const std::string& component)>;
bool ReadReference(const nlohmann::json& j, LoadContext& ctx, const std::function<void()>& reset, RefAssign assign);
Component* FindComponentByTypeName(GameObject* obj, const std::string& typeName);

template <>
struct FieldTraits<Ref<GameObject>> {
    static bool Read(Ref<GameObject>& out, const nlohmann::json& j, LoadContext& ctx) {
        return ReadReference(j, ctx, [&out] { out.Reset(); },
                             [&out](GameObject& target, const std::string&, const std::string&) { out = &target; });
    }
    static Value ToValue(const Ref<GameObject>& r) { return Value::Text(r ? r->name : "none"); }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        return ReadReference(j, ctx, [&out] { out.Reset(); },
                             [&out, &ctx](GameObject& target, const std::string& path, const std::string& component) {
                                 T* c = component.empty()
                                            ? target.GetComponent<T>()
                                            : dynamic_cast<T*>(FindComponentByTypeName(&target, component));
                                 if (!c) {
                                     ctx.Fail("no component " +
                                              (component.empty() ? std::string("of the field's type") : component) +
                                              " on " + path);
                                     return;
                                 }
                                 out = c;
                             });
    }
    static Value ToValue(const Ref<T>& r) { return Value::Text(r ? r->gameObject()->name : "none"); }
};

// The length of an array field; false (logged) when `j` is no array, or with `exact` not one
// of that many items.
bool ReadArraySize(const nlohmann::json& j, LoadContext& ctx, size_t& size, std::optional<size_t> exact = {});
const nlohmann::json& ArrayItem(const nlohmann::json& j, size_t i);

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        size_t n = 0;
        if (!ReadArraySize(j, ctx, n)) return false;
        out.clear();
        out.resize(n);
        bool ok = true;
        for (size_t i = 0; i < n; ++i) ok = FieldTraits<T>::Read(out[i], ArrayItem(j, i), ctx) && ok;
        return ok;
    }
    static Value ToValue(const std::vector<T>& v) { return Value::Number(static_cast<double>(v.size())); }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static bool Read(std::array<T, N>& out, const nlohmann::json& j, LoadContext& ctx) {
        size_t n = 0;
        if (!ReadArraySize(j, ctx, n, N)) return false;
        bool ok = true;
        for (size_t i = 0; i < N; ++i) ok = FieldTraits<T>::Read(out[i], ArrayItem(j, i), ctx) && ok;
        return ok;
    }
    static Value ToValue(const std::array<T, N>&) { return Value::Number(static_cast<double>(N)); }
};

}  // namespace engine
