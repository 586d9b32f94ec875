// ADWindow: offers one rewarded advertisement (free cash, speed boost or double income) and grants it.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "model/ADType.h"

class Button;
class Image;
class Text;

class ADWindow : public BaseWindowWrapper<ADWindow>
{
public:
    Button* btnClose = nullptr; // "imgBG/btnClose"
    ADType curADType = ADType::FreeCash;
    Text* txtTitle = nullptr;        // "imgBG/txtTitle"
    Button* btnBoost = nullptr;      // "imgBG/btnSpeed"
    Image* imgBoost = nullptr;       // "imgBG/imgBG/imgSpeed"
    Text* txtBoost = nullptr;        // "imgBG/txtSpeed"
    Button* btnCoin = nullptr;       // "imgBG/btnCoin"
    Image* imgCoin = nullptr;        // "imgBG/imgBG/imgCoin"
    Text* txtCash = nullptr;         // "imgBG/txtCoin"
    Text* txtGem = nullptr;          // "imgBG/txtGem"
    Button* btnIncome = nullptr;     // "imgBG/btnIncome"
    Image* imgDouble = nullptr;      // "imgBG/imgBG/imgIncome"
    Text* txtDoubleIncome = nullptr; // "imgBG/txtIncome"
    // Seconds of income paid as free cash, and of gem income shown beside it.
    float FreeCashTime = 100.0f;
    float FreeGemTime = 200.0f;
    // Fixed when the offer is prepared: later income changes do not move them.
    double reward = 0.0;
    double gem = 0.0;
    int coinCount = 10;

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

    // Prepares the window for one offer and opens it.
    void OpenADWindow(ADType type);
    void OnCloseClick();
    // Asks the bridge for the advertisement of the offer ("FreeCash", "Boost" or "DoubleProfit").
    void OnBoostClick();
    // The advertisement was watched to the end: grants the offer and closes.
    void SuccessAD();

    static const char* PlacementName(ADType type);
};
