/*
 * Boots the game with an income of 12 gold and 0.1 gems a second, opens the advertisement window
 * for one ADType and drives it by taps on its child paths. Effects are read from the currency,
 * world and timer singletons after some frames have run, since the reward arrives a short time
 * after the tap. A Recorder listens on the message bus in between, so it has to be created after
 * the offer opens and before the tap whose messages are counted. The last test turns the ad
 * provider off to follow the failing path.
 */
#include "GameFixture.h"

#include "model/ADType.h"
#include "model/CurrencyType.h"
#include "ui/windows/ADWindow/ADWindow.h"

#include <glm/vec3.hpp>

namespace
{
// Every message of one key with its arguments, while the recorder lives.
class Recorder
{
public:
    // The callback captures `this`, so a recorder must stay where it was built: a copy would leave
    // the bus writing into the original.
    explicit Recorder(SendType key) : type(key)
    {
        Send::RegisterMsg(
            type, BroadcastCallBack::Of(this, "rec", [this](const auto& o) { messages.push_back(o); }));
    }
    // The same owner and the same "rec" name identify the registration; the function plays no part
    // in the match, so null will do.
    ~Recorder() { Send::UnregisterMsg(type, BroadcastCallBack::Of(this, "rec", nullptr)); }
    SendType type;
    std::vector<BroadcastCallBack::Args> messages;
};

class ADWindowTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Boot();
        SetIncome(12.0);
        // SetIncome gave this floor a production time of 3 s, so 0.3 gems a production make 0.1 a
        // second.
        WorldMgr::Instance().GetCurrentWorldInfo()->GetFloor(1)->gem = 0.3; // 0.1 gems a second
        // SetIncome refreshed the income before the gems were set, so a second refresh is needed
        // to count them.
        WorldMgr::Instance().GetCurrentWorldInfo()->FreshPerSecondIncome();
    }
    // Needs a booted game. The half second (30 frames) lets the window finish opening before a
    // test reads or taps it.
    static ADWindow* Offer(ADType type)
    {
        ADWindow* window = ADWindow::Instance();
        window->OpenADWindow(type);
        Seconds(0.5f);
        return window;
    }
};
} // namespace

TEST_F(ADWindowTest, EachOfferShowsOnlyItsOwnCardWithItsTitle)
{
    struct Case
    {
        ADType type;
        std::string title;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> speed{"imgBG/imgBG/imgSpeed", "imgBG/txtSpeed", "imgBG/btnSpeed"};
    const std::vector<std::string> cash{"imgBG/imgBG/imgCoin", "imgBG/txtCoin", "imgBG/btnCoin",
                                        "imgBG/txtGem"};
    const std::vector<std::string> income{"imgBG/imgBG/imgIncome", "imgBG/txtIncome", "imgBG/btnIncome"};
    for (const Case& c : std::vector<Case>{{ADType::FreeCash, "FREE CASH", cash},
                                           {ADType::Boost, "SPEED BOOST", speed},
                                           {ADType::DoubleProfit, "DOUBLE INCOME", income}})
    {
        SCOPED_TRACE(c.title);
        ADWindow* window = Offer(c.type);
        EXPECT_EQ(TextAt(window, "imgBG/txtTitle"), c.title);
        // The paths of all three groups are checked for every offer, so a card left over from the
        // previous case fails as surely as a missing one of its own.
        for (const auto* group : {&speed, &cash, &income})
        {
            for (const std::string& path : *group)
            {
                const bool own = std::find(c.shown.begin(), c.shown.end(), path) != c.shown.end();
                EXPECT_EQ(Shown(window, path), own) << path;
            }
        }
        // The cases share one window instance; closing it makes the next offer start from a closed
        // window.
        Tap(window, "imgBG/btnClose");
        Seconds(0.5f);
    }
}

TEST_F(ADWindowTest, FreeCashIsFixedAtOpenAndPaidOnceWithItsCoins)
{
    ADWindow* window = Offer(ADType::FreeCash);
    EXPECT_DOUBLE_EQ(window->reward, 1200.0) << "100 s of 12 gold a second";
    EXPECT_EQ(TextAt(window, "imgBG/txtCoin"), "1.2K");
    EXPECT_NEAR(window->gem, 20.0, 1e-9) << "200 s of 0.1 gems a second";
    EXPECT_EQ(TextAt(window, "imgBG/txtGem"), "20");

    SetIncome(1000.0); // income rises while the offer is open: the offer does not move
    // The baselines are taken after the income change and just before the tap, so the differences
    // below hold the reward alone.
    const double gold = CurrencyMgr::Instance().Gold();
    const double earned = WorldMgr::Instance().EarnCoin();
    const double gems = CurrencyMgr::Instance().Gem();
    Recorder coins(SendType::ShowFlyCoin);
    Tap(window, "imgBG/btnCoin");
    Frames(1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), gold) << "the reward waits 0.1 s";
    Seconds(0.2f);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, 1200.0);
    EXPECT_DOUBLE_EQ(WorldMgr::Instance().EarnCoin() - earned, 1200.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), gems) << "the gem figure is only shown";
    // A fatal check, because the lines below index the first message.
    ASSERT_EQ(coins.messages.size(), 1u);
    EXPECT_EQ(std::any_cast<CurrencyType>(coins.messages[0].at(0)), CurrencyType::Cash);
    EXPECT_EQ(std::any_cast<glm::vec3>(coins.messages[0].at(1)), window->btnBoost->transform()->position());
    EXPECT_EQ(std::any_cast<int>(coins.messages[0].at(2)), 10);
    EXPECT_FALSE(IsOpen("ADWindow"));
    Seconds(1.0f);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, 1200.0) << "paid once";
}

