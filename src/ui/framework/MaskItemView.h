// MaskItemView: one dimming mask object, placed directly behind the window that uses it.
#pragma once

#include "ui/framework/UIMaskState.h"

#include "engine/core/Object.h"

class BaseWindow;
class GameObject;

class MaskItemView
{
public:
    explicit MaskItemView(GameObject* itemGO);

    // Takes the window's layer and canvas, sits right behind it and shows.
    void SetData(BaseWindow* window);
    // Free again; hidden where it is until the next window takes it.
    void ClearData();

    GameObject* ItemGO() const { return item.Get(); }
    UIMaskState State = UIMaskState::None;

private:
    WeakRef<GameObject> item;
};
