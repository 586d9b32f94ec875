// The upgrade panel's four lines over a real board: free first steps, the ad offer, "MAX", the merge
// line, the land markers and the merge lock.
#include "WindowsFixture.h"

namespace
{
// Each test starts with the main window open and no tile unlocked. Prices depend on the level of a
// line, so the gem amounts below are chosen to fall just above or below the next step.
class UpgradePanelTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenMain();
    }
    // A tile offered on the board, or nullptr.
    static LandView* OfferedTile()
    {
        // A locked tile counts as offered when its marker's own active flag is set. The first
        // match is returned and stays owned by the view; nullptr also serves the tests as proof
        // that the markers are away.
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                return land.get();
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(UpgradePanelTest, FirstPortalLandAndMergeAreFreeAndArmNoAdOffer)
{
    BuyLand();
    // One tile raises the land level by two: 2 after the first, 4 after the second and 6 after the
    // third.
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 2);
    EXPECT_FALSE(Item(UpgradeType::Land).HasClick);
    Tap(Item(UpgradeType::Machine));
    EXPECT_EQ(FloorLevels()[0], 1) << "bought at once";
    EXPECT_FALSE(Item(UpgradeType::Machine).HasClick);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);

    SetGems(1000);
    // Two more rounds bring the board to three portals of level 1, the number a merge needs. The
    // gems then go to 0 to show that the first merge costs nothing.
    for (int i = 0; i < 2; ++i)
    {
        BuyLand();
        Tap(Item(UpgradeType::Machine));
    }
    SetGems(0);
    ASSERT_TRUE(Shown(Item(UpgradeType::Merge).btnUpgrade));
    EXPECT_EQ(Item(UpgradeType::Merge).txtMoney->text(), "0");
    Tap(Item(UpgradeType::Merge));
    EXPECT_TRUE(WorldMgr::Instance().isOnMerge) << "the merge is being carried out";
    EXPECT_FALSE(Item(UpgradeType::Merge).HasClick);
    // The lock is set by the tap and released only when the merge has played out, so the result is
    // read after a second.
    Seconds(1.0f);
    EXPECT_FALSE(WorldMgr::Instance().isOnMerge);
    EXPECT_EQ(FloorLevels()[0], 2);
    EXPECT_FALSE(Shown(Item(UpgradeType::Merge).btnUpgrade)) << "nothing left to merge";
}

TEST_F(UpgradePanelTest, AnAdOfferArmsAfterAPaidStepAndClearsOnAnotherTapOrEnoughGems)
{
    UpgradeItem& income = Item(UpgradeType::Income);
    // 150 - 100 leaves 50, short of the 400 for the next step, which is what arms the offer.
    SetGems(150);
    Tap(income); // pays 100, the next step costs 400
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Income), 1);
    EXPECT_TRUE(income.HasClick);
    EXPECT_EQ(income.state, UpgradeState::AD);
    EXPECT_TRUE(Shown(income.btnAD));
    EXPECT_FALSE(income.btnUpgrade->interactable());
    EXPECT_EQ(income.txtMoney->text(), "400");

    // A tap on another priced line takes the offer away from this one.
    BuyLand();
    // 12 gems cover the 10 for the next tile but not the 400 for income, so the offer stays until
    // the land line is tapped.
    SetGems(12);
    ASSERT_TRUE(Shown(income.btnAD));
    Tap(Item(UpgradeType::Land)); // level 2 costs 10: the markers show, nothing is paid yet
    EXPECT_FALSE(income.HasClick);
    EXPECT_FALSE(Shown(income.btnAD)) << "the offer goes with the other tap";
    Tap(Item(UpgradeType::Land)); // markers away again

    // The offer comes back with a new tap; the watched ad pays for the step.
    SetGems(0);
    Tap(Item(UpgradeType::Machine)); // free, does not touch the offer
    // Setting the flag by hand stands for a paid tap. OnGoldChange then works out the state again,
    // and with 0 gems against 400 it comes to AD.
    income.HasClick = true;
    income.OnGoldChange();
    ASSERT_EQ(income.state, UpgradeState::AD);
    income.btnAD->Press();
    Seconds(0.5f);
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Income), 2) << "a free step";
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);
    EXPECT_FALSE(income.HasClick);

    // Enough gems: the line pays again.
    income.HasClick = true;
    income.OnGoldChange();
    // Raising the gems is enough to end the offer; no call to OnGoldChange is needed here.
    SetGems(5000);
    EXPECT_EQ(income.state, UpgradeState::Normal);
    EXPECT_FALSE(Shown(income.btnAD));
    EXPECT_TRUE(income.btnUpgrade->interactable());
}

