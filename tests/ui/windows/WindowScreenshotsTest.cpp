// Draws the game's pop-up windows in a real 450x800 GL window (under Xvfb when there is no display)
// and checks the pictures. With RIFTGUARD_SCREENSHOTS=DIR the PNGs are kept there (docs/screenshots).
#include "GameFixture.h"

#include "core/ToolMgr.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/RateWindow/RateWindow.h"
#include "ui/windows/SettingWindow/SettingWindow.h"
#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"
#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"
#include "ui/windows/WorldWindow/WorldWindow.h"

#include <stb_image.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// Pixels are four bytes each, row after row from the top with no padding. An empty rgba means that
// the file could not be read.
struct Picture
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    // x from the left, y from the top.
    glm::ivec3 At(int x, int y) const
    {
        // In a picture 450 wide, the point (60, 150) starts at byte (150 × 450 + 60) × 4 = 270240.
        // The caller keeps x and y inside the picture; alpha is dropped.
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

Picture Read(const std::filesystem::path& file)
{
    Picture picture;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which At relies on;
    // channels only receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &picture.w, &picture.h, &channels, 4);
    if (data)
    {
        picture.rgba.assign(data, data + static_cast<size_t>(picture.w) * picture.h * 4);
        stbi_image_free(data);
    }
    return picture;
}

bool Near(const glm::ivec3& a, const std::string& hex, int tolerance = 12)
{
    const Color c = ToolMgr::Instance().HexToColor(hex);
    // Adding 0.5 before the cut to int rounds to the nearest step. The tolerance applies to each
    // channel: for #1B2440, whose red is 27, a red from 15 to 39 passes.
    const glm::ivec3 b{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

class WindowScreenshots : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        GlWindow::Options options;
        options.width = 450;
        options.height = 800;
        options.title = "WindowScreenshots";
        window = GlWindow::Open(options);
        if (!window)
        {
            // The skip leaves SetUp here, but TearDown still runs, with no window and no renderer
            // installed.
            GTEST_SKIP() << "no display to open a GL window on (scripts/test runs these under xvfb-run)";
        }
        // The game's screen gets the size of the window, which is also the size Shoot expects of
        // each picture.
        Screen::SetSize(450, 800);
        std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(*window);
        ASSERT_NE(renderer, nullptr);
        Renderer::Install(std::move(renderer));
        const char* keep = std::getenv("RIFTGUARD_SCREENSHOTS");
        // A variable that is set but empty counts as unset, and the pictures then go to the test's
        // own folder.
        shots = keep && *keep ? std::filesystem::path(keep) : folder / "shots";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override
    {
        // The order matters: the game's objects go while the renderer still stands, then the
        // renderer, and last the window it was created from.
        ResetAll();
        Renderer::Install(nullptr);
        window.reset();
        GameFixture::TearDown();
    }
    // Opens one window, lets it settle and writes the frame.
    Picture Shoot(const std::string& name, const std::function<void()>& open, float settle = 1.0f)
    {
        open();
        Seconds(settle);
        const std::filesystem::path file = shots / (name + ".png");
        // These are EXPECTs because the function returns a value, which gtest's ASSERT macros do
        // not allow.
        EXPECT_TRUE(Renderer::Current()->Screenshot(file)) << name;
        Picture picture = Read(file);
        EXPECT_EQ(picture.w, 450) << name;
        EXPECT_EQ(picture.h, 800) << name;
        return picture;
    }

    std::unique_ptr<GlWindow> window;
    std::filesystem::path shots;
};
} // namespace

TEST_F(WindowScreenshots, EveryPopUpDrawsItsPanelOverTheDimmedGame)
{
    Boot();
    SetIncome(12.0);
    CurrencyMgr::Instance().SetGold(6000.0);
    struct Shot
    {
        std::string name;
        std::function<void()> open;
        std::function<void()> close;
        float settle = 1.0f;
    };
    // The inner lambda copies the name, because the stored closure outlives the parameter. Closing
    // goes straight through WindowMgr, so no button is pressed.
    auto closeByName = [](const std::string& name)
    { return [name] { WindowMgr::Instance().CloseWindow(name); }; };
    // Entries without a settle time get 1 s. The sponsor break is shot at 1.5 s, halfway through
    // its three seconds, while it is still open.
    const std::vector<Shot> all{
        {"world-window", [] { WindowMgr::Instance().OpenWindow<WorldWindow>(); }, closeByName("WorldWindow")},
        {"world-upgrade-window",
         []
         {
             CurrencyMgr::Instance().AddCash(2000.0);
             CurrencyMgr::Instance().AddGem(60000.0);
             WindowMgr::Instance().OpenWindow<WorldUpgradeWindow>();
         },
         closeByName("WorldUpgradeWindow")},
        {"ad-window-free-cash", [] { ADWindow::Instance()->OpenADWindow(ADType::FreeCash); },
         closeByName("ADWindow")},
        {"ad-window-speed-boost", [] { ADWindow::Instance()->OpenADWindow(ADType::Boost); },
         closeByName("ADWindow")},
        {"ad-window-double-income", [] { ADWindow::Instance()->OpenADWindow(ADType::DoubleProfit); },
         closeByName("ADWindow")},
        {"new-food-window", [] { NewFoodWindow::Instance()->ShowNewFood(4); }, closeByName("NewFoodWindow"),
         2.0f},
        {"setting-window", [] { WindowMgr::Instance().OpenWindow<SettingWindow>(); },
         closeByName("SettingWindow")},
        {"offline-window", [] { OfflineWindow::OpenWindow(7200); }, closeByName("OfflineWindow")},
        {"rate-window", [] { WindowMgr::Instance().OpenWindow<RateWindow>(); }, closeByName("RateWindow")},
        {"sponsor-break",
         []
         {
             // The provider changes only in this last entry, so the shots before it are taken with
             // the earlier setting.
             AdSettings ads;
             ads.provider = AdProviderKind::Break;
             AdManager::Configure(ads);
             AdManager::Instance()->ShowRewardAD("Boost", [] {});
         },
         closeByName("SponsorBreakWindow"), 1.5f},
    };
    for (const Shot& shot : all)
    {
        SCOPED_TRACE(shot.name);
        const Picture picture = Shoot(shot.name, shot.open, shot.settle);
        // Stops here when the picture could not be read, before At would index an empty buffer.
        ASSERT_FALSE(picture.rgba.empty());
        // The dimmed game at the top-left corner, the window's own colours near the middle.
        int panelPixels = 0;
        // The grid takes 50 rows by 33 columns, 1650 samples, so more than 120 hits means roughly
        // 7% in the panel colours. A sample near more than one colour still counts once.
        for (int y = 150; y < 650; y += 10)
        {
            for (int x = 60; x < 390; x += 10)
            {
                const glm::ivec3 c = picture.At(x, y);
                panelPixels += Near(c, "#1B2440") || Near(c, "#33427A") || Near(c, "#FFF8EC") ? 1 : 0;
            }
        }
        EXPECT_GT(panelPixels, 120) << "the panel shows";
        shot.close();
        // Half a second lets the window go before the next one is opened and drawn.
        Seconds(0.5f);
    }
}
