// FieldReader: typed reading of one template node's fields, with errors naming file and JSON path.
#pragma once

#include "engine/core/Color.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

class FieldReader
{
public:
    FieldReader(const nlohmann::json& fields, std::string where) : json(fields), location(std::move(where)) {}

    const nlohmann::json& Json() const { return json; }
    const std::string& Where() const { return location; }
    bool Has(const char* key) const { return json.is_object() && json.contains(key); }
    FieldReader Child(const char* key) const;

    // Each Get leaves `out` untouched when the field is absent; a field of the wrong type logs
    // "<file>: <json path>/<key>: expected <kind>" and also leaves it untouched.
    bool Get(const char* key, bool& out) const;
    bool Get(const char* key, int& out) const;
    bool Get(const char* key, float& out) const;
    bool Get(const char* key, double& out) const;
    bool Get(const char* key, std::string& out) const;
    bool Get(const char* key, glm::vec2& out) const;
    bool Get(const char* key, glm::vec3& out) const;
    bool Get(const char* key, glm::vec4& out) const;
    // Colours as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    bool Get(const char* key, Color& out) const;
    bool Get(const char* key, std::vector<float>& out) const;
    bool Get(const char* key, std::vector<std::string>& out) const;
    bool Get(const char* key, std::vector<glm::vec3>& out) const;
    // Enumerations written as one of the given names; the index is stored.
    bool GetEnum(const char* key, int& out, std::initializer_list<const char*> names) const;

    void ReportError(const std::string& key, const std::string& problem) const;

private:
    const nlohmann::json& json;
    std::string location;
};

// Parses "#RRGGBB" / "#RRGGBBAA"; false when malformed.
bool ParseHexColor(const std::string& text, Color& out);
