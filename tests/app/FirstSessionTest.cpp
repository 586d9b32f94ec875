// Plays tests/app/scripts/FirstSession.txt with the real executable from an empty save and checks the
// dumps it writes along the way: land, portal, first kills, the merge line, the merge, the hero window.
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The script is played once for the whole suite, and the tests then read the numbered dumps it
// left. No test changes these files, so the tests do not depend on each other's order, and each
// can look at its own moment of the session.
class FirstSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = FreshTempDir("test-session");
        const std::string script = std::string(RIFTGUARD_SOURCE_DIR) + "/tests/app/scripts/FirstSession.txt";
        // The game starts inside the temporary folder, where Dump and Output look for their files.
        // The fixed seed keeps the session the same from run to run. The exit code is just stored
        // here; the first test judges it.
        const std::string command = "cd " + dir.string() + " && " + RIFTGUARD_EXE +
                                    " --headless --seed 7 --data " + dir.string() + " --script " + script +
                                    " > out.txt 2>&1";
        exitCode = RunCommand(command);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    static nlohmann::json Dump(const std::string& name)
    {
        nlohmann::json parsed = ReadJson(dir / (name + ".json"));
        // A missing or broken dump becomes an empty object, on which value() gives its default. On
        // a discarded value it would throw.
        return parsed.is_discarded() ? nlohmann::json::object() : parsed;
    }
    static std::string Output() { return ReadText(dir / "out.txt"); }
    // One number per tile in the dump's order, with 0 for a tile without a portal.
    static std::vector<int> Levels(const nlohmann::json& dump)
    {
        std::vector<int> out;
        for (const auto& floor : dump["floors"])
        {
            out.push_back(floor["level"].get<int>());
        }
        return out;
    }
    // The result points into the dump passed in, so that dump must be a named variable that
    // outlives it. A const lookup adds nothing, so the key has to exist.
    static const nlohmann::json& Item(const nlohmann::json& dump, const char* kind)
    {
        return dump["mainWindow"]["items"][kind];
    }

    static inline std::filesystem::path dir;
    // Stays at -1 if the command never ran, which the exit code check then reports.
    static inline int exitCode = -1;
};
} // namespace

TEST_F(FirstSession, TheScriptRunsToItsEnd)
{
    ASSERT_EQ(exitCode, 0) << Output();
    // The game can log an error and still exit with 0, so the output is searched as well.
    EXPECT_EQ(Output().find("[error]"), std::string::npos) << Output();
}

TEST_F(FirstSession, ANewGameShowsOnlyTheUpgradePanelWithTheFingerOnLand)
{
    const nlohmann::json start = Dump("0_start");
    // Stops the test if the dump is missing, before the lookups below rely on its keys.
    ASSERT_EQ(start.value("gameState", ""), "Main") << start.dump(1);
    const nlohmann::json& main = start["mainWindow"];
    EXPECT_FALSE(main["topBar"]) << "no land yet: no top bar";
    EXPECT_FALSE(main["timePanel"]);
    EXPECT_FALSE(main["heroButton"]) << "no portal yet: no hero button";
    EXPECT_FALSE(main["skillButton"]);
    EXPECT_EQ(main["finger"]["shown"], true);
    EXPECT_EQ(main["finger"]["upgradeType"], "Land");
    EXPECT_EQ(main["finger"]["target"], "UIRoot/NormalPanel/Win_MainWindow/UpgradePanel/Land");
    EXPECT_EQ(Item(start, "Land")["price"], "0");
    EXPECT_EQ(Item(start, "Machine")["price"], "MAX") << "no free tile for a portal";
    EXPECT_EQ(Item(start, "Machine")["interactable"], false);
    EXPECT_EQ(Item(start, "Merge")["shown"], false);
    EXPECT_EQ(Item(start, "Income")["priceColor"], "#FF4949");
}

