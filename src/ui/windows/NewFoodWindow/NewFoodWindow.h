// NewFoodWindow: celebrates a portal level reached for the first time, then may lead to the rating prompt.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

class Button;

class NewFoodWindow : public BaseWindowWrapper<NewFoodWindow>
{
public:
    static constexpr std::string_view CURLEVEL = "CurLevel";

    Button* btnOK = nullptr;    // "btnYes"
    Transform* model = nullptr; // "Model"
    // Model i belongs to portal level i + 1.
    std::vector<GameObject*> modelList;
    glm::vec3 maxScale{1.2f};
    glm::vec3 backScale{0.8f};
    // Seconds per step of the OK button's pop.
    float scaleTime = 0.2f;

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    // The highest portal level revealed so far, saved under "CurLevel" when set.
    int CurLevel() const { return m_CurLevel; }
    void SetCurLevel(int value);

    // A floor of `level` is shown: the window opens only for a level above every one revealed before.
    void ShowNewFood(int level);
    void OnOKClick();

private:
    void PopOK();

    int m_CurLevel = 0;
};
