/*
 * Checks the window that lists the worlds: which control an entry shows, how that follows the
 * gold, and what buying, entering and closing do. Look boils an entry down to a word, so a test
 * can compare it before and after a change of gold or a restart. Buying needs spendable gold,
 * stores a flag in the save and leads straight into the new world through the Loading state. The
 * last test carries on into the world level-up window, because tile progress and the Land line are
 * kept differently when the world changes.
 */
#include "GameFixture.h"

#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"
#include "ui/windows/WorldWindow/WorldWindow.h"

namespace
{
class WorldWindowTest : public GameFixture
{
protected:
    static WorldWindow* Open()
    {
        WindowMgr::Instance().OpenWindow<WorldWindow>();
        Seconds(0.5f); // the pop-in
        return WorldWindow::Instance();
    }
    // "select", "enter", "lock", "buy" or "" for the shown control of entry i (1-based).
    static std::string Look(WorldWindow* window, int i)
    {
        const std::string entry = "Root/outline/BG/WorldPanel/World_" + std::to_string(i) + "/imgEnable/";
        std::string look;
        // Controls are visited in this fixed order and the names of visible ones are joined with
        // "+". If lock and buy showed together the result would be "lock+buy", so matching a
        // single word also proves that the other three are hidden.
        for (const auto& [child, name] : {std::pair{"imgSelect", "select"}, std::pair{"btnSelect", "enter"},
                                          std::pair{"imgLock", "lock"}, std::pair{"btnUnlock", "buy"}})
        {
            if (Shown(window, entry + child))
            {
                look += look.empty() ? name : std::string("+") + name;
            }
        }
        return look;
    }
};
} // namespace

TEST_F(WorldWindowTest, AFreshSaveShowsTheFirstWorldCurrentAndTheOthersLocked)
{
    Boot();
    CurrencyMgr::Instance().SetGold(6000.0); // world 2 costs 5000, world 3 150000
    WorldWindow* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->worldList.size(), 6u);
    EXPECT_EQ(Look(window, 1), "select");
    EXPECT_EQ(Look(window, 2), "buy");
    // 6000 gold pays for world 2 only, so the remaining entries must show the lock.
    for (int i = 3; i <= 6; ++i)
    {
        EXPECT_EQ(Look(window, i), "lock") << i;
    }
    EXPECT_FALSE(Shown(window, "Root/outline/BG/WorldPanel/World_2/imgUnable"));
    EXPECT_TRUE(Shown(window, "Root/outline/BG/WorldPanel/World_2/imgEnable"));
    // Checked on a locked world, whose picture has to be there as well. The two assertions come
    // first because the name is read through both pointers.
    Image* icon = Util::GetChildControl<Image>(window->gameObject(),
                                               "Root/outline/BG/WorldPanel/World_3/imgEnable/iconBG/imgIcon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite()->name, "world_3");
}

TEST_F(WorldWindowTest, TheLockAndTheBuyButtonFollowTheGoldWhileOpen)
{
    Boot();
    WorldWindow* window = Open();
    EXPECT_EQ(Look(window, 2), "lock");
    // One coin under the price of world 2; together with the next step this pins the limit to "at
    // least 5000".
    CurrencyMgr::Instance().SetGold(4999.0);
    EXPECT_EQ(Look(window, 2), "lock");
    CurrencyMgr::Instance().SetGold(5000.0);
    EXPECT_EQ(Look(window, 2), "buy") << "exactly the price is enough";
    EXPECT_EQ(Look(window, 3), "lock");
    CurrencyMgr::Instance().SetGold(150000.0);
    EXPECT_EQ(Look(window, 3), "buy");
    // Falling gold withdraws an offer that was already showing, so the entry is worked out anew
    // and does not merely switch on once.
    CurrencyMgr::Instance().SetGold(10.0);
    EXPECT_EQ(Look(window, 2), "lock");
    EXPECT_EQ(Look(window, 1), "select") << "the current world ignores the gold";

    // A closed window follows nothing; the next opening reads the gold afresh.
    WindowMgr::Instance().CloseWindow<WorldWindow>();
    Seconds(0.5f);
    CurrencyMgr::Instance().SetGold(6000.0);
    // The pointer from the first opening is still used here and after the reopening: closing hides
    // the window object and does not destroy it.
    EXPECT_FALSE(window->gameObject()->activeSelf());
    Open();
    EXPECT_EQ(Look(window, 2), "buy");
}

