// The window sets its own icon from the game's art; a missing icon is logged and the window opens anyway.
#include "engine/render/gl/GlWindow.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Opens a small window that stays off the screen, varying only the icon between calls; the result
// is null when no window could be opened, so callers test it first.
std::unique_ptr<GlWindow> OpenHidden(const std::string& icon)
{
    GlWindow::Options options;
    options.width = 160;
    options.height = 200;
    options.hidden = true;
    options.icon = icon;
    return GlWindow::Open(options);
}
} // namespace

TEST(GlWindowIcon, TheDefaultIconLoadsAndAMissingOneIsNamed)
{
    struct IconCase
    {
        std::string icon;
        int warnings;
    };
    // The first path is read from a default Options, so this case follows the default if it
    // changes.
    const IconCase cases[] = {{GlWindow::Options().icon, 0}, {"icons/no-such-icon", 1}, {"", 0}};
    for (const IconCase& c : cases)
    {
        // Made anew for each case and before the window opens, so it catches what opening logs and
        // no count carries over.
        LogCapture log;
        std::unique_ptr<GlWindow> window = OpenHidden(c.icon);
        if (!window)
        {
            GTEST_SKIP() << "no display to open a GL window on (scripts/test runs these under xvfb-run)";
        }
        // The searched text starts with the icon's own path, so a warning that fails to name it is
        // not counted.
        EXPECT_EQ(log.Count(c.icon + ": window icon missing"), c.warnings) << "icon \"" << c.icon << "\"\n"
                                                                           << log.Dump();
    }
}
