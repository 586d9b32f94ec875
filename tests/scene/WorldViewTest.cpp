// The board on screen driven through the model: lands, floors rising, merges, world changes and level-ups.
#include "BoardFixture.h"

#include "data/LocalSave.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/Text.h"
#include "scene/FxDamageProxy.h"
#include "scene/FxEarnProxy.h"
#include "scene/SceneDump.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace
{
// Returns the first active "Dust(Clone)" found directly under the tile's Rot, or null. Inactive
// clones are passed over, so an effect that has been switched off counts as no dust. Rot itself
// has to exist.
Transform* Dust(LandView& land)
{
    Transform* rot = land.Rot.Get();
    for (Transform* child : rot->Children())
    {
        if (child->gameObject()->name == "Dust(Clone)" && child->gameObject()->activeSelf())
        {
            return child;
        }
    }
    return nullptr;
}
} // namespace

class WorldViewTest : public BoardFixture
{
};

TEST_F(WorldViewTest, AnEmptySaveShowsTheLevelOneBoardWithEveryTileLockedAndNoFloor)
{
    WorldView& view = View();
    EXPECT_EQ(view.itemGO->name, "World_1(Clone)");
    EXPECT_TRUE(view.itemGO->activeSelf());
    // Asserted, since the loop below would pass without checking a thing on a board that has no
    // tiles.
    ASSERT_EQ(view.Lands().size(), 6u);
    for (const auto& land : view.Lands())
    {
        // A locked tile shows its cover (col) and hides its floor piece (land). The unlock button
        // stays hidden too, because no ShowLandUI call has started the unlock mode.
        EXPECT_FALSE(land->IsUnlock());
        EXPECT_FALSE(land->land->gameObject()->activeSelf());
        EXPECT_TRUE(land->col->gameObject()->activeSelf());
        EXPECT_FALSE(land->unlock->gameObject()->activeSelf());
    }
    EXPECT_TRUE(view.floorDic.empty());
    EXPECT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), 0);
    // The model sees a board without room for a floor.
    EXPECT_TRUE(World().FloorUnlockFinish());
}

// One speed setting and the time a floor needs under it to climb from y = -1 to 0: 1.0 s normally,
// 0.5 s with the boost on.
struct RiseCase
{
    const char* name;
    bool boost;
    float riseSeconds;
};

class FloorRiseTest : public BoardFixture, public ::testing::WithParamInterface<RiseCase>
{
};

