// The first fights of a new game on the real board and the shipped tables: a hero without upgrades
// against a level-1 portal for ten minutes of game time.
#include "../model/ModelFixture.h"

#include "data/InstantiateMgr.h"
#include "data/RefDataMgr.h"
#include "data/RefUnits.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/Enemy.h"
#include "scene/HeroView.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
constexpr float Step = 1.0f / 60.0f;

class BalanceTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        FrameLoop::RemoveSteps(this);
        // The shipped tables instead of the model tests' small ones.
        ClearTables();
        RefUnits::Clear();
        RefDataMgr::Instance().InitBasic();
        Boot();
        Transform* rig = GameObject::Create("CameraParent")->transform();
        GameObject* main = GameObject::Create("Main Camera", rig);
        main->tag = "MainCamera";
        main->AddComponent<Camera>();
        main->AddComponent<CameraBrain>();
        GameObject::Create("VCam1", rig)->AddComponent<VirtualCamera>();
        GameObject::Create("VCam2", rig)->AddComponent<VirtualCamera>();
        InstantiateMgr::Instance().Init();
        CameraMgr::Instance().Init();
        WorldViewMgr::Instance().Init();
        FrameLoop::AddStep(FramePhase::Update, this,
                           []
                           {
                               WorldMgr::Instance().Update();
                               WorldViewMgr::Instance().Update();
                               ADTimeMgr::Instance().Update();
                               BezierMgr::Instance().Update();
                           });
    }

    void TearDown() override
    {
        FrameLoop::RemoveSteps(this);
        WorldViewMgr::Instance().Clear();
        CameraMgr::Instance().Clear();
        Tween::KillAll();
        RefUnits::Clear();
        ModelFixture::TearDown();
    }

    static WorldView& View() { return *WorldViewMgr::Instance().CurrentView(); }
};

TEST_F(BalanceTest, AHeroWithoutUpgradesHoldsALevelOnePortalForTenMinutesAndKillsItsEnemies)
{
    // A new player's first purchases: the first tile, then a floor on it.
    WorldViewMgr::Instance().ShowLandUI(nullptr);
    for (const auto& land : View().Lands())
    {
        if (!land->IsUnlock() && land->unlock && land->unlock->gameObject()->activeSelf())
        {
            land->btnUnlock->Press();
            break;
        }
    }
    Send::SendMsg(SendType::FloorUnlock);
    ASSERT_EQ(WorldMgr::Instance().GetFloorUnlockNum(), 1);
    ASSERT_EQ(Floor(1).Level(), 1);
    HeroView& hero = *View().heroView;
    MsgLog messages({SendType::Reborn});

    struct Life
    {
        float spawned = -1.0f;
        float touched = -1.0f;
        float died = -1.0f;
        EnemyType type = EnemyType::Normal;
    };
    std::map<const Enemy*, Life> lives;
    std::vector<Life> ended;
    int kills = 0;
    float lastKill = 0.0f;
    float longestGap = 0.0f;
    size_t mostAlive = 0;
    const double goldAtStart = CurrencyMgr::Instance().Gold();

    const int frames = static_cast<int>(600.0f / Step);
    for (int i = 0; i < frames; ++i)
    {
        FrameLoop::RunFrame(Step);
        const float now = static_cast<float>(i + 1) * Step;
        mostAlive = std::max(
            mostAlive, static_cast<size_t>(std::count_if(View().enemyList.begin(), View().enemyList.end(),
                                                         [](const Enemy* e) { return !e->isDie; })));
        for (Enemy* one : View().enemyList)
        {
            Life& life = lives[one];
            if (life.spawned < 0.0f)
            {
                life.spawned = now;
                life.type = one->enemyType;
            }
            if (life.touched < 0.0f && one->state == EnemyState::Attack)
            {
                life.touched = now;
            }
            if (life.died < 0.0f && one->state == EnemyState::Die)
            {
                life.died = now;
                ++kills;
                longestGap = std::max(longestGap, now - lastKill);
                lastKill = now;
                ended.push_back(life);
            }
        }
        // Enemies that left the board are forgotten (a new one may reuse the address).
        for (auto it = lives.begin(); it != lives.end();)
        {
            const bool listed = std::find(View().enemyList.begin(), View().enemyList.end(), it->first) !=
                                View().enemyList.end();
            it = listed ? std::next(it) : lives.erase(it);
        }
    }

    float fightSum = 0.0f;
    float fightMin = 1e9f;
    float fightMax = 0.0f;
    float lifeSum = 0.0f;
    int fights = 0;
    for (const Life& life : ended)
    {
        if (life.touched >= 0.0f && life.type == EnemyType::Normal)
        {
            const float fight = life.died - life.touched;
            fightSum += fight;
            fightMin = std::min(fightMin, fight);
            fightMax = std::max(fightMax, fight);
            lifeSum += life.died - life.spawned;
            ++fights;
        }
    }
    const int heroDeaths = messages.Count(SendType::Reborn);
    std::printf("[ balance  ] 600 s: %d kills, %d hero deaths (reborn), most alive %zu, longest gap %.2f s\n",
                kills, heroDeaths, mostAlive, longestGap);
    if (fights > 0)
    {
        std::printf(
            "[ balance  ] level-1 kill: %.2f s from contact on average (%.2f..%.2f), %.2f s from spawn\n",
            fightSum / fights, fightMin, fightMax, lifeSum / fights);
    }

    // The hero keeps the board going: kills all along, several per life (health only comes back with
    // a rebirth, so it does fall now and then), never a stall.
    EXPECT_GT(kills, 60);
    EXPECT_LT(longestGap, 20.0f);
    EXPECT_LT(heroDeaths * 3, kills);
    EXPECT_NE(hero.state, HeroState::None);
    // One normal enemy (level 1), one more while a gold kill's slot is free, one gold enemy.
    EXPECT_LE(mostAlive, 3u);
    EXPECT_GT(CurrencyMgr::Instance().Gold(), goldAtStart);
    ASSERT_GT(fights, 0);
    EXPECT_LT(fightSum / fights, 6.0f);
}
} // namespace
