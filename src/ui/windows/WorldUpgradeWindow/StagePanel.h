// StagePanel: one stage summary of the level-up window: cash and gem multipliers and lands, or "Max".
#pragma once

class GameObject;
class RefWorldLevel;
class Text;
class Transform;

class StagePanel
{
public:
    explicit StagePanel(GameObject* node);

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    Text* txtStage = nullptr; // "txtStage"
    Text* txtCoin = nullptr;  // "txtCoin": cash multiplier
    Text* txtGem = nullptr;   // "txtGem": gem multiplier
    const RefWorldLevel* refWorld = nullptr;
    Text* txtMax = nullptr;  // "txtMax": there is no further stage
    Text* txtLand = nullptr; // "txtLand": lands of the stage

    // Binds the row (nullptr: the stage after the last), shows the summary and refreshes it.
    void OnOpen(const RefWorldLevel* row);
    void OnClose();
    void Fresh();
};