TEST_F(FirstSession, LandMarkersThenTheTileThenAFreePortal)
{
    const nlohmann::json markers = Dump("1_markers");
    EXPECT_EQ(markers["isShowLandUI"], true);
    EXPECT_EQ(markers["mainWindow"]["finger"]["shown"], false)
        << "tapping a line at level 0 hides the finger";
    const nlohmann::json land = Dump("2_land");
    EXPECT_EQ(land["isShowLandUI"], false);
    // Level and tile count are separate figures: level 2 goes with one tile of six.
    EXPECT_EQ(land["upgrades"]["Land"]["level"], 2);
    EXPECT_EQ(land["mainWindow"]["land"], "1/6");
    EXPECT_EQ(land["mainWindow"]["topBar"], true);
    EXPECT_EQ(Item(land, "Machine")["price"], "0") << "a free tile: the portal line opens";
    EXPECT_EQ(land["mainWindow"]["finger"]["upgradeType"], "Machine");
    EXPECT_EQ(Item(land, "Land")["hasClick"], false) << "a free step arms no ad offer";

    const nlohmann::json portal = Dump("3_portal");
    // The portal stands on the first tile at level 1, and the other five hold none.
    EXPECT_EQ(Levels(portal), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(portal["gem"], 0.0) << "the first portal is free";
    EXPECT_EQ(portal["mainWindow"]["heroButton"], true);
    EXPECT_EQ(portal["mainWindow"]["skillButton"], true);
    EXPECT_EQ(Item(portal, "Machine")["price"], "MAX") << "its tile is taken";
}

TEST_F(FirstSession, TheFirstKillsPayGoldAndGemsAndTheHeroGuideFollows)
{
    const nlohmann::json kills = Dump("4_first_kills");
    EXPECT_GT(kills["gold"].get<double>(), 0.0);
    EXPECT_GT(kills["gem"].get<double>(), 0.0);
    // The label shows whole gold: the cast drops the fraction, so 3.7 reads "3".
    EXPECT_EQ(kills["mainWindow"]["gold"], std::to_string(static_cast<int>(kills["gold"].get<double>())));
    EXPECT_EQ(kills["mainWindow"]["heroTip"], true) << "a hero line is affordable";
    EXPECT_EQ(kills["mainWindow"]["finger"]["upgradeType"], "Power");
    EXPECT_EQ(kills["mainWindow"]["finger"]["target"],
              "UIRoot/NormalPanel/Win_MainWindow/UpgradeBG/btnUpgrade");
}

TEST_F(FirstSession, ThreePortalsShowTheMergeLineAndTheFreeMergeJoinsThem)
{
    EXPECT_EQ(Dump("5_markers")["isShowLandUI"], true);
    const nlohmann::json second = Dump("6_second_portal");
    EXPECT_EQ(Levels(second), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Item(second, "Merge")["shown"], false) << "two equal portals do not merge";
    const nlohmann::json three = Dump("7_merge_line");
    EXPECT_EQ(Levels(three), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Item(three, "Merge")["shown"], true);
    EXPECT_EQ(Item(three, "Merge")["price"], "0");
    EXPECT_EQ(three["mainWindow"]["land"], "3/6");
    const nlohmann::json merged = Dump("8_merged");
    // Three portals of level 1 become one of level 2 on the first tile, which leaves the second
    // and third free.
    EXPECT_EQ(Levels(merged), (std::vector<int>{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(merged["upgrades"]["Merge"]["level"], 1);
    EXPECT_EQ(merged["isOnMerge"], false);
    EXPECT_EQ(Item(merged, "Merge")["shown"], false);
    // Not an equality, since kills between the two dumps may add gems.
    EXPECT_GE(merged["gem"].get<double>(), three["gem"].get<double>()) << "the first merge costs nothing";
    EXPECT_EQ(Item(merged, "Machine")["max"], false) << "two tiles came free again";
    EXPECT_EQ(Item(merged, "Machine")["price"], "15");
}

TEST_F(FirstSession, TheHeroWindowStopsTheWorldAndBuysPower)
{
    const nlohmann::json open = Dump("9_hero_open");
    EXPECT_EQ(open["openWindows"], nlohmann::json::array({"MainWindow", "HeroUpgradeWindow"}));
    EXPECT_EQ(open["isOnHeroUpgrade"], true);
    // Refers into the dump above. The figures foretell the purchase checked below: a price of 1
    // leaves the gold, and the damage goes from 1 to the 2 shown as next.
    const nlohmann::json& power = open["heroWindow"]["rows"]["Power"];
    EXPECT_EQ(power["level"], "0");
    EXPECT_EQ(power["value"], "1");
    EXPECT_EQ(power["next"], "2");
    EXPECT_EQ(power["price"], "1");
    EXPECT_EQ(open["mainWindow"]["finger"]["target"],
              "UIRoot/ModalPanel/Win_HeroUpgradeWindow/bg/UpgradePanel/Power");
    const nlohmann::json still = Dump("10_hero_still");
    // Exact equality is possible because the board stands still while this window is open. On a
    // running board kills would move both amounts.
    EXPECT_EQ(still["gold"], open["gold"]) << "no kills while the window is open";
    EXPECT_EQ(still["gem"], open["gem"]);
    EXPECT_EQ(Levels(still), Levels(open));

    const nlohmann::json bought = Dump("11_power");
    EXPECT_EQ(bought["upgrades"]["Power"]["level"], 1);
    // The row's price of 1 is the whole difference, as no kill pays in between.
    EXPECT_EQ(bought["gold"], open["gold"].get<double>() - 1.0);
    EXPECT_EQ(bought["hero"]["damage"], 2.0);
    EXPECT_EQ(bought["heroWindow"]["rows"]["Power"]["level"], "1");
    EXPECT_EQ(bought["heroWindow"]["rows"]["Power"]["price"], "25");
    EXPECT_EQ(bought["heroWindow"]["rows"]["Power"]["hasClick"], true) << "a paid row arms its ad offer";
    EXPECT_EQ(bought["mainWindow"]["finger"]["upgradeType"], "Defence")
        << "the next row at level 0 takes the finger";

    const nlohmann::json closed = Dump("12_closed");
    EXPECT_EQ(closed["openWindows"], nlohmann::json::array({"MainWindow"}));
    EXPECT_EQ(closed["isOnHeroUpgrade"], false);
    // The board runs again once the window is closed, so gold may have grown since the purchase
    // but must not have dropped.
    EXPECT_GE(closed["gold"].get<double>(), bought["gold"].get<double>());
}
