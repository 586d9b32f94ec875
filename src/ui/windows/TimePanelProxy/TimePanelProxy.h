// TimePanelProxy: the main window's panel of running boost timers (speed boost, double income).
#pragma once

#include "ui/windows/TimePanelProxy/TimeProgressView.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"

#include <memory>
#include <vector>

class GameObject;
class Transform;

// Owned and driven by the main window: SetData with its open, ClearData with its close, Update each
// frame. The texts are rewritten once a second, not every frame.
class TimePanelProxy
{
public:
    // node: the main window's "TimePanel" node, with the views "Boost" and "Income".
    explicit TimePanelProxy(GameObject* node);

    void SetData();
    void ClearData();
    void Update();

    // [bool show] each.
    void BoostOpen(const BroadcastCallBack::Args& objs);
    void DoubleIncomeOpen(const BroadcastCallBack::Args& objs);

    GameObject* ItemGO = nullptr;
    Transform* Trans = nullptr;
    // Seconds since the texts were last rewritten.
    float curTime = 0.0f;
    float refreshTime = 1.0f;
    // The Boost view, then the DoubleProfit view.
    std::vector<std::unique_ptr<TimeProgressView>> viewList;

private:
    void ShowView(ADType type, const BroadcastCallBack::Args& objs);

    Subscriptions subscriptions;
};
