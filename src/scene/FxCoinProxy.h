// FxCoinProxy: a coin icon of the interface that bursts out from a point and flies to its target.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/PointerHandlers.h"

#include <glm/vec3.hpp>

#include <string>

class Image;

// The icon is the child "imgIcon". It first moves out to a random point of its burst circle (half a
// second per unit of radius), then flies to the target at `speed` units per second; touching it with
// the pointer once it stands on its burst point sends it on its way too.
class FxCoinProxy : public Component, public IPointerEnterHandler
{
public:
    bool WantsUpdate() const override { return false; }

    // The icon's picture: the sprite `_iconStr` of the interface atlas "UI".
    void SetData(const std::string& _iconStr);
    void Spawn(const glm::vec3& _spawnPos, const glm::vec3& _targetPos, float _radius, float size);
    void Collect();
    void PointerEnter(const PointerEventData& data);
    void OnPointerEnter(const PointerEventData& eventData) override { PointerEnter(eventData); }
    // Back to the interface pool, inactive.
    void ClearData();

    Image* imgCoin = nullptr;
    glm::vec3 spawnPos{0.0f};
    glm::vec3 flyPos{0.0f};
    glm::vec3 targetPos{0.0f};
    TweenHandle tweener;
    bool canCollect = false;
    float speed = 5.0f;
};
