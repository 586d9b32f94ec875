// FxDamageProxy: the floating "-" number of a blow, retiring itself after two seconds.
#pragma once

#include "scene/FxCountProxy.h"

class IWorldView;

// On the "hpCount" template.
class FxDamageProxy : public FxCountProxy
{
public:
    // Faces the camera, plays its animation from the start and shows "-" and the abbreviated blow.
    // An object that cannot run its two seconds (not active in the scene) retires at once.
    void SetData(float damage, IWorldView* _worldView);
    void ClearData() override;
};