TEST_F(UpgradePanelTest, LandAndPortalLinesShowMaxWhenNothingIsLeftToBuy)
{
    UpgradeItem& land = Item(UpgradeType::Land);
    UpgradeItem& machine = Item(UpgradeType::Machine);
    // "MAX" on the portal line is not final: it also shows while no free tile exists, and
    // isUnlockFinish goes back to false once a tile is bought.
    EXPECT_EQ(machine.txtMoney->text(), "MAX") << "no tile for a portal";
    EXPECT_FALSE(machine.btnUpgrade->interactable());
    EXPECT_TRUE(Shown(machine.imgLock));
    BuyLand();
    EXPECT_FALSE(machine.isUnlockFinish) << "a new tile opens the portal line";
    EXPECT_EQ(machine.txtMoney->text(), "0");
    EXPECT_TRUE(machine.btnUpgrade->interactable());

    SetGems(1e6);
    // With the tile bought above, these five make six, after which the land line has nothing more
    // to sell.
    for (int i = 0; i < 5; ++i)
    {
        BuyLand();
    }
    EXPECT_TRUE(land.isUnlockFinish);
    EXPECT_EQ(land.txtMoney->text(), "MAX");
    EXPECT_EQ(land.txtMoney->color(), ToolMgr::Instance().HexToColor("#FFFFFF"));
    EXPECT_TRUE(Shown(land.imgLock));
    EXPECT_TRUE(Shown(land.imgMoneyLock));
    EXPECT_FALSE(land.btnUpgrade->interactable()) << "even with a million gems";
    EXPECT_FALSE(Shown(land.btnAD));
}

TEST_F(UpgradePanelTest, TheMergeLineShowsOnlyWhileThreeEqualPortalsStand)
{
    SetGems(1e6);
    UpgradeItem& merge = Item(UpgradeType::Merge);
    // Two rounds must keep the merge line hidden; the third portal, bought after the loop,
    // completes the set.
    for (int i = 0; i < 2; ++i)
    {
        BuyLand();
        Tap(Item(UpgradeType::Machine));
        EXPECT_FALSE(Shown(merge.btnUpgrade)) << i + 1 << " portals";
    }
    BuyLand();
    Tap(Item(UpgradeType::Machine));
    EXPECT_TRUE(Shown(merge.btnUpgrade)) << "shown on FloorUnlock";
    Tap(merge);
    Seconds(1.0f);
    EXPECT_FALSE(Shown(merge.btnUpgrade)) << "hidden on FreshMergeBtn";
}

TEST_F(UpgradePanelTest, LandTapsToggleTheMarkersAndOtherPurchasesPutThemAway)
{
    SetGems(1e6);
    UpgradeItem& land = Item(UpgradeType::Land);
    // The first tap only puts the markers up. The purchase happens on a tile, so toggling leaves
    // the land level at 0 however many gems there are.
    Tap(land);
    EXPECT_TRUE(WorldMgr::Instance().isShowLandUI);
    Tap(land);
    EXPECT_FALSE(WorldMgr::Instance().isShowLandUI);
    EXPECT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), 0) << "no tile was taken";
    Tap(land);
    Tap(Item(UpgradeType::Income));
    EXPECT_FALSE(WorldMgr::Instance().isShowLandUI) << "buying income puts the markers away";
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 0);
}

