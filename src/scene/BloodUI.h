// BloodUI: the health and shield bar over an enemy or the hero, facing the viewer.
#pragma once

class GameObject;
class Image;
class Transform;

// Wraps the "BloodUI" child: "imgBlood" fills with health, "imgShield" with the shield.
class BloodUI
{
public:
    explicit BloodUI(GameObject* _go);

    void SetData();
    void ClearData();
    // Turns the shown bar to the camera (`mul` is not used).
    void Update(float mul);
    // Shown exactly when `shield` is not -1 or the health fraction is strictly between 0 and 1; the
    // shield part only when `shield` > -1. Enemies pass -1, the hero its shield fraction.
    void SetHp(float progress, float shield);
    void FreshShiledCD(float progress);
    // Faces the main camera now (used when a bar is placed).
    void FaceCamera();

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    Image* imgBlood = nullptr;
    Image* imgShield = nullptr;
    float hp = 0.0f;
};
