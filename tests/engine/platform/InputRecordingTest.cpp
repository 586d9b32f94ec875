// The recording file and the two platforms around it: every entry reads back bit for bit, broken
// files are refused with their line, a replay shuts out live input and answers the clock in order.
#include "engine/platform/InputRecording.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/platform/ReplayPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Entry = InputRecording::Entry;

// The process id keeps parallel runs apart, and the name keeps the files of different tests in one
// run apart.
fs::path TempFile(const std::string& name)
{
    return fs::temp_directory_path() / ("riftguard-recording-" + std::to_string(getpid()) + "-" + name);
}

// Leaves the entry's type at its default, which the tests count on to mean an input event; the
// other kinds set their type themselves.
Entry InputAt(int64_t frame, InputEvent event)
{
    Entry entry;
    entry.frame = frame;
    entry.event = event;
    return entry;
}

// A host that presses the left button at (7, 7) on every pump, as a player's hand on a live window.
class LiveHost : public Platform
{
public:
    bool PumpEvents() override
    {
        Input::InjectMousePosition({7.0f, 7.0f});
        Input::InjectMouseButton(0, true);
        return true;
    }
    // Differs from the 0.25 of the replay test, so a step taken from the host instead of the
    // recording would show.
    float FrameSeconds() override { return 0.5f; }
    bool IsHeadless() const override { return true; }
    bool Request(WindowRequest /*request*/) override { return false; }
};

class InputRecordingTest : public ::testing::Test
{
protected:
    // Time, Input and Application hold state for the whole process, so each test starts from a
    // reset and does not see the keys, frames or focus of the one before.
    void SetUp() override
    {
        Time::Reset();
        Input::Reset();
        Application::ResetForTests();
    }
    void TearDown() override
    {
        Input::Reset();
        Time::Reset();
    }
};

TEST_F(InputRecordingTest, EveryKindOfEntryReadsBackBitForBit)
{
    InputRecording rec;
    // The largest 64-bit unsigned value, 2^64 - 1: it would not survive a trip through a signed
    // integer or a double.
    rec.seed = 18446744073709551615ull;
    rec.step = 1.0f / 60.0f;
    rec.fixedStep = false;
    rec.screenWidth = 450;
    rec.screenHeight = 800;
    rec.startSave = "tape.rec.save";
    rec.options["ads"] = "break";
    // Values such as 0.1f, 1e-7f and -1/3 have no short exact decimal form, so the file must carry
    // enough digits to give back the same float. Frames may repeat but never go down, since the
    // reader refuses entries out of frame order.
    rec.entries = {
        InputAt(0, {InputEventKind::MouseMove, 0, false, {0.1f, 799.99f}}),
        InputAt(0, {InputEventKind::MouseButton, 2, true, {}}),
        InputAt(3, {InputEventKind::Scroll, 0, false, {}, -1.0f / 3.0f}),
        InputAt(3, {InputEventKind::TouchDown, 1, true, {12.345678f, 1e-7f}}),
        InputAt(4, {InputEventKind::TouchMove, 1, true, {13.0f, 2.0f}}),
        InputAt(5, {InputEventKind::TouchUp, 1, false, {14.0f, 3.0f}}),
        InputAt(5, {InputEventKind::Key, 1073741890, true, {}}),
        InputAt(6, {InputEventKind::Focus, 0, false, {}}),
    };
    Entry clock;
    clock.frame = 6;
    clock.type = Entry::Type::Clock;
    // Far above 2^53, where a double can no longer hold each whole number, so the reading has to
    // stay an integer all the way.
    clock.clock = 1798208109683789704;
    Entry step;
    step.frame = 7;
    step.type = Entry::Type::Step;
    step.seconds = 0.0543247f;
    Entry dump;
    dump.frame = 7;
    dump.type = Entry::Type::Dump;
    dump.name = "point_9.json";
    rec.entries.insert(rec.entries.end(), {clock, step, dump});
    rec.endFrame = 9;

    const fs::path file = TempFile("round-trip");
    ASSERT_TRUE(rec.Write(file));
    std::string error;
    const std::optional<InputRecording> back = InputRecording::Read(file, error);
    // Removed before the assertion, which leaves the test on failure and would otherwise leave the
    // file behind.
    fs::remove(file);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, rec.seed);
    EXPECT_EQ(back->step, rec.step);
    EXPECT_FALSE(back->fixedStep);
    EXPECT_EQ(back->screenWidth, 450);
    EXPECT_EQ(back->screenHeight, 800);
    EXPECT_EQ(back->startSave, "tape.rec.save");
    EXPECT_EQ(back->options, rec.options);
    EXPECT_EQ(back->endFrame, 9);
    ASSERT_EQ(back->entries.size(), rec.entries.size());
    // EXPECT_EQ on floats is an exact comparison, unlike EXPECT_FLOAT_EQ, so a value that is off
    // in its last bit fails. Each field is compared for each kind of entry, so the fields a kind
    // does not use must come back at their defaults too.
    for (size_t i = 0; i < rec.entries.size(); ++i)
    {
        const Entry& a = rec.entries[i];
        const Entry& b = back->entries[i];
        EXPECT_EQ(b.frame, a.frame) << i;
        EXPECT_EQ(b.type, a.type) << i;
        EXPECT_EQ(b.event.kind, a.event.kind) << i;
        EXPECT_EQ(b.event.index, a.event.index) << i;
        EXPECT_EQ(b.event.down, a.event.down) << i;
        EXPECT_EQ(b.event.position, a.event.position) << i;
        EXPECT_EQ(b.event.amount, a.event.amount) << i;
        EXPECT_EQ(b.clock, a.clock) << i;
        EXPECT_EQ(b.seconds, a.seconds) << i;
        EXPECT_EQ(b.name, a.name) << i;
    }
}

