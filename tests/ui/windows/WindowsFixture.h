// WindowsFixture: the model and the board as the game boots them, plus the interface root and the
// event system of the start scene, so that the real window templates open over a real board.
#pragma once

#include "../../scene/BoardFixture.h"

#include "ui/framework/UIRootTwoD.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"

#include "bridge/AdManager.h"
#include "core/ToolMgr.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fstream>

class WindowsFixture : public BoardFixture
{
protected:
    void SetUp() override
    {
        Screen::SetSize(1080, 1920);
        WindowMgr::Instance().Clear();
        WindowMgr::Instance().maskItemViewList.clear();
        BoardFixture::SetUp();
        BuildInterfaceRoot();
        AdManager::Configure(AdSettings{AdProviderKind::Instant});
    }

    void TearDown() override
    {
        if (WindowMgr::Instance().IsOpen("HeroUpgradeWindow"))
        {
            WindowMgr::Instance().CloseWindow<HeroUpgradeWindow>();
        }
        if (WindowMgr::Instance().IsOpen("MainWindow"))
        {
            WindowMgr::Instance().CloseWindow<MainWindow>();
        }
        BoardFixture::TearDown();
        WindowMgr::Instance().Clear();
        WindowMgr::Instance().maskItemViewList.clear();
        AdManager::Configure(AdSettings{});
        Input::Reset();
    }

    // "UIRoot" with its four layer canvases and the "EventSystem", as scenes/Start.json has them.
    static void BuildInterfaceRoot()
    {
        std::ifstream in(Resources::Root() / "scenes" / "Start.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (const nlohmann::json& object : scene["objects"])
        {
            const std::string name = object.value("name", "");
            if (name == "UIRoot" || name == "EventSystem")
            {
                auto objectTemplate = Template::FromText(name, object.dump());
                Object::Instantiate(objectTemplate.get())->name = name;
            }
        }
    }

    static MainWindow& OpenMain()
    {
        WindowMgr::Instance().OpenWindow<MainWindow>();
        MainWindow* window = MainWindow::Instance();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    static HeroUpgradeWindow& OpenHero()
    {
        WindowMgr::Instance().OpenWindow<HeroUpgradeWindow>();
        Seconds(0.5f); // the pop-in
        return *HeroUpgradeWindow::Instance();
    }
    static UpgradeItem& Item(UpgradeType type)
    {
        return *MainWindow::Instance()->Ctrl().upgradePanel->Item(type);
    }
    static HeroUpgradePanel& Row(UpgradeType type) { return *HeroUpgradeWindow::Instance()->Row(type); }
    static void Tap(UpgradeItem& item) { item.btnUpgrade->Press(); }
    static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static void SetGems(double gems) { CurrencyMgr::Instance().SetGem(gems); }
    static void SetGold(double gold) { CurrencyMgr::Instance().SetGold(gold); }
    // The guide finger's target, or "" while it is not on screen.
    static std::string FingerTarget()
    {
        MainWindow* window = MainWindow::Instance();
        if (!window->FingerShown())
        {
            return "";
        }
        return window->Ctrl().Finger->transform()->parent()->gameObject()->name;
    }
    // Unlocks tiles through the Land line as a player does: tap the line, then the offered tile.
    static void BuyLand()
    {
        Tap(Item(UpgradeType::Land));
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                land->btnUnlock->Press();
                Seconds(0.1f);
                return;
            }
        }
        ADD_FAILURE() << "no tile offered its button";
    }
};
