/*
 * Flies a tappable reward across the main window and reports when it is gone. A ShowFlyReward
 * message leads to Show, which lets Reset start the flight and then draws the reward type;
 * RepeMove and WaitNextDrift then keep calling each other. Update ends the stay after a time limit
 * through FlyOut, whose tween finishes in Hide, while a tap goes to Hide directly and opens the ad
 * offer. Tweens and the delay routine are shared through moveTW, repeTW and coDelay, so StopAnim
 * must run before a new phase begins.
 */
#include "ui/windows/FlyRewardProxy/FlyRewardProxy.h"

#include "ui/windows/ADWindow/ADWindow.h"

#include "core/CoDelegator.h"
#include "core/Send.h"
#include "core/Util.h"
#include "model/ADTimeMgr.h"
#include "model/WorldMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/InterfaceSpace.h"

#include <algorithm>
#include <array>

FlyRewardProxy::FlyRewardProxy(GameObject* node)
    : ItemGO(node), Trans(node ? node->transform() : nullptr),
      btnReward(Util::GetChildControl<Button>(node, "Button"))
{
    // The offset is added once, here, to every stored point: (2, 3) becomes (2, 2) and the spawn
    // height becomes -1. repePos stays equal to the first entry of posList, so the first pick
    // after construction is one of the other two.
    spawnPos += offsetPos;
    repePos += offsetPos;
    for (glm::vec3& point : posList)
    {
        point += offsetPos;
    }
    if (Transform* fly = Trans ? Trans->Find("Button/fly") : nullptr)
    {
        for (size_t i = 0; i < fly->gameObject()->ChildCount(); ++i)
        {
            rewardModelList.push_back(fly->gameObject()->ChildObject(i));
        }
    }
}

FlyRewardProxy::~FlyRewardProxy()
{
    // The tween callbacks capture this and the routine runs on this object, so they must be
    // stopped before it goes away.
    StopAnim();
}

void FlyRewardProxy::OnOpen()
{
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
    if (btnReward)
    {
        btnReward->onClick.AddListener(this, &FlyRewardProxy::OnRewardClick);
    }
    subscriptions.Add(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &FlyRewardProxy::OnShowFlyReward));
}

void FlyRewardProxy::OnClose()
{
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
    isShow = false;
    isRecycle = true;
    // Must come before FlyOut, which stores its tween in repeTW; the other way round the exit
    // would be killed at once.
    StopAnim();
    // The hidden reward still makes its way out, so the model hears HideFlyReward when it is gone.
    FlyOut();
    if (btnReward)
    {
        btnReward->onClick.RemoveListener(this, &FlyRewardProxy::OnRewardClick);
    }
    subscriptions.Clear();
}

void FlyRewardProxy::OnShowFlyReward(const BroadcastCallBack::Args& /*objs*/)
{
    isRecycle = false;
    Show();
    // Read back from the node, because Show may have given up and hidden it again.
    isShow = ItemGO && ItemGO->activeSelf();
}

void FlyRewardProxy::Show()
{
    Reset();
    // Written as a negated comparison so that a NaN income also counts as nothing to offer. Hide
    // also cancels the flight that Reset has just started.
    if (!(WorldMgr::Instance().FactorysPerSecondIncome() > 0.0))
    {
        // Nothing to offer: the reward reports itself gone, so that the next one is counted again.
        Hide();
        return;
    }
    // Free cash is in every draw; the timed offers join only while their flag in ADTimeMgr is not
    // set. With Boost set and DoubleIncome not, the list is FreeCash, DoubleProfit and offered is
    // 2.
    std::array<ADType, 3> candidates{ADType::FreeCash};
    int offered = 1;
    const ADTimeMgr& timers = ADTimeMgr::Instance();
    if (!timers.Boost)
    {
        candidates[offered++] = ADType::Boost;
    }
    if (!timers.DoubleIncome)
    {
        candidates[offered++] = ADType::DoubleProfit;
    }
    curRewardType = candidates[static_cast<size_t>(Random::Range(0, offered))];
    const char* look = curRewardType == ADType::FreeCash ? "Bonus_1"
                       : curRewardType == ADType::Boost  ? "Bonus_2"
                                                         : "Bonus_3";
    for (GameObject* model : rewardModelList)
    {
        model->SetActive(model->name == look);
    }
    if (ItemGO)
    {
        ItemGO->SetActive(true);
    }
}

glm::vec3 FlyRewardProxy::EdgePoint(int side) const
{
    // spawnPos lies just beyond the edge of the portrait screen (3.75 units from the centre); a
    // wider screen moves it out by as much as its edge moved.
    constexpr float portraitHalfWidth = 3.75f;
    // On a plane 10 units wide the edge is at 5, so beyond is 1.25 and the reward waits at x 5.25;
    // at 7.5 or narrower it stays at 4. Side -1 mirrors x.
    const float beyond = std::max(0.0f, InterfaceSpace::PlaneSize().x * 0.5f - portraitHalfWidth);
    return {(spawnPos.x + beyond) * static_cast<float>(side), spawnPos.y, spawnPos.z};
}

