// PlayBot: a greedy player for the real game, checking after every frame that the game tells the truth.
#pragma once

#include "engine/core/Log.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Button;
class GameObject;

// Runs inside the frame loop of the booted game (BeforeFrame before each frame) and plays as a
// player would, through pointer taps on what the screen shows: follows the guide finger, buys every
// line it can pay, merges, takes the flying reward through its advertisement, uses the skill,
// levels the world up and buys and enters the next world. After every frame it checks the
// invariants below and stops at the first one broken.
class PlayBot
{
public:
    struct Goal
    {
        int worldLevel = 3;
        int worldChanges = 2;
        // Times to go back to an older bought world right after a level-up and keep playing there.
        int returns = 0;
        double budgetSeconds = 7200.0; // of game time
        bool trace = false;            // print every tap
    };

    struct Milestone
    {
        std::string name;
        double seconds = 0.0;
    };

    enum class Outcome
    {
        Playing,
        Reached,
        Broken,
        OutOfTime,
    };

    PlayBot(Goal goal, float step);

    // Checks the frame that just ran, then plans the next tap; false once the run is over.
    bool BeforeFrame();

    Outcome outcome() const { return state; }
    const std::vector<Milestone>& milestones() const { return reached; }
    // Why the run stopped, one line.
    const std::string& message() const { return why; }
    double seconds() const { return clock; }
    int taps() const { return tapCount; }

private:
    void Check();
    void Fail(const std::string& text);
    void Note(const std::string& name);
    void Milestones();
    // The run back in an older world after a level-up: a portal, then a kill, within the patience.
    void ReturnProgress();
    void Act();
    bool ActOnWindows();
    bool ActOnMain();
    // Starts a pointer tap on the button (press now, release next frame); false when it cannot be
    // tapped (hidden, greyed, off screen).
    bool TapButton(Button* button);
    // Checks that what the save holds agrees with the model after a purchase.
    void CheckSave();

    Goal goal;
    float step;
    double clock = 0.0;
    double nextAction = 0.0;
    Outcome state = Outcome::Playing;
    std::string why;
    std::vector<Milestone> reached;
    std::optional<glm::vec2> releaseAt;
    int tapCount = 0;
    bool checkSaveNext = false;
    LogCapture log;
    size_t logSeen = 0;

    int lastWorldLevel = 1;
    int lastWorld = 1;
    int worldChanges = 0;
    // Going back after a level-up: the older world, the world left, and when the bot arrived.
    int returnTo = 0;
    int returnFrom = 0;
    int returnsDone = 0;
    double returnedAt = -1.0;
    bool returnFloor = false;
    int headTo = 0; // a bought world to select (back to returnFrom once the old world plays again)
    bool sawPortal = false;
    bool sawKill = false;
    bool sawMerge = false;
    std::vector<std::string> lastOpen; // the open windows the last frame
    double settledAt = 0.0;            // a window opened or closed: act again after its animation
};
