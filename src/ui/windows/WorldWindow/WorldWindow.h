// WorldWindow: lists every world of the world table; enter a bought one or buy a locked one with gold.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"
#include "ui/windows/WorldWindow/WorldPanel.h"

#include <memory>
#include <vector>

class Button;
class RefWorld;

class WorldWindow : public BaseWindowWrapper<WorldWindow>
{
public:
    Button* btnClose = nullptr;      // "Root/outline/btnClose"
    Transform* worldPanel = nullptr; // "Root/outline/BG/WorldPanel"
    std::vector<const RefWorld*> refWorldList;
    std::vector<std::unique_ptr<WorldPanel>> worldList;

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnCloseClick();
};
