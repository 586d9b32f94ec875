/*
 * Turns time away into a gold offer and pays it out once. OpenWindow adds to a total shared by the
 * whole file, and shows it if a window can be made. Each way of closing goes through Collect,
 * which empties the total before paying, so whichever comes first takes the offer.
 */
#include "ui/windows/OfflineWindow/OfflineWindow.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/CurrencyMgr.h"
#include "model/CurrencyType.h"
#include "model/WorldMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <glm/vec3.hpp>

REGISTER_COMPONENT(OfflineWindow)

namespace
{
// The offer is kept apart from the window object so that it is known (and shown in the dump) even
// where no window can be made.
double offeredReward = 0.0;
constexpr int flyCoinCount = 10;
} // namespace

void OfflineWindow::OpenWindow(int64_t offlineTime)
{
    const double income = WorldMgr::Instance().FactorysPerSecondIncome();
    // At 5 gold per second, 120 seconds away give an offer of 600.
    const double offer = income * static_cast<double>(offlineTime);
    // Written as a negation so that a NaN is turned away along with zero and negative offers.
    if (!(offer > 0.0))
    {
        return;
    }
    // A waiting 600 and a new 300 make 900. The log names the new part, the window text the whole
    // sum.
    offeredReward += offer;
    Log::Info(fmt::format("OfflineWindow: {} gold for {} s away", ToolMgr::Instance().ACNum(offer, false, 3),
                          offlineTime));
    OfflineWindow* window = Instance();
    // Without a window the offer stays in the total, where reward() still reports it.
    if (!window)
    {
        return;
    }
    if (window->txtCash)
    {
        window->txtCash->SetText(ToolMgr::Instance().ACNum(offeredReward, false, 3));
    }
    WindowMgr::Instance().OpenWindow<OfflineWindow>();
}

double OfflineWindow::reward()
{
    return offeredReward;
}

void OfflineWindow::ClearReward()
{
    offeredReward = 0.0;
}

void OfflineWindow::InitCtrl()
{
    btnClose = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnClose");
    txtCash = Util::GetChildControl<Text>(gameObject(), "Root/BG/missionsBg/txtCash");
    btnAD = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnAD");
}

void OfflineWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &OfflineWindow::OnCloseClick);
    }
    if (btnAD)
    {
        btnAD->onClick.AddListener(this, &OfflineWindow::OnADClick);
    }
}

void OfflineWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &OfflineWindow::OnCloseClick);
    }
    if (btnAD)
    {
        btnAD->onClick.RemoveListener(this, &OfflineWindow::OnADClick);
    }
}

void OfflineWindow::OnPreClose()
{
    // After a button has collected, the total is already 0 and this call pays nothing.
    Collect(1.0);
}

void OfflineWindow::OnCloseClick()
{
    Collect(1.0);
    WindowMgr::Instance().CloseWindow<OfflineWindow>();
}

void OfflineWindow::OnADClick()
{
    Collect(2.0);
    WindowMgr::Instance().CloseWindow<OfflineWindow>();
}

void OfflineWindow::Collect(double factor)
{
    const double pay = offeredReward * factor;
    // Emptied before the payment, so a repeated call computes 0 and returns below without paying
    // or sending coins.
    offeredReward = 0.0;
    if (!(pay > 0.0))
    {
        return;
    }
    CurrencyMgr::Instance().AddCash(pay);
    const glm::vec3 start = gameObject()->transform()->position();
    // The coins start at the window's own position. Their number is fixed and does not follow the
    // amount paid.
    Send::SendMsg(SendType::ShowFlyCoin, {CurrencyType::Cash, start, flyCoinCount});
}
