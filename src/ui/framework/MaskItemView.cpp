/*
 * Puts a reusable mask object behind a window and hides it again when released. SetData moves it
 * beside the window and marks it used; ClearData frees it for another window.
 */
#include "ui/framework/MaskItemView.h"

#include "ui/framework/BaseWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

MaskItemView::MaskItemView(GameObject* itemGO) : item(itemGO) {}

void MaskItemView::SetData(BaseWindow* window)
{
    GameObject* go = item.Get();
    if (!go || !window)
    {
        return;
    }
    Transform* windowNode = window->transform();
    go->layer = window->gameObject()->layer;
    go->name = "Mask";
    go->transform()->SetParent(windowNode->parent(), false);
    // Directly behind the window: its index, and the window one place above it.
    go->transform()->SetSiblingIndex(windowNode->GetSiblingIndex());
    // A mask coming from a lower index lands above the window: mask 0, window 2 becomes window 1,
    // mask 2. Moving the window to 2 pushes the mask down to 1.
    if (go->transform()->GetSiblingIndex() > windowNode->GetSiblingIndex())
    {
        windowNode->SetSiblingIndex(go->transform()->GetSiblingIndex());
    }
    State = UIMaskState::Use;
    go->SetActive(true);
}

void MaskItemView::ClearData()
{
    State = UIMaskState::None;
    if (GameObject* go = item.Get())
    {
        go->SetActive(false);
    }
}
