/*
 * Animates a pooled coin icon in two legs, out to a burst point and on to the target, then
 * recycles it. Call SetData before Spawn: it sets the picture and activates the object. One tween
 * handle serves both legs, and each new leg kills the previous tween.
 */
#include "scene/FxCoinProxy.h"

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/LocalAssetMgr.h"
#include "data/ObjectPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

#include <glm/geometric.hpp>

REGISTER_COMPONENT(FxCoinProxy)

void FxCoinProxy::SetData(const std::string& _iconStr)
{
    imgCoin = Util::GetChildControl<Image>(gameObject(), "imgIcon");
    if (imgCoin)
    {
        imgCoin->SetSprite(LocalAssetMgr::Instance().Load_UISprite("UI", _iconStr));
    }
    canCollect = false;
    gameObject()->SetActive(true);
}

void FxCoinProxy::Spawn(const glm::vec3& _spawnPos, const glm::vec3& _targetPos, float _radius, float size)
{
    transform()->SetPosition(_spawnPos);
    spawnPos = _spawnPos;
    targetPos = _targetPos;
    transform()->SetLocalScale(glm::vec3(size));
    // A random angle turns the point _radius above the spawn around it, so coins spawned together
    // scatter.
    const float angle = static_cast<float>(ToolMgr::Instance().RangeWithMax(0, 360));
    flyPos =
        ToolMgr::Instance().GetRotPos(_spawnPos + glm::vec3(0.0f, _radius, 0.0f), _spawnPos, angle, false);
    tweener.Kill();
    // Time grows with distance: a burst of 2 units takes 1 s.
    tweener = Tween::Move(transform(), flyPos, 0.5f * glm::length(flyPos - _spawnPos));
    tweener.OnComplete(
        [this]
        {
            canCollect = true;
            Collect();
        });
}

void FxCoinProxy::Collect()
{
    // Guards against a second start: the flag is true only once the burst has ended and drops as
    // the flight begins.
    if (!canCollect)
    {
        return;
    }
    canCollect = false;
    tweener.Kill();
    const float distance = glm::length(targetPos - transform()->position());
    // At speed 5, a target 10 units away is reached in 2 s.
    tweener = Tween::Move(transform(), targetPos, distance / speed);
    tweener.OnComplete([this] { ClearData(); });
}

void FxCoinProxy::PointerEnter(const PointerEventData& /*data*/)
{
    Collect();
}

void FxCoinProxy::ClearData()
{
    tweener.Kill();
    ObjectPool::Instance().Recycle(gameObject(), false);
}
