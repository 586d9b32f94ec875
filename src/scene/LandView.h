// LandView: one land tile of the board: its saved unlock flag, its unlock button and the unlock itself.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <string_view>

class Button;
class GameObject;
class Transform;
class WorldView;

// A tile is unlocked exactly when the save holds 1 under "World_{world level}_{land index}"; the
// value is written only when the tile is unlocked, so a new world level starts with every tile
// locked and worlds of one level share their tiles. "Land" is the ground of an unlocked tile with
// the floor anchor "Land/Rot", "Col" the cover of a locked one, "Unlock" the button shown while the
// player picks a tile to buy.
class LandView
{
public:
    static constexpr std::string_view ISUNLOCK = "isUnlock";

    // Finds the children and reads the saved flag.
    LandView(GameObject* go, int index);
    ~LandView();
    LandView(const LandView&) = delete;
    LandView& operator=(const LandView&) = delete;

    // Shows the tile as saved, hides its button, listens to the button.
    void SetData(WorldView* worldView);
    // Hides the tile and stops listening to the button.
    void ClearData();
    // Locked tiles only: remembers the purchase and shows the button.
    void ShowUnlockUI(std::function<bool()> action);
    // Locked tiles only: hides the button.
    void HideUnlockUI();
    // The button's click: the tile is unlocked for good, the purchase runs, the board learns of it.
    void OnUnlock();
    // "World_{world level}_{index}" (the tag is not part of the key).
    std::string GetSaveKey(std::string_view tag) const;

    bool IsUnlock() const { return m_IsUnlock; }
    // Saves 1 when set; a tile is never locked again, so false is kept in memory only.
    void SetIsUnlock(bool value);

    // Public fields: the world view reads the floor anchor (Rot) and the index as fields.
    WeakRef<GameObject> go;
    WeakRef<Transform> Trans;
    WeakRef<Transform> land;
    WeakRef<Transform> unlock;
    int index = 0;
    WeakRef<Button> btnUnlock;
    WeakRef<Transform> Rot;
    WeakRef<Transform> col;

private:
    WorldView* worldView = nullptr;
    std::function<bool()> action; // the purchase; false when it was refused
    bool m_IsUnlock = false;
};
