// IWorldView: what a world view offers the enemies, the hero and the floating texts living on it.
#pragma once

#include "model/CurrencyType.h"
#include "model/EnemyType.h"
#include "scene/FXType.h"
#include "scene/HeroState.h"

#include <glm/vec3.hpp>

class Enemy;
class FxDamageProxy;
class FxEarnProxy;
class Transform;

// WorldView implements it; the actors hold it as their `worldView`. Keeping the actors on this small
// surface lets them run on any board (a test scene holds a hero and a few enemies without lands,
// floors or portals).
class IWorldView
{
public:
    virtual ~IWorldView() = default;

    // The hero's root position and state, read by walking and swinging enemies.
    virtual glm::vec3 GetHeroPos() const = 0;
    virtual HeroState GetHeroState() const = 0;

    // An enemy entered Die: the per-floor count drops and the hero forgets it.
    virtual void OnEnmeyDie(Enemy* enemy) = 0;
    // An enemy ended (Enemy::ClearData). The view may free the Enemy during this call: the enemy
    // touches none of its members afterwards.
    virtual void RemoveEnemy(Enemy* enemy) = 0;
    // The hero died: every enemy idles.
    virtual void OnHeroDie() = 0;

    // A "-" number at the anchor (hits on enemies and on the hero).
    virtual void ShowDamage(float damage, Transform* damageCount) = 0;
    // Pays `gain` (times the double-income factor) in gold or gems and shows the "+" number.
    virtual void ShowEarn(double gain, Transform* coinCount, CurrencyType type) = 0;
    // The floating texts retire themselves through these.
    virtual void HideDamage(FxDamageProxy* fxDamageProxy) = 0;
    virtual void HideEarn(FxEarnProxy* fxEarnProxy) = 0;

    // A burst effect at `pos`; blood and shield bursts follow `parent`.
    virtual void GetFX(FXType fXType, Transform* parent, const glm::vec3& pos, EnemyType enemyType) = 0;
};
