#pragma once

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace engine {

// A linked GLSL program with cached uniform locations. Needs a current GL context.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Sources without a #version line: the context's header goes first. False with the
    // compiler's log in `error`.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const;
    bool valid() const { return program_ != 0; }

    void Set(const char* uniform, int v);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, const glm::vec2& v);
    void Set(const char* uniform, const glm::vec3& v);
    void Set(const char* uniform, const glm::vec4& v);
    void Set(const char* uniform, const glm::mat4& v);

private:
    int Location(const char* uniform);

    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
