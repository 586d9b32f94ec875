// WindowTestSupport: a throw-away assets folder for window templates, an interface root and windows
// that record their hooks, shared by the window framework and game state tests.
#pragma once

#include "core/TypeName.h"
#include "ui/framework/BaseWindowWrapper.h"
#include "ui/framework/UIRootTwoD.h"
#include "ui/framework/WindowInfo.h"
#include "ui/framework/WindowMgr.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace windowtest
{
// Every hook of every recording window, as "Class.Hook", in call order.
inline std::vector<std::string>& Hooks()
{
    static std::vector<std::string> hooks;
    return hooks;
}

template <class T> class RecordingWindow : public BaseWindowWrapper<T>
{
public:
    void InitCtrl() override { Record("InitCtrl"); }
    void OnPreOpen() override { Record("OnPreOpen"); }
    void InitMsg() override { Record("InitMsg"); }
    void OnOpen() override { Record("OnOpen"); }
    void ClearMsg() override { Record("ClearMsg"); }
    void OnPreClose() override { Record("OnPreClose"); }
    void OnClose() override
    {
        Record("OnClose");
        BaseWindow::OnClose();
    }
    // Shown: the object becomes active while opening.
    void OnEnable() override
    {
        if (this->hasOpen)
        {
            Record("Shown");
        }
    }

protected:
    void Record(const std::string& hook) { Hooks().push_back(TypeName<T>() + "." + hook); }
};

// A fresh assets folder holding copies of the game's interface templates plus whatever a test writes.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        originalRoot = Resources::Root();
        folder = std::filesystem::temp_directory_path() /
                 ("riftguard-windows-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // What window templates refer to: the templates themselves, their animations, sprites and fonts.
        for (const char* sub : {"ui", "Anim", "Atlas", "fonts", "Material"})
        {
            if (std::filesystem::exists(originalRoot / sub))
            {
                std::filesystem::copy(originalRoot / sub, folder / sub,
                                      std::filesystem::copy_options::recursive);
            }
        }
        Resources::SetRoot(folder);
        Template::ClearCache();
        BuildRoot();
    }

    void TearDown() override
    {
        Reset();
        Resources::SetRoot(originalRoot);
        Template::ClearCache();
        std::filesystem::remove_all(folder);
    }

    static void Reset()
    {
        Tween::KillAll();
        RoutineRunner::Instance().StopAll();
        Scene::Active().Clear();
        WindowMgr::Instance().Clear();
        WindowMgr::Instance().maskItemViewList.clear(); // their objects went with the scene
        Time::Reset();
        Input::Reset();
        Hooks().clear();
    }

    // Writes "ui/Win_<name>.json": a root with the class `name` and these WindowInfo fields.
    void WriteWindow(const std::string& name, const nlohmann::json& info,
                     const nlohmann::json& children = nlohmann::json::array()) const
    {
        nlohmann::json windowInfo = info;
        windowInfo["type"] = "WindowInfo";
        const nlohmann::json root = {
            {"name", "Win_" + name},
            {"layer", 5},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
            {"components", {{{"type", name}}, windowInfo}},
            {"children", children},
        };
        WriteAsset("ui/Win_" + name, root);
    }

    void WriteAsset(const std::string& path, const nlohmann::json& content) const
    {
        const std::filesystem::path file = folder / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content.dump(2);
    }

    void RemoveAsset(const std::string& path) const { std::filesystem::remove(folder / (path + ".json")); }

    // The interface root and the event system as the start scene has them.
    void BuildRoot()
    {
        std::ifstream in(originalRoot / "scenes" / "Start.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (const nlohmann::json& object : scene["objects"])
        {
            const std::string name = object.value("name", "");
            if (name == "UIRoot" || name == "EventSystem")
            {
                auto objectTemplate = Template::FromText(name, object.dump());
                GameObject* built = Object::Instantiate(objectTemplate.get());
                built->name = name;
                if (name == "UIRoot")
                {
                    uiRoot = built;
                }
            }
        }
        ASSERT_NE(uiRoot, nullptr) << "the start scene has no UIRoot";
    }

    Transform* Layer(const std::string& panel) const { return uiRoot->transform()->Find(panel); }

    static void Frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(dt);
        }
    }

    // A mouse click at a pixel (origin bottom left), pressed on one frame and released on the next.
    static void Click(const glm::vec2& pixels)
    {
        Input::InjectMousePosition(pixels);
        Input::InjectMouseButton(0, true);
        Frames(1);
        Input::InjectMouseButton(0, false);
        Frames(1);
    }

    static std::vector<std::string> TakeHooks()
    {
        std::vector<std::string> taken;
        taken.swap(Hooks());
        return taken;
    }

    std::filesystem::path originalRoot;
    std::filesystem::path folder;
    GameObject* uiRoot = nullptr;
};
} // namespace windowtest
