// FxEarnProxy: the floating "+" number of a reward, retiring itself after two seconds.
#pragma once

#include "scene/FxCountProxy.h"

class IWorldView;

// On the "coinCount" and "gemCount" templates. These texts come from the interface pool
// (ObjectPool) and go back to it.
class FxEarnProxy : public FxCountProxy
{
public:
    // Plays its animation from the start and shows "+" and the abbreviated amount (the world view
    // turns it to the camera).
    void SetData(double gain, IWorldView* _worldView);
    void ClearData() override;

    int fontSize = 30; // kept with the template; the text's own size is what shows
};
