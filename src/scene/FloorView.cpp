/*
 * Keeps a floor's scene object in step with its FloorInfo: the level decides whether the floor
 * shows and which pooled portal model it carries. SetData binds the floor and starts the rise,
 * FreshStep fetches the model, and ReturnPortal gives it back. A merge flies one portal to the
 * other floor and then refreshes both views, the survivor first. Tweens and delayed calls can
 * outlast a view, so their callbacks hold a weak token and do nothing once the view is gone.
 */
#include "scene/FloorView.h"

#include "bridge/AdManager.h"
#include "core/SoundMgr.h"
#include "core/ToolMgr.h"
#include "data/InstantiateMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "model/ADTimeMgr.h"
#include "model/FloorInfo.h"
#include "scene/BezierMgr.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace
{
// One handler shared by all floors. It is created on first use and never deleted, so it stays
// valid even during static destruction.
std::function<void(int)>& NewFoodHandler()
{
    static auto* handler = new std::function<void(int)>();
    return *handler;
}

// How high a merged portal flies above the midpoint of the two floors, and for how long.
constexpr float MergeHeight = 2.0f;
constexpr float MergeTime = 0.5f;
constexpr float PopTime = 0.2f;
constexpr float InterstitialDelay = 0.8f;
} // namespace

void FloorView::SetNewFoodHandler(std::function<void(int)> handler)
{
    NewFoodHandler() = std::move(handler);
}

void FloorView::ShowNewFood(int level)
{
    if (const auto& handler = NewFoodHandler())
    {
        handler(level);
    }
}

// The view is the sole lasting owner of the alive token; callbacks take weak copies, which expire
// with the view.
FloorView::FloorView(GameObject* _go, WorldView* _worldView, LandView* _landView)
    : go(_go), landView(_landView), worldView(_worldView), alive(std::make_shared<FloorView*>(this))
{
    if (_go)
    {
        Trans = _go->transform();
        portal = _go->transform()->Find("Portal");
        if (!portal)
        {
            Log::Error(fmt::format("FloorView: {0} has no child \"Portal\"", _go->name));
        }
    }
}

FloorView::~FloorView()
{
    // The floor object can outlive this view, so a rise still running on it is stopped here.
    if (Transform* t = Trans.Get())
    {
        Tween::Kill(t);
    }
}

void FloorView::SetData(FloorInfo* _floorInfo, bool /*isShowAnim*/)
{
    floorInfo = _floorInfo;
    if (!floorInfo)
    {
        return;
    }
    // The index is stored before the portal is built, and also for a floor of level 0, which stays
    // hidden.
    if (landView)
    {
        floorInfo->SetIndex(landView->index);
    }
    if (GameObject* floor = go.Get())
    {
        floor->SetActive(floorInfo->Level() > 0);
    }
    FreshStep(false);
    Transform* t = Trans.Get();
    if (!t)
    {
        return;
    }
    // Stops an earlier rise so that two tweens never pull the same transform.
    Tween::Kill(t);
    // The boost is held at 1 or more, so the rise never takes longer than moveTime and the
    // division is never by zero: boost 2 gives 0.5 s, boost 0 still gives 1 s.
    const float mul = std::max(ADTimeMgr::Instance().GetBoost(), 1.0f);
    std::weak_ptr<FloorView*> token = alive;
    Tween::LocalMove(t, glm::vec3(0.0f), tuning.moveTime / mul)
        .OnComplete(
            [token]
            {
                if (const auto view = token.lock())
                {
                    if ((*view)->floorInfo)
                    {
                        ShowNewFood((*view)->floorInfo->Level());
                    }
                }
            });
}

