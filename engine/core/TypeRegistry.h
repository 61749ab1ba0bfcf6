/*
 * Describes component types at run time, so that they can be created and their fields, statics and
 * methods reached by name. Register fills a TypeInfo, letting T::Reflect add entries through a
 * TypeBuilder, and Add then stores it under both its name and its C++ type. The builder wraps
 * member pointers in lambdas that take a plain Component and cast it to T, so callers need not
 * know T. Inherited entries are not copied but found through the base pointer.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<Value(const Component&)> get;
};

struct StaticInfo {
    std::string name;
    std::function<Value()> get;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    // Stays empty for a type that is abstract or has no default constructor, so test it before
    // calling.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<StaticInfo> statics;
    std::map<std::string, std::function<void(Component&, const std::any*)>> methods;

    const FieldInfo* FindField(const std::string& n) const;
    const StaticInfo* FindStatic(const std::string& n) const;
    const std::function<void(Component&, const std::any*)>* FindMethod(const std::string& n) const;
    bool IsA(const std::string& typeName) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field the data loader sets and tests read by name.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                // The cast is unchecked: the component passed in must really be a T or derive from
                // it.
                return FieldTraits<M>::Read(static_cast<T&>(c).*member, j, ctx);
            },
            [member](const Component& c) { return FieldTraits<M>::ToValue(static_cast<const T&>(c).*member); }});
        return *this;
    }
    // A static field that tests and scenarios read.
    template <class S>
    TypeBuilder& Static(const char* name, S* ptr) {
        // Only the pointer is captured, so each get reads the current value and the variable must
        // outlive the registry entry.
        info_.statics.push_back(StaticInfo{name, [ptr] { return FieldTraits<std::remove_cv_t<S>>::ToValue(*ptr); }});
        return *this;
    }
    // An operation callable by name (Invoke, SendMessage, tween completions).
    template <class C>
    TypeBuilder& Method(const char* name, void (C::*op)()) {
        static_assert(std::is_base_of_v<C, T>);
        // One entry per name: a second Method call with the same name, even for another overload,
        // replaces the first.
        info_.methods[name] = [op](Component& c, const std::any*) { (static_cast<T&>(c).*op)(); };
        return *this;
    }
    // An operation with one argument; a by-name call without a matching argument is ignored.
    template <class C, class A>
    TypeBuilder& Method(const char* name, void (C::*op)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        info_.methods[name] = [op, n = std::string(name)](Component& c, const std::any* arg) {
            if (arg) {
                // any_cast matches the exact type and converts nothing: an int in the any does not
                // reach a method that takes a float.
                if (const Arg* v = std::any_cast<Arg>(arg)) {
                    (static_cast<T&>(c).*op)(*v);
                    return;
                }
            }
            Log::Debug("{}: {} called without its argument", c.ToString(), n);
        };
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers T under `name`; fields, statics and operations of Base are inherited.
    template <class T, class Base = Component>
    TypeInfo& Register(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        // Base has to be registered before T, since Find gives null for an unknown type and T
        // would then inherit nothing. Component itself is left out of the chain.
        if constexpr (!std::is_same_v<Base, Component>) info->base = Find(typeid(Base));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] {
                auto c = std::make_unique<T>();
                // Known now: the engine need not list it for steps it would only leave.
                c->unusedSteps_ = Component::UnusedStepsOf<T>();
                return std::unique_ptr<Component>(std::move(c));
            };
        TypeBuilder<T> builder(*info);
        // A Reflect that T merely inherits takes a TypeBuilder of the base, so this test fails for
        // it and the base's entries are not added twice.
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) T::Reflect(builder);
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Of() const { return Find(typeid(T)); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
