// The language labels built from templates, as the interface carries them.
#include "data/LangProxy.h"

#include "core/Send.h"
#include "data/D2TableMgr.h"
#include "data/RefLanguage.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The language table, the current language and the scene are shared by the whole process, so both
// are cleared before and after each test.
class LangProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RefLanguage::Clear();
        Scene::Active().Clear();
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        RefLanguage::Clear();
    }
    static void LoadTexts()
    {
        const D2TableMgr::Table table =
            D2TableMgr::LoadTableByText("language", "texts\nKey\tCN\nPlay\t开始\nQuit\t退出\n", 2, 3);
        // Fills the map with two rows that have Chinese text only. There is no English column,
        // which is why the tests expect English to show the key itself.
        D2TableMgr::LoadByTable(RefLanguage::cacheMap, table);
    }
    // A label from a template: {"components": [Text with `text`, LangProxy with `proxyFields`]}.
    static GameObject* Label(const std::string& text, const std::string& proxyFields)
    {
        // Both arguments are pasted into the JSON unescaped. A non-empty proxyFields must begin
        // with a comma, as in `, "key": "Quit"`, because it follows the type field.
        auto built = Template::FromText("Label", R"({"name": "Label", "rect": {}, "components": [
            {"type": "Text", "text": ")" + text + R"("}, {"type": "LangProxy")" +
                                                     proxyFields + "}]}");
        return Object::Instantiate(built.get());
    }
    static std::string Shown(GameObject* label) { return label->GetComponent<Text>()->text(); }
};
} // namespace

TEST_F(LangProxyTest, TheKeyIsTheTemplatesOrTheLabelsOwnTextAndFollowsTheLanguage)
{
    LoadTexts();
    GameObject* keyed = Label("placeholder", R"(, "key": "Quit")");
    GameObject* own = Label("Play", "");
    // The key given in the template wins over the label's text, so "placeholder" must never show.
    EXPECT_EQ(Shown(keyed), "Quit");
    EXPECT_EQ(Shown(own), "Play");

    RefLanguage::SetCurLang(SystemLanguage::ChineseSimplified);
    // The labels are not rebuilt: the language change itself has to reach them and replace their
    // text.
    EXPECT_EQ(Shown(keyed), "退出");
    EXPECT_EQ(Shown(own), "开始");
    RefLanguage::SetCurLang(SystemLanguage::English);
    EXPECT_EQ(Shown(keyed), "Quit");
    EXPECT_EQ(Shown(own), "Play");
}

TEST_F(LangProxyTest, WithoutATableTheLabelShowsItsKey)
{
    GameObject* keyed = Label("placeholder", R"(, "key": "Settings")");
    EXPECT_EQ(Shown(keyed), "Settings");
    RefLanguage::SetCurLang(SystemLanguage::Chinese);
    EXPECT_EQ(Shown(keyed), "Settings");
}

TEST_F(LangProxyTest, ADestroyedLabelIsLeftAloneByTheNextLanguageChange)
{
    LoadTexts();
    GameObject* gone = Label("Play", "");
    GameObject* kept = Label("Quit", "");
    Object::Destroy(gone);
    // Without the flush the label would only be marked as destroyed when the language changes.
    Scene::Active().FlushDestroyed();
    RefLanguage::SetCurLang(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Shown(kept), "退出");
    // Two labels were listening and one was destroyed, so exactly one listener may remain.
    EXPECT_EQ(Send::Instance().broadcastTable[SendType::LangChange].size(), 1u);
}

TEST_F(LangProxyTest, WithoutALabelItDoesNothing)
{
    // This template has a LangProxy but no Text beside it, so there is nothing to write to.
    auto built = Template::FromText("Bare", R"({"name": "Bare", "components": [{"type": "LangProxy"}]})");
    GameObject* bare = Object::Instantiate(built.get());
    ASSERT_NE(bare->GetComponent<LangProxy>(), nullptr);
    EXPECT_TRUE(Send::Instance().broadcastTable[SendType::LangChange].empty());
    // No expectation follows: the change only has to pass without touching the missing label.
    RefLanguage::SetCurLang(SystemLanguage::Chinese);
}