TEST_F(ADWindowTest, BoostAndDoubleIncomeStartTheirTimersAndAnnounceThemTwice)
{
    struct Case
    {
        ADType type;
        const char* button;
        SendType announce;
    };
    for (const Case& c : {Case{ADType::Boost, "imgBG/btnSpeed", SendType::BoostOpen},
                          Case{ADType::DoubleProfit, "imgBG/btnIncome", SendType::DoubleIncomeOpen}})
    {
        SCOPED_TRACE(c.button);
        ADWindow* window = Offer(c.type);
        // Listening starts once the offer is open, so the two messages counted below both come
        // from the tap.
        Recorder shown(c.announce);
        Tap(window, c.button);
        Seconds(0.2f);
        ASSERT_EQ(shown.messages.size(), 2u) << "the model's own and the window's";
        for (const auto& message : shown.messages)
        {
            EXPECT_TRUE(std::any_cast<bool>(message.at(0)));
        }
        EXPECT_EQ(ADTimeMgr::Instance().GetTime(c.type), 299) << "a fresh 300 s, a frame gone";
        EXPECT_FALSE(IsOpen("ADWindow"));
    }
    // The boost bought in the first pass is still running when the second pass ends, so both flags
    // are set together. The multiplier stays at 2 because double income does not raise it.
    EXPECT_TRUE(ADTimeMgr::Instance().Boost);
    EXPECT_TRUE(ADTimeMgr::Instance().DoubleIncome);
    EXPECT_EQ(ADTimeMgr::Instance().GetBoost(), 2.0f);

    // A second boost later starts again at 300 s; it does not add to the running one.
    Seconds(10.0f);
    // About 289 s are left by now. Adding 300 s to them would read about 588 after the tap, so 299
    // can only come from a restart.
    Offer(ADType::Boost);
    Tap(ADWindow::Instance(), "imgBG/btnSpeed");
    Seconds(0.2f);
    EXPECT_EQ(ADTimeMgr::Instance().GetTime(ADType::Boost), 299);
}

TEST_F(ADWindowTest, ClosingOrAFailedShowGrantsNothing)
{
    const double gold = CurrencyMgr::Instance().Gold();
    ADWindow* window = Offer(ADType::FreeCash);
    Tap(window, "imgBG/btnClose");
    Seconds(1.0f);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), gold);

    // The provider is switched off after the first offer is done; TearDown puts default settings
    // back, so the change does not reach other tests.
    AdSettings off;
    off.provider = AdProviderKind::Off;
    AdManager::Configure(off);
    window = Offer(ADType::Boost);
    Tap(window, "imgBG/btnSpeed");
    Seconds(0.3f);
    EXPECT_TRUE(IsOpen("ADWindow")) << "the offer stays for another try";
    EXPECT_TRUE(IsOpen("ZkMsgTipWindow"));
    EXPECT_EQ(TextAt(ZkMsgTipWindow::Instance(), "Root/imgBG/txtTitle"), "No Ad Ready!");
    EXPECT_FALSE(ADTimeMgr::Instance().Boost);
    Tap(window, "imgBG/btnClose");
    // Three more seconds give a late reward time to show up before the last two checks rule it
    // out.
    Seconds(3.0f);
    EXPECT_FALSE(ADTimeMgr::Instance().Boost);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), gold);
}