TEST_F(InputRecordingTest, BrokenFilesAreRefusedWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const std::string head =
        "riftguard-recording 1\nseed 1\nstep 0.0166666675 fixed\nscreen 450 800\nsave -\n";
    const Case cases[] = {
        {"some other file\n", ":1: not a recording of this game"},
        {"riftguard-recording 2\nend 1\n", ":1: not a recording of this game"},
        {"5 mouse 1 1\n3 mouse 1 1\nend 9\n", ":7: expected \"FRAME verb ...\" in frame order"},
        {"5 mouse 1\nend 9\n", ":6: bad entry \"5 mouse 1\""},
        {"5 fly 1 1\nend 9\n", ":6: bad entry"},
        {"end 9\n5 mouse 1 1\n", ":7: entries after \"end\""},
        {"5 mouse 1 1\n", "cut short"},
    };
    for (const Case& c : cases)
    {
        const fs::path file = TempFile("broken");
        // The cases about the first line bring their own and are written as they stand; the others
        // get the valid head in front, so only their entries can be at fault.
        const std::string text =
            std::string(c.text).rfind("riftguard", 0) == 0 || std::string(c.text) == "some other file\n"
                ? c.text
                : head + c.text;
        std::ofstream(file) << text;
        std::string error;
        EXPECT_FALSE(InputRecording::Read(file, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        fs::remove(file);
    }
}

TEST_F(InputRecordingTest, RecordingTagsEventsAndClockReadingsWithTheirFrame)
{
    LiveHost host;
    InputRecording header;
    // With no fixed step, the length of each frame has to be in the recording, so a Step entry is
    // expected for each one.
    header.fixedStep = false;
    {
        // The inner block ends the recorder's life before the focus is given back below, so that
        // last notice reaches no recorder.
        RecordingPlatform recorder(host, header);
        for (int frame = 0; frame < 3; ++frame)
        {
            ASSERT_TRUE(recorder.PumpEvents());
            // The clock is read and the focus lost between the pump and the step, so both entries
            // land after the host's two events and before the Step of frame 1.
            if (frame == 1)
            {
                EXPECT_GT(UtcClock::SinceEpoch().count(), 0);
                Application::NotifyFocus(false);
            }
            FrameLoop::RunFrame(recorder.FrameSeconds());
        }
        const InputRecording& rec = recorder.Recording();
        // Per frame: the move and the press of the host, then its step; frame 1 also the clock and
        // the focus.
        ASSERT_EQ(rec.entries.size(), 11u);
        // Frame 0 fills entries 0 to 2, frame 1 entries 3 to 7 and frame 2 entries 8 to 10, which
        // makes 3 + 5 + 3 = 11.
        EXPECT_EQ(rec.entries[3].frame, 1);
        EXPECT_EQ(rec.entries[5].type, Entry::Type::Clock);
        EXPECT_EQ(rec.entries[6].event.kind, InputEventKind::Focus);
        EXPECT_FALSE(rec.entries[6].event.down);
        EXPECT_EQ(rec.entries[7].type, Entry::Type::Step);
        EXPECT_EQ(rec.entries[7].seconds, 0.5f);
        EXPECT_EQ(rec.entries[10].frame, 2);
    }
    Application::NotifyFocus(true);
}

TEST_F(InputRecordingTest, ReplayShutsOutLiveInputAndFeedsTheRecordingFrameByFrame)
{
    LiveHost host;
    InputRecording rec;
    rec.step = 0.25f;
    rec.entries = {InputAt(2, {InputEventKind::MouseMove, 0, false, {100.0f, 200.0f}}),
                   InputAt(2, {InputEventKind::MouseButton, 0, true, {}}),
                   InputAt(2, {InputEventKind::Key, static_cast<int>(KeyCode::LeftArrow), true, {}})};
    Entry clock;
    clock.frame = 0;
    clock.type = Entry::Type::Clock;
    clock.clock = 1000;
    Entry clock2 = clock;
    clock2.clock = 2000;
    // Put in front because they belong to frame 0 and the events to frame 2: entries stay in frame
    // order.
    rec.entries.insert(rec.entries.begin(), {clock, clock2});
    // Four frames, 0 to 3, are played; the fifth pump returns false and ends the loop below.
    rec.endFrame = 4;
    ReplayPlatform replay(host, rec);
    // The recorded readings are handed out one per call in their order, here both before the first
    // pump.
    EXPECT_EQ(UtcClock::SinceEpoch().count(), 1000);
    EXPECT_EQ(UtcClock::SinceEpoch().count(), 2000);
    EXPECT_EQ(replay.MissingClockReadings(), 0);
    int frames = 0;
    while (replay.PumpEvents())
    {
        EXPECT_EQ(replay.FrameSeconds(), 0.25f);
        FrameLoop::RunFrame(0.25f);
        // Counted after the frame has run, so the events of frame 2 show when the count reaches 3.
        ++frames;
        // The host pressed at (7, 7) every frame; only the recorded press at frame 2 gets through.
        EXPECT_EQ(Input::GetMouseButton(0), frames >= 3) << frames;
        EXPECT_EQ(Input::mousePosition(), frames >= 3 ? glm::vec2(100.0f, 200.0f) : glm::vec2(0.0f))
            << frames;
        EXPECT_EQ(Input::GetKey(KeyCode::LeftArrow), frames >= 3) << frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(replay.Finished());
    // Past the recorded readings the clock stands at the last one, and the replay says so.
    EXPECT_EQ(UtcClock::SinceEpoch().count(), 2000);
    EXPECT_EQ(replay.MissingClockReadings(), 1);
}
} // namespace
