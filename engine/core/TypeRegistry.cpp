/*
 * Stores the type descriptions and answers lookups on them. A member lookup tries the type's own
 * entries first and then climbs the base chain, so a derived entry hides an inherited one of the
 * same name, and null means no type in the chain has it.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return base ? base->FindField(n) : nullptr;
}

const StaticInfo* TypeInfo::FindStatic(const std::string& n) const {
    for (const auto& s : statics)
        if (s.name == n) return &s;
    return base ? base->FindStatic(n) : nullptr;
}

const std::function<void(Component&, const std::any*)>* TypeInfo::FindMethod(const std::string& n) const {
    if (auto it = methods.find(n); it != methods.end()) return &it->second;
    return base ? base->FindMethod(n) : nullptr;
}

bool TypeInfo::IsA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    if (auto it = byName_.find(raw->name); it != byName_.end()) {
        // Registering again (tests call the registration functions repeatedly): keep the first.
        return *it->second;
    }
    // The unique_ptr keeps each TypeInfo at a fixed address while types_ grows; the raw pointers
    // in both maps and in the base fields depend on that.
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine
