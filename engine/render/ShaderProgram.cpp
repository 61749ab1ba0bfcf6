/*
 * Compiles a vertex and a fragment stage, links them into one GL program and sets its uniforms by
 * name. Build has to succeed before the program can be used. The Set overloads act on whichever
 * program GL has in use, so Use comes before them. Locations are looked up once by name and then
 * kept in a map.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/GL.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

using namespace gl;

namespace {
// Returns 0 on failure, a name GL never gives to a shader, and leaves no shader object behind.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint s = glCreateShader(stage);
    const char* parts[] = {ShaderHeader(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && gl::loaded()) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return error = name + " " + error, false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return error = name + " " + error, false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program keeps its own code, so the stages can go whether or not the link worked;
    // GL frees them once no program holds them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = name + " link: " + log;
        glDeleteProgram(p);
        return false;
    }
    // Stored only after a good link, so a failed Build leaves program_ as it was.
    program_ = p;
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    // A name the linker dropped gives -1, which is cached too; glUniform ignores that location, so
    // setting an unused uniform does nothing.
    if (it == locations_.end()) it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
    return it->second;
}

void ShaderProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void ShaderProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void ShaderProgram::Set(const char* u, const glm::vec2& v) { glUniform2f(Location(u), v.x, v.y); }
void ShaderProgram::Set(const char* u, const glm::vec3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* u, const glm::vec4& v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
// GL_FALSE means no transpose: glm stores columns first, as GL expects.
void ShaderProgram::Set(const char* u, const glm::mat4& v) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(v)); }

}  // namespace engine
