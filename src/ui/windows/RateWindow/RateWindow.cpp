/*
 * Puts the rating question to the player. InitMsg and ClearMsg attach and detach the two answers;
 * yes hands over to RateMgr and closes, no just closes.
 */
#include "ui/windows/RateWindow/RateWindow.h"

#include "ui/managers/RateMgr.h"

#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(RateWindow)

void RateWindow::InitCtrl()
{
    btnYes = Util::GetChildControl<Button>(gameObject(), "imgBG/button/btnYes");
    btnNo = Util::GetChildControl<Button>(gameObject(), "imgBG/button/btnNo");
}

void RateWindow::InitMsg()
{
    if (btnYes)
    {
        // Each listener added here needs its match in ClearMsg, with the same object and method.
        btnYes->onClick.AddListener(this, &RateWindow::OnYesClick);
    }
    if (btnNo)
    {
        btnNo->onClick.AddListener(this, &RateWindow::OnNoClick);
    }
}

void RateWindow::ClearMsg()
{
    if (btnYes)
    {
        btnYes->onClick.RemoveListener(this, &RateWindow::OnYesClick);
    }
    if (btnNo)
    {
        btnNo->onClick.RemoveListener(this, &RateWindow::OnNoClick);
    }
}

void RateWindow::OnYesClick()
{
    RateMgr::Instance().ShowRate();
    WindowMgr::Instance().CloseWindow<RateWindow>();
}

// The refusal is not recorded here.
void RateWindow::OnNoClick()
{
    WindowMgr::Instance().CloseWindow<RateWindow>();
}
