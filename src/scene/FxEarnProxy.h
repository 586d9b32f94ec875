// FxEarnProxy: the floating "+" number of a reward, retiring itself after two seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/RoutineRunner.h"
#include "scene/ItemState.h"

class Animator;
class IWorldView;
class Text;

// On the "coinCount" and "gemCount" templates: an Animator on the object and the text child
// "txtCount". These texts come from the interface pool (ObjectPool) and go back to it.
class FxEarnProxy : public Component
{
public:
    static constexpr const char* TextChild = "txtCount";

    bool WantsUpdate() const override { return false; }
    void Awake() override;

    // Plays its animation from the start and shows "+" and the abbreviated amount (the world view
    // turns it to the camera).
    void SetData(double gain, IWorldView* _worldView);
    void ClearData();

    ItemState State() const { return m_State; }
    void SetState(ItemState value) { m_State = value; }
    IWorldView* worldView() const { return m_worldView; }
    void SetWorldView(IWorldView* value) { m_worldView = value; }

    Animator* animEarn = nullptr;
    Text* txtEarn = nullptr;
    int fontSize = 30; // kept with the template; the text's own size is what shows

private:
    void Find();

    ItemState m_State = ItemState::None;
    IWorldView* m_worldView = nullptr;
    bool found = false;
    RoutineHandle retire;
};
