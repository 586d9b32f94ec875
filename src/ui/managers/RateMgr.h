// RateMgr: offers the rating prompt once a fixed portal level is revealed in the first world.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"

#include <string_view>

class RateMgr : public Singleton<RateMgr>
{
public:
    static constexpr std::string_view NativeClass = "dov.ude.rovu.ZereDoroz";
    static constexpr std::string_view NativeMethod = "ShowRate";

    // The portal level whose reveal in world 1 offers the prompt.
    int level = 3;

    // Registers ShowRate -> OnShowRate.
    void Init();
    void Clear();

    // [portal level]: opens the rating window at the right level in world 1.
    void OnShowRate(const BroadcastCallBack::Args& objs);
    // Hands over to the platform's store-rating prompt (nothing when the platform has none).
    void ShowRate();

private:
    friend class Singleton<RateMgr>;
    RateMgr() = default;

    Subscriptions subscriptions;
};
