/*
 * Checks how a text key becomes the text shown for the current language, and how that language is
 * chosen. GetValue looks in a static table and falls back to the key itself. Setting the language
 * logs the choice and broadcasts it, and loading a table row sets it too, so the order of loading
 * and setting matters. The fixture clears the table around each test, and tests that need rows
 * load two of them.
 */
#include "data/RefLanguage.h"

#include "core/Send.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class RefLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { RefLanguage::Clear(); }
    void TearDown() override { RefLanguage::Clear(); }
    void LoadTexts()
    {
        // The doubled backslashes put a literal backslash and n into the key and the text, while
        // the single ones end the rows. Play has an empty CN cell to exercise the fallback.
        const D2TableMgr::Table table = D2TableMgr::LoadTableByText(
            "language", "texts\nKey\tCN\nHello\\nthere\t你好\\n朋友\nPlay\t\n", 2, 3);
        D2TableMgr::LoadByTable(RefLanguage::cacheMap, table);
    }
};
} // namespace

TEST_F(RefLanguageTest, WithoutATableEveryKeyShowsItselfAndIsLogged)
{
    LogCapture log;
    EXPECT_EQ(RefLanguage::GetValue("Play"), "Play");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "error RefLanguage key:Play")) << log.Dump();
    log.Clear();
    // An empty key comes back empty without the message that an unknown key logs.
    EXPECT_EQ(RefLanguage::GetValue(""), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RefLanguageTest, PicksTheTextOfTheCurrentLanguage)
{
    // Must come before SetCurLang, since reading rows sets the language to the device's.
    LoadTexts();
    struct Case
    {
        SystemLanguage language;
        const char* hello;
    };
    // Both Chinese and ChineseSimplified use the CN column; the other two show the key, with its
    // escaped line break turned into a real one.
    const Case cases[] = {
        {SystemLanguage::English, "Hello\nthere"},
        {SystemLanguage::ChineseSimplified, "你好\n朋友"},
        {SystemLanguage::Chinese, "你好\n朋友"},
        {SystemLanguage::ChineseTraditional, "Hello\nthere"},
    };
    for (const Case& c : cases)
    {
        RefLanguage::SetCurLang(c.language);
        // Opened after SetCurLang, whose own message would otherwise break the check for an empty
        // log.
        LogCapture log;
        EXPECT_EQ(RefLanguage::GetValue("Hello\\nthere"), c.hello);
        // An empty text falls back to the key, silently.
        EXPECT_EQ(RefLanguage::GetValue("Play"), "Play");
        EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    }
}

TEST_F(RefLanguageTest, SettingTheLanguageLogsAndAnnounces)
{
    int announced = 0;
    const BroadcastCallBack listener = BroadcastCallBack::Of(&announced, "count",
                                                             [&announced](const std::vector<std::any>& objs)
                                                             {
                                                                 EXPECT_TRUE(objs.empty());
                                                                 ++announced;
                                                             });
    Send::RegisterMsg(SendType::LangChange, listener);
    LogCapture log;
    RefLanguage::SetCurLang(SystemLanguage::ChineseSimplified);
    // The listener refers to the local counter, so it must be gone before this test returns.
    Send::UnregisterMsg(SendType::LangChange, listener);
    EXPECT_EQ(RefLanguage::CurLang(), SystemLanguage::ChineseSimplified);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Set Language :ChineseSimplified")) << log.Dump();
    EXPECT_EQ(announced, 1);
}

TEST_F(RefLanguageTest, ReadingARowTakesTheDeviceLanguage)
{
    LogCapture log;
    LoadTexts();
    EXPECT_EQ(RefLanguage::CurLang(), RefLanguage::DeviceLanguage());
    const std::string expected =
        "Set Language :" + std::string(RefLanguage::LanguageName(RefLanguage::DeviceLanguage()));
    // The table has two data rows and each one sets the language, hence two messages.
    EXPECT_EQ(log.Count(expected), 2) << log.Dump();
}

TEST(RefLanguageLocale, MapsDesktopLocalesToLanguages)
{
    struct Case
    {
        const char* locale;
        SystemLanguage language;
    };
    // An empty or C locale names no language and means English, while an unlisted code such as xx
    // gives Unknown.
    const Case cases[] = {
        {"", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"en_US.UTF-8", SystemLanguage::English},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"de_DE", SystemLanguage::German},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RefLanguage::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}
