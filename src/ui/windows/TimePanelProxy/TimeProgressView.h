// TimeProgressView: one boost timer of the main window: icon and the whole seconds left.
#pragma once

#include "model/ADType.h"

class GameObject;
class Image;
class Text;

class TimeProgressView
{
public:
    TimeProgressView(GameObject* node, ADType type);

    GameObject* ItemGO = nullptr;
    ADType adType = ADType::Boost;
    bool IsShow = false;
    Image* imgIcon = nullptr; // "Image"
    Text* txtTime = nullptr;  // "Text"

    // show: the boost runs; the view shows it and rewrites its time.
    void SetShow(bool show);
    // The seconds left of its boost, "mm:ss" (or "hh:mm:ss").
    void Fresh();
};
