// SceneLoader: builds a scene from "scenes/<name>.json": {"objects": [template nodes...]}.
#pragma once

#include <string_view>

class SceneLoader
{
public:
    // Replaces the objects of the active scene (keeping the ones marked to survive loads) with the
    // file's root objects. Logs an error naming the file and returns false when it cannot.
    static bool Load(std::string_view path);
};