// Overwrites portalGO without returning the model it held, so FreshMerge and FreshUpgrade call
// ReturnPortal first. A floor without data or with level 0 or less is left as it is.
void FloorView::FreshStep(bool isUpgrade)
{
    if (!floorInfo || floorInfo->Level() <= 0)
    {
        return;
    }
    const int level = floorInfo->Level();
    GameObject* model =
        InstantiateMgr::Instance().GetFromObjectPool("Portal", fmt::format("Portal_{0}", level));
    portalGO = model;
    if (!model)
    {
        // With no model there is no spawn point, and the one of the former portal must not linger.
        spawnPos.Reset();
        return;
    }
    spawnPos = model->transform()->Find("SpawnPos");
    if (!spawnPos)
    {
        Log::Error(fmt::format("FloorView: Portal_{0} has no child \"SpawnPos\"", level));
    }
    Transform* t = model->transform();
    // A pooled model may carry the pose of its last use, so its local transform is reset under the
    // new parent before it is shown.
    t->SetParent(portal.Get(), false);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    model->SetActive(true);
    if (isUpgrade)
    {
        ToolMgr::Instance().ActiveAnim(t, PopTime);
        // The level is captured by value, so the reveal names the level shown now even if the
        // floor changes during the delay.
        std::weak_ptr<FloorView*> token = alive;
        ToolMgr::Instance().DelayCallBack(
            [token, level]
            {
                if (token.lock())
                {
                    ShowNewFood(level);
                }
            },
            PopTime);
    }
}

void FloorView::ReturnPortal()
{
    if (GameObject* model = portalGO.Get())
    {
        // Tweens on the model end before it is pooled, otherwise they would go on moving it for
        // its next user.
        Tween::Kill(model->transform());
        InstantiateMgr::Instance().RecoveryObject(model);
    }
    portalGO.Reset();
    spawnPos.Reset();
}

void FloorView::ClearData()
{
    ReturnPortal();
    if (Transform* t = Trans.Get())
    {
        Tween::Kill(t);
    }
    if (GameObject* floor = go.Get())
    {
        floor->SetActive(false);
    }
}

void FloorView::Merge(FloorView* target)
{
    GameObject* model = portalGO.Get();
    if (!target || !model || !target->Trans)
    {
        // Nothing to fly: the two floors settle at once.
        if (target)
        {
            target->OnMerge();
        }
        FreshMerge();
        return;
    }
    // Either view or the model may vanish during the flight, so each is held weakly and checked on
    // its own at landing.
    std::weak_ptr<FloorView*> self = alive;
    std::weak_ptr<FloorView*> other = target->alive;
    WeakRef<GameObject> flown(model);
    BezierMgr::Instance().AddFollow(
        model->transform(), target->Trans->position(), MergeHeight, MergeTime,
        [self, other, flown]
        {
            if (GameObject* object = flown.Get())
            {
                // Hides the flown model before the survivor shows its new portal on the same spot.
                object->SetActive(false);
            }
            if (const auto survivor = other.lock())
            {
                (*survivor)->OnMerge();
            }
            if (const auto merged = self.lock())
            {
                (*merged)->FreshMerge();
            }
        },
        false);
}

void FloorView::OnMerge()
{
    // Must run first: it hides an emptied floor, and the checks below then skip the delayed ad,
    // the dust and the sound for it.
    FreshMerge();
    GameObject* floor = go.Get();
    if (floor && floor->activeSelf())
    {
        ToolMgr::Instance().DelayCallBack([] { AdManager::Instance()->ShowInterstitialAD(); },
                                          InterstitialDelay);
    }
    if (floorInfo && floorInfo->Level() > 0 && worldView && landView)
    {
        worldView->GetDust(landView->Rot.Get());
        SoundMgr::PlaySound(SoundType::MergePop);
    }
}

// The level in the model picks the branch: 0 means merged away and empties the view, any other
// level swaps the portal. FreshStep comes after MergeSuccess because it reads the level afresh.
void FloorView::FreshMerge()
{
    if (!floorInfo)
    {
        return;
    }
    if (floorInfo->Level() != 0)
    {
        ReturnPortal();
        floorInfo->MergeSuccess();
        FreshStep(true);
        return;
    }
    if (GameObject* floor = go.Get())
    {
        floor->SetActive(false);
    }
    ClearData();
}

void FloorView::FreshUpgrade()
{
    ReturnPortal();
    FreshStep(true);
}
