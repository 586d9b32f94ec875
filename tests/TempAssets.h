// TempAssets: a throw-away assets folder for tests that load templates by path.
#pragma once

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Points the loader at a fresh folder for its lifetime; files are written relative to it
// ("Prefab/Enemy/Enemy_1.json"). The previous root and an empty template cache come back after.
class TempAssets
{
public:
    explicit TempAssets(const std::string& label)
        : previous(Resources::Root()), dir(std::filesystem::temp_directory_path() /
                                           ("riftguard-assets-" + label + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir);
        Template::ClearCache();
    }
    ~TempAssets()
    {
        Template::ClearCache();
        Resources::SetRoot(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};