TEST_P(FloorRiseTest, UnlockingTheFirstLandAndBuyingAFloorRaisesItOntoTheFreeTileWithDust)
{
    // Recording starts before the unlock because the messages are checked by position. One unlock
    // sends three of them, and two share a type, so only their bool argument tells the opening of
    // the mode from its end.
    MsgLog log({SendType::OnUnlockLand, SendType::OnLandUnlock});
    UnlockNextLand();
    EXPECT_TRUE(Land(0).IsUnlock());
    EXPECT_EQ(LocalSave::GetInt("World_1_0", 0), 1);
    EXPECT_EQ(FreeLands(), std::set<int>{0});
    EXPECT_TRUE(Land(0).land->gameObject()->activeSelf());
    EXPECT_FALSE(Land(0).col->gameObject()->activeSelf());
    // ShowLandUI [true], the tile's own refresh [], HideLandUI [false].
    ASSERT_EQ(log.Types(), (std::vector<SendType>{SendType::OnUnlockLand, SendType::OnLandUnlock,
                                                  SendType::OnUnlockLand}));
    EXPECT_TRUE(std::any_cast<bool>(log.records[0].args.at(0)));
    EXPECT_TRUE(log.records[1].args.empty());
    EXPECT_FALSE(std::any_cast<bool>(log.records[2].args.at(0)));
    // With one tile unlocked and no floor on it there is room for a purchase, the opposite of the
    // empty save, where this returns true.
    EXPECT_FALSE(World().FloorUnlockFinish());

    // Set before the purchase so that the whole rise, from its first step, runs at the speed under
    // test.
    ADTimeMgr::Instance().Boost = GetParam().boost;
    BuyFloor();
    FloorView* floor = FloorViewOf(1);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->landView, &Land(0));
    EXPECT_EQ(Floor(1).index(), 0);
    EXPECT_TRUE(FreeLands().empty());
    EXPECT_EQ(floor->Trans->parent(), Land(0).Rot.Get());
    // No frame has run since the purchase, so the floor still stands at the start of its climb,
    // one unit below the tile.
    EXPECT_FLOAT_EQ(floor->Trans->localPosition().y, -1.0f);
    ASSERT_NE(Dust(Land(0)), nullptr) << "a purchase raises dust";
    EXPECT_EQ(floor->portalGO->name, "Portal_1(Clone)");
    EXPECT_TRUE(floor->spawnPos);

    const float rise = GetParam().riseSeconds;
    // The rise is sampled at three moments: halfway, two steps before its end, and one step after
    // it. For the normal speed that is 0.5 s, then 1 s less 2 steps, then 1 s plus 1 step; with
    // the boost the same points lie around 0.25 s and 0.5 s.
    Seconds(rise * 0.5f);
    const float halfway = floor->Trans->localPosition().y;
    EXPECT_GT(halfway, -1.0f);
    EXPECT_LT(halfway, 0.0f);
    Seconds(rise * 0.5f - 2 * Step);
    EXPECT_LT(floor->Trans->localPosition().y, 0.0f) << "still rising just before " << rise << " s";
    Seconds(3 * Step);
    EXPECT_FLOAT_EQ(floor->Trans->localPosition().y, 0.0f);
    // The dust goes back to the pool 3 s (at the speed multiplier) after it rose.
    Seconds(3.1f / ADTimeMgr::Instance().GetBoost());
    // Dust() returning null only shows that no active clone is left under the tile. The pool count
    // on the next line shows that the effect was parked.
    EXPECT_EQ(Dust(Land(0)), nullptr);
    EXPECT_GE(InstantiateMgr::Instance().ParkedCount("Dust"), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FloorRiseTest,
                         ::testing::Values(RiseCase{"Normal", false, 1.0f}, RiseCase{"Boost", true, 0.5f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WorldViewTest, TheFirstDisplayOfAWorldRaisesNoDustAndPutsFloorsBackOnTheirSavedTiles)
{
    // Four tiles for two floors leave two free, so the floors have other tiles they could wrongly
    // come back on.
    for (int i = 0; i < 4; ++i)
    {
        UnlockNextLand();
    }
    BuyFloor();
    BuyFloor();
    const int tile1 = Floor(1).index();
    const int tile2 = Floor(2).index();
    // If both floors shared an index, the checks after the restart could not tell a restored
    // position from a swapped one.
    ASSERT_NE(tile1, tile2);
    // Gives the 1 s rise and the dust of the purchases time to run out before the restart, since
    // the loop at the end expects no dust on any tile.
    Seconds(4.0f);
    RestartAll();
    EXPECT_EQ(View().GetUnlockLandNum(), 4);
    ASSERT_NE(FloorViewOf(1), nullptr);
    ASSERT_NE(FloorViewOf(2), nullptr);
    EXPECT_EQ(FloorViewOf(1)->landView->index, tile1);
    EXPECT_EQ(FloorViewOf(2)->landView->index, tile2);
    EXPECT_EQ(FreeLands().size(), 2u);
    for (const auto& land : View().Lands())
    {
        EXPECT_EQ(Dust(*land), nullptr);
    }
}

// A world level, the number of tiles unlocked beforehand, and the number of tiles that must then
// offer their unlock button.
struct GuideCase
{
    int worldLevel;
    int unlocked;
    int buttons;
};

class LandGuideTest : public BoardFixture, public ::testing::WithParamInterface<GuideCase>
{
};

// At world level 1 with fewer than three tiles unlocked, a single button shows, on the first
// locked tile. With three unlocked, or at level 2, each locked tile shows one: 6 - 3 = 3, 8 - 0 =
// 8 and 8 - 2 = 6.
TEST_P(LandGuideTest, TheLandUnlockModeOffersTheFirstLockedTileOnlyWhileGuided)
{
    const GuideCase c = GetParam();
    if (c.worldLevel > 1)
    {
        // The level is stored before WorldUpgrade goes out, so whatever reacts to the message
        // already reads the new level. Cases at level 1 skip this because the fixture's board
        // starts there.
        UpgradeMgr::Instance().SetWorldLevel(c.worldLevel);
        Send::SendMsg(SendType::WorldUpgrade);
    }
    for (int i = 0; i < c.unlocked; ++i)
    {
        UnlockNextLand();
    }
    // Created after the unlocks, because each UnlockNextLand sends OnUnlockLand messages of its
    // own, which would shift the two records checked at the end.
    MsgLog log({SendType::OnUnlockLand});
    // No purchase callback is needed here, as the test only looks at the buttons and presses none.
    WorldViewMgr::Instance().ShowLandUI(nullptr);
    int shown = 0;
    for (const auto& land : View().Lands())
    {
        shown += land->unlock->gameObject()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, c.buttons);
    // Tiles unlock in index order from 0, so the number unlocked is also the index of the first
    // locked tile: with 2 unlocked it is Land(2).
    const int firstLocked = c.unlocked;
    EXPECT_TRUE(Land(firstLocked).unlock->gameObject()->activeSelf());
    WorldViewMgr::Instance().HideLandUI();
    for (const auto& land : View().Lands())
    {
        EXPECT_FALSE(land->unlock->gameObject()->activeSelf());
    }
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_TRUE(std::any_cast<bool>(log.records[0].args.at(0)));
    EXPECT_FALSE(std::any_cast<bool>(log.records[1].args.at(0)));
}

// The last argument names the cases, and gtest wants those names unique. They are built from the
// world level and the unlocked count, so a new case must not repeat a pair already listed.
INSTANTIATE_TEST_SUITE_P(Cases, LandGuideTest,
                         ::testing::Values(GuideCase{1, 0, 1}, GuideCase{1, 1, 1}, GuideCase{1, 2, 1},
                                           GuideCase{1, 3, 3}, GuideCase{2, 0, 8}, GuideCase{2, 2, 6}),
                         [](const ::testing::TestParamInfo<GuideCase>& caseInfo)
                         {
                             return "WorldLevel" + std::to_string(caseInfo.param.worldLevel) + "Unlocked" +
                                    std::to_string(caseInfo.param.unlocked);
                         });

TEST_F(WorldViewTest, TheUnlockButtonRunsThePurchaseOnceAndTheTileStaysUnlockedAfterLeaving)
{
    int purchases = 0;
    // The callback counts its calls and returns true from the first one on, so each press that
    // reaches it is a successful purchase.
    WorldViewMgr::Instance().ShowLandUI([&purchases] { return ++purchases > 0; });
    Button* button = Land(0).btnUnlock.Get();
    button->Press();
    EXPECT_EQ(purchases, 1);
    EXPECT_FALSE(Land(0).unlock->gameObject()->activeSelf());
    // The test makes no HideLandUI call: the successful press ends the mode by itself.
    EXPECT_FALSE(WorldMgr::Instance().isShowLandUI);
    // The mode is over: the tile never offers its button again.
    WorldViewMgr::Instance().ShowLandUI([&purchases] { return ++purchases > 0; });
    EXPECT_FALSE(Land(0).unlock->gameObject()->activeSelf());
    // Leaving and returning shows the board anew. The tile has to come back unlocked without the
    // callback running again, so the count stays at 1.
    WorldMgr::Instance().ChangeWorld(2);
    WorldMgr::Instance().ChangeWorld(1);
    EXPECT_TRUE(Land(0).IsUnlock());
    EXPECT_EQ(purchases, 1);
}

TEST_F(WorldViewTest, MergingThreeFloorsFliesTwoPortalsOntoTheSurvivorAndPopsItsNewPortal)
{
    // One floor is bought per unlocked tile, so no tile is free before the merge and the free set
    // checked after it can hold only the tiles the merge vacates.
    for (int i = 0; i < 3; ++i)
    {
        UnlockNextLand();
        BuyFloor();
    }
    // Longer than the 1 s rise, so the positions read below are the final ones and not points on
    // the way up.
    Seconds(1.5f);
    FloorView* survivor = FloorViewOf(1);
    FloorView* second = FloorViewOf(2);
    FloorView* third = FloorViewOf(3);
    ASSERT_TRUE(survivor && second && third);
    const glm::vec3 target = survivor->Trans->position();
    const glm::vec3 start = third->portalGO->transform()->position();
    // Kept as raw pointers because the views let go of their portalGO in the merge, while the test
    // still has to follow the flying objects and see where they end.
    GameObject* flownThird = third->portalGO.Get();
    GameObject* flownSecond = second->portalGO.Get();

    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    WorldMgr::Instance().Merge();
    // One flight for each floor merged away. The survivor's own portal does not fly.
    EXPECT_EQ(BezierMgr::Instance().ListUse().size(), 2u);
    // The merged-away tiles are free at once, before the flights end.
    EXPECT_EQ(FreeLands(), (std::set<int>{second->landView->index, third->landView->index}));

    // Halfway the portal passes 2 units above the midpoint of the two floors.
    Seconds(0.25f);
    const glm::vec3 mid = flownThird->transform()->position();
    const glm::vec3 middle = (start + target) * 0.5f;
    EXPECT_NEAR(mid.x, middle.x, 0.1f);
    EXPECT_NEAR(mid.z, middle.z, 0.1f);
    EXPECT_GT(mid.y, start.y + 0.8f);
    // Completes the 0.5 s flight, with two steps to spare for the landing, the return of the
    // portals to the pool and the swap of the survivor's portal.
    Seconds(0.25f + 2 * Step);
    EXPECT_TRUE(BezierMgr::Instance().ListUse().empty());
    EXPECT_FALSE(second->go->activeSelf());
    EXPECT_FALSE(third->go->activeSelf());
    EXPECT_FALSE(second->portalGO);
    EXPECT_FALSE(flownThird->activeSelf());
    EXPECT_EQ(flownSecond->transform()->parent(), InstantiateMgr::Instance().PoolRoot());
    // The survivor keeps slot 1 and goes up one level, which is why its portal model changes from
    // Portal_1 to Portal_2.
    EXPECT_EQ(Floor(1).Level(), 2);
    ASSERT_TRUE(survivor->portalGO);
    EXPECT_EQ(survivor->portalGO->name, "Portal_2(Clone)");
    // The new portal pops in: smaller than its size right after the swap, its size 0.6 s later.
    EXPECT_LT(survivor->portalGO->transform()->localScale().x, 1.19f);
    ASSERT_NE(Dust(*survivor->landView), nullptr);
    Seconds(0.7f);
    EXPECT_NEAR(survivor->portalGO->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(Floor(1).hasMerge);
}

TEST_F(WorldViewTest, AFloorMergedAwayAndBoughtAgainRisesOnItsOldTile)
{
    // The fourth tile keeps the test meaningful. After the merge three tiles are free, and once
    // slot 2 is bought again two are left, so slot 3 is not forced onto its old tile for lack of
    // another.
    for (int i = 0; i < 4; ++i)
    {
        UnlockNextLand();
    }
    for (int i = 0; i < 3; ++i)
    {
        BuyFloor();
    }
    Seconds(1.5f);
    const int oldTile = FloorViewOf(3)->landView->index;
    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    WorldMgr::Instance().Merge();
    Seconds(1.0f);
    // The view of a merged-away floor stays registered under its slot with its object switched
    // off, so FloorViewOf(3) still finds it.
    ASSERT_FALSE(FloorViewOf(3)->go->activeSelf());
    BuyFloor(); // slot 2, the lowest empty one
    BuyFloor(); // slot 3
    FloorView* again = FloorViewOf(3);
    EXPECT_TRUE(again->go->activeSelf());
    EXPECT_EQ(again->landView->index, oldTile);
    // Buying the slot again replays the whole entrance: the floor starts one unit down with fresh
    // dust and a level 1 portal.
    EXPECT_FLOAT_EQ(again->Trans->localPosition().y, -1.0f);
    EXPECT_NE(Dust(*again->landView), nullptr);
    EXPECT_EQ(again->portalGO->name, "Portal_1(Clone)");
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(again->Trans->localPosition().y, 0.0f);
}

TEST_F(WorldViewTest, AWorldChangeHidesTheBoardAndAReturnReusesItsInstance)
{
    UnlockNextLand();
    BuyFloor();
    // The address is kept to prove on return that the same board is shown again. The name could
    // not prove it, since both worlds use a board called World_1(Clone).
    GameObject* first = View().itemGO.Get();
    WorldMgr::Instance().ChangeWorld(2);
    EXPECT_FALSE(first->activeSelf());
    // preWorldID holds the world that was just left, and the change flag is already cleared by the
    // time ChangeWorld returns.
    EXPECT_EQ(WorldViewMgr::Instance().preWorldID, 1);
    EXPECT_FALSE(WorldViewMgr::Instance().isWorldChange);
    WorldView& second = View();
    EXPECT_NE(second.itemGO.Get(), first);
    EXPECT_EQ(second.itemGO->name, "World_1(Clone)") << "boards follow the world level, not the world";
    EXPECT_EQ(second.worldInfo->worldID, 2);
    // Worlds of one level share their tiles, and the floors saved under that level stand on them.
    EXPECT_TRUE(Land(0).IsUnlock());
    ASSERT_NE(FloorViewOf(1), nullptr);
    EXPECT_EQ(FloorViewOf(1)->landView, &Land(0));

    WorldMgr::Instance().ChangeWorld(1);
    EXPECT_EQ(View().itemGO.Get(), first);
    EXPECT_TRUE(first->activeSelf());
    // One view is cached for each world visited, and the return to world 1 adds no third.
    EXPECT_EQ(WorldViewMgr::Instance().worldViewDic.size(), 2u);
    ASSERT_NE(FloorViewOf(1), nullptr) << "the floors are built again on return";
    EXPECT_TRUE(FloorViewOf(1)->go->activeSelf());
}

TEST_F(WorldViewTest, AWorldLevelUpShowsTheNextBoardLockedAndForgetsEveryCachedView)
{
    for (int i = 0; i < 3; ++i)
    {
        UnlockNextLand();
        BuyFloor();
    }
    // Visiting world 2 puts a second view in the cache at level 1. Without this trip the test
    // could not show that the level-up also drops views of worlds that are not on screen.
    WorldMgr::Instance().ChangeWorld(2);
    WorldMgr::Instance().ChangeWorld(1);
    GameObject* old = View().itemGO.Get();
    UpgradeMgr::Instance().WorldUpgrade();
    ASSERT_EQ(UpgradeMgr::Instance().WorldLevel(), 2);
    // The old board is read through its pointer after the level-up, so it may be hidden at this
    // point but not yet destroyed.
    EXPECT_FALSE(old->activeSelf());
    WorldView& fresh = View();
    EXPECT_EQ(fresh.itemGO->name, "World_2(Clone)");
    EXPECT_EQ(fresh.Lands().size(), 8u);
    for (const auto& land : fresh.Lands())
    {
        EXPECT_FALSE(land->IsUnlock());
    }
    EXPECT_TRUE(fresh.floorDic.empty());
    // Both cached views are gone, and the single entry is the new board of the current world.
    EXPECT_EQ(WorldViewMgr::Instance().worldViewDic.size(), 1u);
    // World 2 was visited at level 1: it gets the level-2 board now.
    WorldMgr::Instance().ChangeWorld(2);
    EXPECT_EQ(View().itemGO->name, "World_2(Clone)");
    EXPECT_EQ(View().Lands().size(), 8u);
}

// Every board the world levels use has a tile per floor slot and the children the views look up.
TEST_F(WorldViewTest, EveryWorldBoardHasATilePerSlotWithItsButtonAnchorAndCover)
{
    // Levels 1 to 6 each need a board asset and an entry in RefWorldLevel; at() throws for a level
    // without one, which fails the test.
    for (int level = 1; level <= 6; ++level)
    {
        // Opened before the board is created, so errors logged while it is instantiated and while
        // the tiles look up their children are both caught.
        LogCapture capture;
        GameObject* board = InstantiateMgr::Instance().GetObject("World", "World_" + std::to_string(level));
        ASSERT_NE(board, nullptr) << level;
        Transform* lands = board->transform()->Find("Land");
        ASSERT_NE(lands, nullptr);
        EXPECT_NE(board->transform()->Find("Enemy"), nullptr);
        EXPECT_NE(board->transform()->Find("Hero"), nullptr);
        EXPECT_EQ(lands->childCount(), RefWorldLevel::cacheMap.at(level)->UpgradeNum) << level;
        for (int i = 0; i < lands->childCount(); ++i)
        {
            // Built only for its lookups: the constructor resolves the tile's children, and the
            // next check fails if one of them was not found.
            LandView tile(lands->GetChild(i)->gameObject(), i);
            EXPECT_TRUE(tile.land && tile.unlock && tile.Rot && tile.col && tile.btnUnlock)
                << level << "/" << i;
        }
        for (const auto& line : capture.Entries())
        {
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
        }
        Object::Destroy(board);
    }
}

TEST_F(WorldViewTest, EveryPortalLevelHasASpawnPointAndGrowsWithTheLevel)
{
    // Starting from 0, level 1 only needs a ring of positive width. Each later level must be
    // strictly wider than the one before, so two equal sizes fail.
    float previous = 0.0f;
    for (int level = 1; level <= 9; ++level)
    {
        GameObject* model = InstantiateMgr::Instance().GetObject("Portal", "Portal_" + std::to_string(level));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, "Portal_" + std::to_string(level) + "(Clone)");
        EXPECT_NE(model->transform()->Find("SpawnPos"), nullptr);
        Transform* ring = model->transform()->Find("Ring");
        ASSERT_NE(ring, nullptr);
        EXPECT_GT(ring->localScale().x, previous) << level;
        previous = ring->localScale().x;
        Object::Destroy(model);
    }
}

TEST_F(WorldViewTest, TheDumpShowsTilesFloorViewsAndPools)
{
    UnlockNextLand();
    UnlockNextLand();
    BuyFloor();
    // Past the 1 s rise, so the dump describes a floor that has settled.
    Seconds(1.2f);
    nlohmann::json dump;
    SceneDump::Write(dump);
    const nlohmann::json& board = dump.at("board");
    EXPECT_EQ(board.at("name"), "World_1(Clone)");
    EXPECT_EQ(board.at("unlockLandNum"), 2);
    ASSERT_EQ(board.at("lands").size(), 6u);
    // Two tiles are unlocked and one carries a floor, which leaves one free. The four locked tiles
    // must not be reported as free.
    int free = 0;
    for (const auto& land : board.at("lands"))
    {
        free += land.at("free").get<bool>() ? 1 : 0;
    }
    EXPECT_EQ(free, 1);
    ASSERT_EQ(board.at("floorViews").size(), 1u);
    EXPECT_EQ(board.at("floorViews")[0].at("portalLevel"), 1);
    EXPECT_TRUE(board.at("floorViews")[0].at("active").get<bool>());
    EXPECT_TRUE(dump.at("pools").at("board").contains("Floor"));
}

// The land-unlock mode as a player meets it: the top view, the button on the tile, a tap on it.
TEST_F(WorldViewTest, InTheTopViewATapOnATilesButtonUnlocksIt)
{
    // Fixes the screen size that the bounds on the button's pixel below rely on.
    Screen::SetSize(450, 800);
    Input::Reset();
    // The raycast below goes through EventSystem::current(), and the injected mouse input needs an
    // event system to become a button press.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    int purchases = 0;
    WorldViewMgr::Instance().ShowLandUI([&purchases] { return ++purchases > 0; });
    ASSERT_TRUE(CameraMgr::Instance().IsUp());
    Seconds(2.5f); // the brain's blend to the top view
    // The button's pixel is worked out only after the blend has ended, because it depends on where
    // the camera stands.
    GameObject* button = Land(0).btnUnlock->gameObject();
    const std::optional<glm::vec2> pixel = InterfaceSpace::ScreenPointOf(button);
    ASSERT_TRUE(pixel.has_value());
    EXPECT_GT(pixel->x, 0.0f);
    EXPECT_LT(pixel->x, 450.0f);
    EXPECT_GT(pixel->y, 0.0f);
    EXPECT_LT(pixel->y, 800.0f);
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(*pixel, hits);
    ASSERT_FALSE(hits.empty());
    // The first hit receives the tap, so the button must come before anything else lying under the
    // same pixel.
    EXPECT_EQ(hits.front().gameObject, button);

    // Press and release are injected with a frame between them, so that the down and the up are
    // seen as two changes and make one click.
    Input::InjectMousePosition(*pixel);
    Input::InjectMouseButton(0, true);
    Seconds(Step);
    Input::InjectMouseButton(0, false);
    Seconds(Step);
    EXPECT_EQ(purchases, 1);
    EXPECT_TRUE(Land(0).IsUnlock());
    EXPECT_FALSE(CameraMgr::Instance().IsUp()) << "the camera goes back to the normal view";
    Input::Reset();
}

TEST_F(WorldViewTest, FloatingNumbersOfOneFrameMergeAndNeverPileUpPastTheirCap)
{
    WorldView& view = View();
    Transform* spot = view.hero.Get();
    ASSERT_NE(spot, nullptr);
    // Collects the texts of the earn proxies in use; parked ones are skipped. Sorting makes the
    // result independent of the search order, and it compares characters, which puts "+12" before
    // "+3".
    const auto showing = []
    {
        std::vector<std::string> texts;
        for (FxEarnProxy* proxy : Scene::Active().FindObjectsOfType<FxEarnProxy>())
        {
            if (proxy->State() == ItemState::InUse)
            {
                texts.push_back(proxy->txtEarn->text());
            }
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    // Three kills in one frame: one gold text and one gem text with the sums.
    for (int i = 0; i < 3; ++i)
    {
        view.ShowEarn(4.0, spot, CurrencyType::Cash);
        view.ShowEarn(1.0, spot, CurrencyType::Gem);
    }
    // No frame has run since the calls, so the sums are already in the texts when ShowEarn
    // returns: 3 x 4 = 12 gold and 3 x 1 = 3 gems.
    EXPECT_EQ(showing(), (std::vector<std::string>{"+12", "+3"}));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 12.0) << "every payment is still paid";

    // A kill every frame for a second: never more than the cap at once.
    size_t most = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        view.ShowEarn(1.0, spot, CurrencyType::Cash);
        view.ShowDamage(2.0f, spot);
        RunFrames(1, Step);
        // Keeps the highest number of earn texts seen after any frame. The equality after the loop
        // then shows that the cap is reached as well as respected.
        most = std::max(most, showing().size());
        size_t damage = 0;
        for (FxDamageProxy* proxy : Scene::Active().FindObjectsOfType<FxDamageProxy>())
        {
            damage += proxy->State() == ItemState::InUse ? 1 : 0;
        }
        // Damage texts are held to their upper limit only, and the test stops at the first frame
        // that breaks it.
        ASSERT_LE(damage, WorldView::MaxDamageTexts);
    }
    EXPECT_EQ(most, WorldView::MaxEarnTexts);
    // The 12 gold from before plus 60 payments of 1: the cap limits the texts on screen, not the
    // money.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 72.0);
}