TEST_F(UpgradePanelTest, TapsDuringAMergeDoNothing)
{
    SetGems(1e6);
    // The lock is set by hand as if a merge were playing. A million gems cover both lines, so only
    // the lock can refuse the taps; no merge is there to release it, hence the reset at the end.
    WorldMgr::Instance().isOnMerge = true;
    Tap(Item(UpgradeType::Income));
    Tap(Item(UpgradeType::Land));
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Income), 0);
    EXPECT_FALSE(WorldMgr::Instance().isShowLandUI);
    WorldMgr::Instance().isOnMerge = false;
}

TEST_F(UpgradePanelTest, IncomeTakesTheFingerWhenAffordableAndDropsItWhenNot)
{
    BuyLand();
    Tap(Item(UpgradeType::Machine));
    // The finger left from the steps above is hidden first, so the gem change alone decides where
    // it goes.
    MainWindow::Instance()->HideFinger();
    // 100 is exactly the first income price, so an equal amount counts as affordable and 99 is one
    // short.
    SetGems(100);
    EXPECT_EQ(FingerTarget(), "Income");
    SetGems(99);
    EXPECT_EQ(FingerTarget(), "") << "no longer affordable: the line hides its finger";
}

TEST_F(UpgradePanelTest, AWatchedAdOnTheLandLineUnlocksTheTileThePlayerPicksNext)
{
    UpgradeItem& land = Item(UpgradeType::Land);
    BuyLand();
    // 12 - 10 leaves 2 against a price of 20, so the second tile arms the ad offer on the land
    // line.
    SetGems(12);
    BuyLand(); // pays 10 of the 12: the next tile costs 20
    ASSERT_EQ(CurrencyMgr::Instance().Gem(), 2.0);
    ASSERT_EQ(land.state, UpgradeState::AD);
    const int unlocked = WorldViewMgr::Instance().GetLandUnlockNum();

    ASSERT_TRUE(Shown(land.btnAD));
    land.btnAD->Press();
    Seconds(0.5f);
    // Level 4 stands for the two tiles bought so far. The ad gives a credit for a tile, and the
    // level moves only when the tile is picked.
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 4) << "nothing is raised before a tile";
    EXPECT_TRUE(WorldMgr::Instance().isShowLandUI) << "the ad shows the markers";
    ASSERT_NE(OfferedTile(), nullptr);
    EXPECT_TRUE(land.btnUpgrade->interactable()) << "the paid tile waits for the line's tap";

    // The credit lives in freeLandWaiting and not in the markers, so hiding them does not lose it
    // and the next tap brings them back without another ad.
    Tap(land); // markers away: the free tile keeps waiting
    EXPECT_FALSE(WorldMgr::Instance().isShowLandUI);
    EXPECT_EQ(OfferedTile(), nullptr);
    Tap(land); // back, without another ad
    ASSERT_NE(OfferedTile(), nullptr);
    OfferedTile()->btnUnlock->Press();
    Seconds(0.1f);
    EXPECT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), unlocked + 1);
    // The free tile raises the level by two like a paid one, from 4 to 6, and uses up the credit.
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 6);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 2.0) << "the tile was free";
    EXPECT_FALSE(land.freeLandWaiting);
    EXPECT_FALSE(land.btnUpgrade->interactable()) << "the next tile is paid again";
}

TEST_F(UpgradePanelTest, ATileTappedAfterTheGemsFellUnlocksNothing)
{
    BuyLand();
    SetGems(12);
    Tap(Item(UpgradeType::Land)); // markers up while 10 is covered
    // The markers went up while 12 covered the price of 10 and are still there at 3 gems, so the
    // price has to be checked again when the tile is pressed.
    SetGems(3);
    ASSERT_NE(OfferedTile(), nullptr);
    const int unlocked = WorldViewMgr::Instance().GetLandUnlockNum();
    OfferedTile()->btnUnlock->Press();
    Seconds(0.1f);
    EXPECT_EQ(WorldViewMgr::Instance().GetLandUnlockNum(), unlocked);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 3.0);
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Land), 2);
}
