#include "ui/windows/OfflineWindow/OfflineWindow.h"

#include "core/ToolMgr.h"
#include "engine/core/Log.h"
#include "model/WorldMgr.h"

#include <fmt/format.h>

namespace
{
double offeredReward = 0.0;
}

void OfflineWindow::OpenWindow(int64_t offlineTime)
{
    const double income = WorldMgr::Instance().FactorysPerSecondIncome();
    const double offer = income * static_cast<double>(offlineTime);
    if (!(offer > 0.0))
    {
        return;
    }
    offeredReward = offer;
    Log::Info(fmt::format("OfflineWindow: {} gold for {} s away", ToolMgr::Instance().ACNum(offer, false, 3),
                          offlineTime));
}

double OfflineWindow::reward()
{
    return offeredReward;
}

void OfflineWindow::ClearReward()
{
    offeredReward = 0.0;
}
