// FlyRewardProxy: the flying reward of the main window: flies in, drifts side to side, offers an ad reward.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "model/ADType.h"

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/TweenHandle.h"

#include <glm/vec3.hpp>

#include <vector>

class Button;
class GameObject;
class Transform;

// Owned and driven by the main window: OnOpen/OnClose with its open and close, Update every frame.
// Positions are world coordinates on the interface plane (interface units / 100, z about 100).
// States: hidden -> flying in (2 s) -> drifting (one drift every 7 s) -> leaving (2 s, after 30 s on
// screen or when the main window closes) -> hidden; a tap hides it at once and opens the offer.
class FlyRewardProxy
{
public:
    static constexpr float ANIM_TIME = 4.0f;
    static constexpr float WAIT_TIME = 3.0f;
    static constexpr float Z_POS = 99.0f;
    static constexpr float REWARD_DISAPPEAR_TIME = 30.0f;
    // Seconds of the fly-in and of the fly-out.
    static constexpr float MOVE_TIME = 2.0f;

    // node: the main window's "FlyReward" node.
    explicit FlyRewardProxy(GameObject* node);
    ~FlyRewardProxy();
    FlyRewardProxy(const FlyRewardProxy&) = delete;
    FlyRewardProxy& operator=(const FlyRewardProxy&) = delete;

    void OnOpen();
    void OnClose();
    void Update();

    void OnShowFlyReward(const BroadcastCallBack::Args& objs);
    void OnRewardClick();
    // The points of one drift: n points from start (its height lifted by a fifth) to end, alternately
    // a little above and below the line.
    std::vector<glm::vec3> GetMovePath(const glm::vec3& start, const glm::vec3& end, int n) const;

    GameObject* ItemGO = nullptr;
    Transform* Trans = nullptr;
    int dir = 1;
    float startTime = 0.0f;
    Button* btnReward = nullptr;
    glm::vec3 offsetPos{0.0f, -1.0f, 0.0f};
    glm::vec3 spawnPos{4.0f, 0.0f, 99.0f};
    glm::vec3 repePos{2.0f, 3.0f, 99.0f};
    TweenHandle moveTW;
    TweenHandle repeTW;
    bool isRecycle = false;
    RoutineHandle coDelay;
    ADType curRewardType = ADType::FreeCash;
    std::vector<GameObject*> rewardModelList;
    std::vector<glm::vec3> posList{{2.0f, 3.0f, 99.0f}, {0.0f, 0.0f, 100.0f}, {2.0f, -3.0f, 99.0f}};
    bool isShow = false;

private:
    // Where the reward enters (side 1) or leaves (side 1 or -1): spawnPos, moved out to stay beyond
    // the edge of a screen wider than the portrait one.
    glm::vec3 EdgePoint(int side) const;
    void Show();
    void Reset();
    void PickRestingPoint();
    void RepeMove();
    void StopAnim();
    void FlyOut();
    void Hide();
    Routine WaitNextDrift();

    Subscriptions subscriptions;
};
