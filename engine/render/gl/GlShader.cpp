/*
 * Turns shader bodies into a linked GL program and reports failures as text. Build puts each body
 * through WithVersion and Compile, vertex stage first, then links the two. Each failing step frees
 * the GL objects it made, so an earlier program stays usable until a new one has linked.
 */
#include "engine/render/gl/GlShader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace
{
std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
    {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed char, so a reported length of 0 still gives a terminated, empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
    {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    }
    else
    {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        // The log has to be read before the shader is deleted; 0, never a valid shader name, then
        // tells Build that this stage failed.
        error =
            (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlShader::~GlShader()
{
    if (program != 0)
    {
        glDeleteProgram(program);
    }
}

std::string GlShader::WithVersion(std::string_view body, GlslDialect dialect, bool fragment,
                                  std::string_view defines)
{
    std::string source = dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    if (dialect == GlslDialect::Es300)
    {
        // ES fragment shaders have no default float precision, so one must be declared ahead of
        // the body.
        source +=
            fragment ? "precision highp float;\nprecision mediump sampler2D;\n" : "precision highp float;\n";
    }
    // After #version, which GLSL wants first, and before the body, whose #ifdef lines test these
    // names.
    source += defines;
    source += body;
    return source;
}

bool GlShader::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     GlslDialect dialect, std::string& error, std::string_view defines)
{
    const std::string prefix = std::string(name) + ": ";
    const GLuint vertex = Compile(GL_VERTEX_SHADER, WithVersion(vertexBody, dialect, false, defines), error);
    if (vertex == 0)
    {
        error = prefix + error;
        return false;
    }
    const GLuint fragment =
        Compile(GL_FRAGMENT_SHADER, WithVersion(fragmentBody, dialect, true, defines), error);
    if (fragment == 0)
    {
        error = prefix + error;
        glDeleteShader(vertex);
        return false;
    }
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    glLinkProgram(linked);
    // Only marks them for deletion: while attached they live on, and go when the program is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        error = prefix + "link: " + InfoLog(linked, true);
        glDeleteProgram(linked);
        return false;
    }
    // Replaced only now that linking succeeded; uniform locations taken from the old program must
    // be queried again.
    if (program != 0)
    {
        glDeleteProgram(program);
    }
    program = linked;
    return true;
}

int GlShader::Uniform(const char* uniformName) const
{
    return glGetUniformLocation(program, uniformName);
}

void GlShader::Use() const
{
    glUseProgram(program);
}
