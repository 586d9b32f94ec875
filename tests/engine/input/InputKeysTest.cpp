// The keyboard as the frame sees it: held keys, the frame of a press and of a release.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace
{
// Key state is global, so it is reset before and after each test to keep a held key from leaking
// into the next one.
class InputKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};
} // namespace

TEST_F(InputKeysTest, APressIsSeenForOneFrameAndTheKeyStaysHeldUntilItsRelease)
{
    // An injected event only takes effect at the next BeginFrame, so each step below is inject,
    // begin the frame, then query.
    Input::InjectKey(KeyCode::LeftArrow, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    // A repeated press while held is not a new press.
    Input::InjectKey(KeyCode::LeftArrow, true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
    Input::InjectKey(KeyCode::LeftArrow, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(InputKeysTest, APressAndReleaseWithinOneFrameAreBothSeenOnConsecutiveFrames)
{
    Input::InjectKey(KeyCode::Plus, true);
    // Both events arrive before one BeginFrame. The release is put off to the following frame,
    // since applying both at once would hide a quick tap from code that polls once per frame.
    Input::InjectKey(KeyCode::Plus, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Plus));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Plus));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Plus));
    EXPECT_FALSE(Input::GetKey(KeyCode::Plus));
}

TEST_F(InputKeysTest, KeysOutsideTheListAreNeverHeld)
{
    // Count lies one past the last key and -1 before the first, so neither may be used as an
    // index. Injecting them is ignored and querying them answers false.
    Input::InjectKey(KeyCode::Count, true);
    Input::InjectKey(static_cast<KeyCode>(-1), true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(-1)));
}