TEST_F(WorldWindowTest, BuyingAWorldPaysStoresTheFlagThenEntersIt)
{
    Boot();
    // AddCash raises the balance and the earned counter together, which SetGold is not relied on
    // to do. Both start at 8000, and the price of 5000 must leave 3000 in each.
    CurrencyMgr::Instance().AddCash(8000.0);
    ASSERT_EQ(WorldMgr::Instance().EarnCoin(), 8000.0);
    WorldWindow* window = Open();
    Tap(window, "Root/outline/BG/WorldPanel/World_2/imgEnable/btnUnlock");
    EXPECT_TRUE(LocalSave::GetBool("World_2_Unlock", false));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 3000.0);
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 3000.0) << "the price comes off the earned counter too";
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 2);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading) << "entering a world shows the curtain";
    Seconds(1.5f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_FALSE(IsOpen("WorldWindow"));

    // Starting again from the save shows that the current world and the purchase were stored and
    // not just held in memory.
    Restart();
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 2);
    // Fetched anew, since the earlier pointer dates from before the restart.
    window = Open();
    EXPECT_EQ(Look(window, 2), "select");
    EXPECT_EQ(Look(window, 1), "enter") << "world 1 is bought from the start";
    EXPECT_EQ(Look(window, 3), "lock");
    Tap(window, "Root/outline/BG/WorldPanel/World_1/imgEnable/btnSelect");
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 3000.0) << "entering a bought world is free";
}

TEST_F(WorldWindowTest, TheCloseButtonClosesIt)
{
    Boot();
    WorldWindow* window = Open();
    ASSERT_TRUE(IsOpen("WorldWindow"));
    Tap(window, "Root/outline/btnClose");
    // The window counts as closed right after the tap, while its object is checked as inactive
    // only after the closing has had its half second.
    EXPECT_FALSE(IsOpen("WorldWindow"));
    Seconds(0.5f);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(WorldWindowTest, AWorldEnteredWithTheLevelsTilesUnlockedCanStillLevelUp)
{
    // World level 1 played out in world 1: every tile unlocked, the Land line at its target.
    LocalSave::SetInt("WorldLevel", 1);
    // World level 1 has six tiles, numbered from 0 in the save keys.
    const int tiles = 6;
    for (int i = 0; i < tiles; ++i)
    {
        LocalSave::SetInt("World_1_" + std::to_string(i), 1);
    }
    // Written before Boot, like the tile flags, so that the game starts with this progress.
    LocalSave::SetInt("World_1_Land_Level", tiles);
    Boot();
    ASSERT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), tiles);
    // Enough for the 5000 that world 2 costs.
    CurrencyMgr::Instance().AddCash(9000.0);
    WorldWindow* window = Open();
    Tap(window, "Root/outline/BG/WorldPanel/World_2/imgEnable/btnUnlock");
    Seconds(1.5f);
    ASSERT_EQ(WorldMgr::Instance().currentWorldID(), 2);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);

    // The tiles are the world level's, so world 2 finds them unlocked with its Land line at 0.
    EXPECT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), tiles);
    // The line's level belongs to the world and the tiles to the world level. IsMax must therefore
    // hold at level 0, because it is the lack of locked tiles that counts.
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 0);
    EXPECT_TRUE(UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Land)->IsMax());
    // Fresh earnings that cover the 5000 cash and 50000 gems on their own, whatever the purchase
    // left, so the land condition decides the result.
    CurrencyMgr::Instance().AddCash(10000.0);
    CurrencyMgr::Instance().AddGem(60000.0);
    EXPECT_TRUE(UpgradeMgr::Instance().LandFinished());
    EXPECT_TRUE(UpgradeMgr::Instance().CanUpgradeWorld()) << "nothing is left to buy for the land part";
    WindowMgr::Instance().OpenWindow<WorldUpgradeWindow>();
    Seconds(0.5f);
    EXPECT_TRUE(WorldUpgradeWindow::Instance()->btnUpgrade->interactable());
}
