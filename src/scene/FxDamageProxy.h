// FxDamageProxy: the floating "-" number of a blow, retiring itself after two seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/RoutineRunner.h"
#include "scene/ItemState.h"

class Animator;
class IWorldView;
class Text;

// On the "hpCount" template: an Animator on the object and the text child "txtCount".
class FxDamageProxy : public Component
{
public:
    static constexpr const char* TextChild = "txtCount";

    bool WantsUpdate() const override { return false; }
    void Awake() override;

    // Faces the camera, plays its animation from the start and shows "-" and the abbreviated blow.
    // An object that cannot run its two seconds (not active in the scene) retires at once.
    void SetData(float damage, IWorldView* _worldView);
    void ClearData();

    ItemState State() const { return m_State; }
    void SetState(ItemState value) { m_State = value; }
    IWorldView* worldView() const { return m_worldView; }
    void SetWorldView(IWorldView* value) { m_worldView = value; }

    Animator* animEarn = nullptr;
    Text* txtEarn = nullptr;

private:
    void Find();

    ItemState m_State = ItemState::None;
    IWorldView* m_worldView = nullptr;
    bool found = false;
    RoutineHandle retire;
};
