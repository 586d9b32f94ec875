// GlShader: a vertex and fragment program compiled from sources written for both desktop GL 3.3 core
// and GLSL ES 3.0; the #version line (and ES precision) is put in front at load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class GlslDialect
{
    Desktop330, // "#version 330 core"
    Es300,      // "#version 300 es" with highp floats
};

class GlShader
{
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; false with the compiler's log in `error` ("<name>: ..."). `defines` (lines
    // such as "#define LIT\n") go in front of both bodies.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
               GlslDialect dialect, std::string& error, std::string_view defines = {});
    // The source as handed to the compiler.
    static std::string WithVersion(std::string_view body, GlslDialect dialect, bool fragment,
                                   std::string_view defines = {});

    uint32_t Program() const { return program; }
    // -1 when the program has no such uniform (optimised away).
    int Uniform(const char* uniformName) const;
    void Use() const;

private:
    uint32_t program = 0;
};
