/*
 * Runs one rewarded-ad offer at a time. OpenADWindow stores the offer type and its amounts,
 * switches on the matching group of controls and then opens the window. A tap on a watch button
 * requests the ad, and the reward callback ends in SuccessAD, which pays according to curADType
 * and closes the window. The offer lives in curADType and reward between those steps, so both must
 * be set before the window is shown.
 */
#include "ui/windows/ADWindow/ADWindow.h"

#include "bridge/AdManager.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/CurrencyMgr.h"
#include "model/CurrencyType.h"
#include "model/WorldMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/vec3.hpp>

REGISTER_COMPONENT(ADWindow)

namespace
{
// Accepts null because a control may be absent from the layout; the other controls are still
// switched.
void Show(Component* control, bool visible)
{
    if (control)
    {
        control->gameObject()->SetActive(visible);
    }
}
} // namespace

const char* ADWindow::PlacementName(ADType type)
{
    switch (type)
    {
    case ADType::FreeCash:
        return "FreeCash";
    case ADType::Boost:
        return "Boost";
    case ADType::DoubleProfit:
        return "DoubleProfit";
    case ADType::Offline:
        return "Offline";
    case ADType::ADUnlock:
        return "ADUnlock";
    }
    // A value outside the enumerators above falls back to the free cash placement, so the caller
    // gets a usable name in every case.
    return "FreeCash";
}

void ADWindow::InitCtrl()
{
    GameObject* root = gameObject();
    btnClose = Util::GetChildControl<Button>(root, "imgBG/btnClose");
    txtTitle = Util::GetChildControl<Text>(root, "imgBG/txtTitle");
    btnBoost = Util::GetChildControl<Button>(root, "imgBG/btnSpeed");
    imgBoost = Util::GetChildControl<Image>(root, "imgBG/imgBG/imgSpeed");
    txtBoost = Util::GetChildControl<Text>(root, "imgBG/txtSpeed");
    btnCoin = Util::GetChildControl<Button>(root, "imgBG/btnCoin");
    imgCoin = Util::GetChildControl<Image>(root, "imgBG/imgBG/imgCoin");
    txtCash = Util::GetChildControl<Text>(root, "imgBG/txtCoin");
    txtGem = Util::GetChildControl<Text>(root, "imgBG/txtGem");
    btnIncome = Util::GetChildControl<Button>(root, "imgBG/btnIncome");
    imgDouble = Util::GetChildControl<Image>(root, "imgBG/imgBG/imgIncome");
    txtDoubleIncome = Util::GetChildControl<Text>(root, "imgBG/txtIncome");
}

void ADWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &ADWindow::OnCloseClick);
    }
    // The three watch buttons share one handler: curADType, not the button pressed, decides which
    // ad is requested and what is granted.
    for (Button* watch : {btnCoin, btnBoost, btnIncome})
    {
        if (watch)
        {
            watch->onClick.AddListener(this, &ADWindow::OnBoostClick);
        }
    }
}

void ADWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &ADWindow::OnCloseClick);
    }
    // Mirrors InitMsg pair by pair; a listener added there and not removed here would stay
    // attached to its button.
    for (Button* watch : {btnCoin, btnBoost, btnIncome})
    {
        if (watch)
        {
            watch->onClick.RemoveListener(this, &ADWindow::OnBoostClick);
        }
    }
}

void ADWindow::OpenADWindow(ADType type)
{
    curADType = type;
    const WorldMgr& worlds = WorldMgr::Instance();
    // Income rate times seconds: at 50 cash per second and FreeCashTime 100 the offer is 5000. The
    // amounts are computed for every offer type, but only the FreeCash controls show them.
    reward = worlds.FactorysPerSecondIncome() * FreeCashTime;
    gem = worlds.FactorysPerGem() * FreeGemTime;
    if (txtTitle)
    {
        txtTitle->SetText(type == ADType::DoubleProfit ? "DOUBLE INCOME"
                          : type == ADType::Boost      ? "SPEED BOOST"
                                                       : "FREE CASH");
    }
    // At most one of these flags is true, so the groups exclude each other and the previous
    // offer's controls are switched off in the same pass.
    const bool boost = type == ADType::Boost;
    const bool cash = type == ADType::FreeCash;
    const bool income = type == ADType::DoubleProfit;
    Show(imgBoost, boost);
    Show(txtBoost, boost);
    Show(btnBoost, boost);
    Show(imgCoin, cash);
    Show(txtCash, cash);
    Show(btnCoin, cash);
    Show(txtGem, cash);
    Show(imgDouble, income);
    Show(txtDoubleIncome, income);
    Show(btnIncome, income);
    const ToolMgr& tool = ToolMgr::Instance();
    if (txtCash)
    {
        txtCash->SetText(tool.ACNum(reward, false, 3));
    }
    if (txtGem)
    {
        txtGem->SetText(tool.ACNum(gem, false, 3));
    }
    WindowMgr::Instance().OpenWindow<ADWindow>();
}

void ADWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<ADWindow>();
}

void ADWindow::OnBoostClick()
{
    // The reward arrives later; a window gone by then (a scene change) grants nothing.
    WeakRef<ADWindow> self(this);
    // The placement name is taken now, but SuccessAD reads curADType and reward again when the
    // callback runs, so they must still describe the same offer by then.
    AdManager::Instance()->ShowRewardAD(PlacementName(curADType),
                                        [self]
                                        {
                                            if (ADWindow* window = self.Get())
                                            {
                                                window->SuccessAD();
                                            }
                                        });
}

void ADWindow::SuccessAD()
{
    switch (curADType)
    {
    case ADType::FreeCash:
    {
        CurrencyMgr::Instance().AddCash(reward);
        const glm::vec3 start = btnBoost ? btnBoost->transform()->position() : glm::vec3(0.0f);
        Send::SendMsg(SendType::ShowFlyCoin, {CurrencyType::Cash, start, coinCount});
        break;
    }
    case ADType::Boost:
        // Timed offers pay nothing directly. They send two messages, first the one that starts the
        // ad time and then the one that turns the effect on.
        Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
        Send::SendMsg(SendType::BoostOpen, {true});
        break;
    case ADType::DoubleProfit:
        Send::SendMsg(SendType::OnStartADTime, {ADType::DoubleProfit});
        Send::SendMsg(SendType::DoubleIncomeOpen, {true});
        break;
    // Offline and ADUnlock have no grant here; the window still closes below.
    default:
        break;
    }
    WindowMgr::Instance().CloseWindow<ADWindow>();
}
