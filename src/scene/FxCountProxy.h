// FxCountProxy: a floating number over the board that plays its animation and retires itself after
// two seconds; the blow and reward numbers build on it.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/RoutineRunner.h"
#include "scene/ItemState.h"

#include <string>

class Animator;
class IWorldView;
class Text;

// An Animator on the object and the text child "txtCount".
class FxCountProxy : public Component
{
public:
    static constexpr const char* TextChild = "txtCount";

    bool WantsUpdate() const override { return false; }
    void Awake() override;

    // Gives the object back to where it came from and tells the world view.
    virtual void ClearData() = 0;

    ItemState State() const { return m_State; }
    void SetState(ItemState value) { m_State = value; }
    IWorldView* worldView() const { return m_worldView; }
    void SetWorldView(IWorldView* value) { m_worldView = value; }

    Animator* animEarn = nullptr;
    Text* txtEarn = nullptr;

protected:
    // Plays the animation from the start and shows the text. An object that cannot run its two
    // seconds (not active in the scene) retires at once: nothing would ever retire it.
    void ShowCount(const std::string& text);
    // Stops the pending retirement and marks the number unused.
    void StopCount();

private:
    void Find();

    ItemState m_State = ItemState::None;
    IWorldView* m_worldView = nullptr;
    bool found = false;
    RoutineHandle retire;
};