void FlyRewardProxy::PickRestingPoint()
{
    if (posList.size() < 2)
    {
        repePos = posList.empty() ? repePos : posList.front();
        return;
    }
    glm::vec3 next = repePos;
    // Draws until the point differs from the last one, so posList must hold at least two different
    // points for the loop to end.
    while (next == repePos)
    {
        next = posList[static_cast<size_t>(Random::Range(0, static_cast<int>(posList.size())))];
    }
    repePos = next;
}

void FlyRewardProxy::Reset()
{
    StopAnim();
    PickRestingPoint();
    isRecycle = false;
    if (!Trans)
    {
        return;
    }
    // The entry is from the right, and dir is set to match, so the first drift goes left.
    Trans->SetPosition(EdgePoint(1));
    startTime = Time::time();
    dir = 1;
    moveTW =
        Tween::Move(Trans, repePos, MOVE_TIME).SetEase(Ease::InOutQuad).OnComplete([this] { RepeMove(); });
}

void FlyRewardProxy::RepeMove()
{
    if (!Trans)
    {
        return;
    }
    PickRestingPoint();
    dir = -dir;
    // Resting points are stored for the right half and mirrored by dir: (2, 2) with dir -1 becomes
    // (-2, 2).
    const glm::vec3 target(repePos.x * static_cast<float>(dir), repePos.y, repePos.z);
    repeTW =
        Tween::Path(Trans, GetMovePath(Trans->position(), target, 5), ANIM_TIME, 10).SetEase(Ease::InOutQuad);
    // Drops a wait still pending, so that only one chain of drifts runs.
    if (coDelay)
    {
        CoDelegator::StopRoutine(coDelay);
    }
    coDelay = CoDelegator::StartRoutine(WaitNextDrift());
}

Routine FlyRewardProxy::WaitNextDrift()
{
    co_await WaitForSeconds{ANIM_TIME + WAIT_TIME};
    // The handle is cleared first, otherwise RepeMove would stop the very routine it is called
    // from.
    coDelay = {};
    RepeMove();
}

std::vector<glm::vec3> FlyRewardProxy::GetMovePath(const glm::vec3& start, const glm::vec3& end, int n) const
{
    std::vector<glm::vec3> points;
    if (n <= 0)
    {
        return points;
    }
    points.reserve(static_cast<size_t>(n));
    points.emplace_back(start.x, 1.2f * start.y, start.z);
    for (int i = 1; i < n; ++i)
    {
        // Steps x evenly: from x 2 to -2 with n = 5 each step is -0.8, giving 2, 1.2, 0.4, -0.4
        // and a last point that is replaced by end. A start height of 2 puts the line at 2.4, with
        // odd points above it and even ones below.
        const float x = points.back().x + (end.x - start.x) / static_cast<float>(n);
        const float wobble = (i % 2 == 1) ? Random::Range(0.05f, 0.15f) : Random::Range(-0.15f, -0.05f);
        points.emplace_back(x, 1.2f * start.y + wobble, Z_POS);
    }
    points.back() = end;
    return points;
}

void FlyRewardProxy::Update()
{
    // isRecycle keeps a reward that is already leaving from starting its exit again on the next
    // frame.
    if (!ItemGO || !ItemGO->activeSelf() || isRecycle)
    {
        return;
    }
    if (Time::time() - startTime >= REWARD_DISAPPEAR_TIME)
    {
        isShow = false;
        isRecycle = true;
        StopAnim();
        FlyOut();
    }
}

void FlyRewardProxy::StopAnim()
{
    moveTW.Kill();
    repeTW.Kill();
    if (coDelay)
    {
        CoDelegator::StopRoutine(coDelay);
        coDelay = {};
    }
}

void FlyRewardProxy::FlyOut()
{
    if (!Trans)
    {
        return;
    }
    // dir is the side of the latest drift target, so the reward leaves by the edge it was last
    // heading for.
    const glm::vec3 exit = EdgePoint(dir);
    repeTW = Tween::Path(Trans, GetMovePath(Trans->position(), exit, 5), MOVE_TIME, 10)
                 .SetEase(Ease::InOutQuad)
                 .OnComplete([this] { Hide(); });
}

void FlyRewardProxy::Hide()
{
    Send::SendMsg(SendType::HideFlyReward);
    StopAnim();
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
}

void FlyRewardProxy::OnRewardClick()
{
    isShow = false;
    // Hidden before the offer opens, so the reward is used up even if there is no ADWindow
    // instance.
    Hide();
    if (ADWindow* window = ADWindow::Instance())
    {
        window->OpenADWindow(curRewardType);
    }
}
