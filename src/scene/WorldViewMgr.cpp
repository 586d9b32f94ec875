/*
 * Keeps one board current and passes the model's messages, the frame tick and outside questions on
 * to it. InitWorld asks WorldMgr for the current world, and CreateView finds that world's view in
 * worldViewDic or builds one, makes it current and fills it through SetData. currentWorldView is a
 * bare pointer into that map, so it is set to null before the map is emptied. Handlers read their
 * arguments by position and drop a message when there is no board or a needed argument is missing.
 */
#include "scene/WorldViewMgr.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "data/InstantiateMgr.h"
#include "engine/core/GameObject.h"
#include "model/ADTimeMgr.h"
#include "model/EnemyType.h"
#include "model/FloorInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldInfo.h"
#include "model/WorldMgr.h"
#include "scene/HeroView.h"
#include "scene/WorldView.h"

#include <fmt/format.h>

#include <optional>

WorldViewMgr::WorldViewMgr() = default;
WorldViewMgr::~WorldViewMgr() = default;

void WorldViewMgr::Init()
{
    InitWorld();
    InitMsg();
}

// The view is cleared while it still exists, and the pointer to it is reset before worldViewDic
// destroys it. Views waiting in dropped are destroyed here too, without waiting for the next
// Update.
void WorldViewMgr::Clear()
{
    if (currentWorldView)
    {
        currentWorldView->ClearData();
    }
    ClearMsg();
    // A fresh Init builds the boards again.
    currentWorldView = nullptr;
    worldInfo = nullptr;
    worldViewDic.clear();
    dropped.clear();
    isWorldChange = false;
    preWorldID = 0;
}

void WorldViewMgr::InitMsg()
{
    subscriptions.Add(SendType::WorldChange, BroadcastCallBack::Of(this, &WorldViewMgr::WorldChange));
    subscriptions.Add(SendType::FloorUnlock, BroadcastCallBack::Of(this, &WorldViewMgr::FloorUnlock));
    subscriptions.Add(SendType::CreateProduct, BroadcastCallBack::Of(this, &WorldViewMgr::CreateProduct));
    subscriptions.Add(SendType::Merge, BroadcastCallBack::Of(this, &WorldViewMgr::Merge));
    subscriptions.Add(SendType::FreshMerge, BroadcastCallBack::Of(this, &WorldViewMgr::FreshMerge));
    subscriptions.Add(SendType::OnFloorUpgrade, BroadcastCallBack::Of(this, &WorldViewMgr::OnFloorUpgrade));
    subscriptions.Add(SendType::GetEnemy, BroadcastCallBack::Of(this, &WorldViewMgr::GetEnemy));
    subscriptions.Add(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &WorldViewMgr::WorldUpgrade));
    subscriptions.Add(SendType::OnHeroUpgradeOpen,
                      BroadcastCallBack::Of(this, &WorldViewMgr::OnHeroUpgradeOpen));
    subscriptions.Add(SendType::Reborn, BroadcastCallBack::Of(this, &WorldViewMgr::Reborn));
    subscriptions.Add(SendType::RecoveryShield, BroadcastCallBack::Of(this, &WorldViewMgr::RecoveryShield));
    subscriptions.Add(SendType::HeroUpgrade, BroadcastCallBack::Of(this, &WorldViewMgr::HeroUpgrade));
}

void WorldViewMgr::ClearMsg()
{
    subscriptions.Clear();
}

void WorldViewMgr::InitWorld()
{
    // When WorldMgr knows no current world, currentWorldView, worldInfo and isWorldChange all keep
    // their values.
    WorldInfo* found = WorldMgr::Instance().GetWorldInfoFromID(WorldMgr::Instance().currentWorldID());
    if (!found)
    {
        return;
    }
    currentWorldView = CreateView(found, found->worldID, false, false, nullptr);
    // Reset only after CreateView has run, so during a world change isWorldChange still reads true
    // inside SetData.
    isWorldChange = false;
}

WorldView* WorldViewMgr::CreateView(WorldInfo* _worldInfo, int /*worldID*/, bool /*isShowAnim*/,
                                    bool /*isRight*/, const std::function<void()>& /*action*/)
{
    worldInfo = _worldInfo;
    WorldView* view = ViewOf(_worldInfo->worldID);
    if (!view)
    {
        // The world level picks the board while the world id keys the view: at level 2, worlds 5
        // and 6 each get their own instance of World_2, kept under keys 5 and 6.
        const std::string name = fmt::format("World_{0}", UpgradeMgr::Instance().WorldLevel());
        GameObject* board = InstantiateMgr::Instance().GetObject("World", name);
        if (!board)
        {
            // The loader has named the missing board; the world keeps no view and the model runs on.
            return currentWorldView;
        }
        auto made = std::make_unique<WorldView>(board);
        view = made.get();
        // The bare pointer is taken before the move, which leaves made empty. The view itself
        // stays at the same address, so view remains valid.
        worldViewDic[_worldInfo->worldID] = std::move(made);
    }
    // Made current before SetData, so anything SetData sets off that asks this manager reaches the
    // new board and not the one just left. SetData runs for a reused view as well, because
    // ClearData emptied it when its world was left.
    currentWorldView = view;
    view->SetData(_worldInfo);
    return view;
}

WorldView* WorldViewMgr::ViewOf(int worldID) const
{
    auto found = worldViewDic.find(worldID);
    return found == worldViewDic.end() ? nullptr : found->second.get();
}

void WorldViewMgr::Update()
{
    // Views set aside by WorldUpgrade are destroyed before this frame calls into the current one.
    // currentWorldView does not point at any of them, since WorldUpgrade resets it before filling
    // the list.
    dropped.clear();
    if (currentWorldView)
    {
        currentWorldView->Update(ADTimeMgr::Instance().GetBoost());
    }
}

// Without a board a null floor is still refused and any other floor gets true. With a board the
// view decides, and a null floor is passed on to it.
bool WorldViewMgr::CanGetEnemy(const FloorInfo* floorInfo) const
{
    if (!currentWorldView)
    {
        return floorInfo != nullptr;
    }
    return currentWorldView->CanGetEnemy(floorInfo);
}

void WorldViewMgr::ShowDamage(float damage, Transform* damageCount)
{
    if (currentWorldView)
    {
        currentWorldView->ShowDamage(damage, damageCount);
    }
}

void WorldViewMgr::ShowEarn(double gain, Transform* coinCount, CurrencyType type)
{
    if (currentWorldView)
    {
        currentWorldView->ShowEarn(gain, coinCount, type);
    }
}

void WorldViewMgr::EquipFind(const std::vector<Transform*>& equipList, UpgradeType upgradeType)
{
    // The hero is tested separately from the board: a view can exist without a heroView, for
    // instance after ClearData has returned the hero.
    if (currentWorldView && currentWorldView->heroView)
    {
        currentWorldView->heroView->EquipFind(equipList, upgradeType);
    }
}

void WorldViewMgr::ShowLandUI(std::function<bool()> action)
{
    if (currentWorldView)
    {
        currentWorldView->ShowLandUI(std::move(action));
    }
    // Sent even without a board, in which case action is dropped uncalled. With one, the message
    // follows the view's own change, so listeners find the land buttons already handled.
    Send::SendMsg(SendType::OnUnlockLand, {true});
}

void WorldViewMgr::HideLandUI()
{
    if (currentWorldView)
    {
        currentWorldView->HideLandUI();
    }
    Send::SendMsg(SendType::OnUnlockLand, {false});
}

int WorldViewMgr::GetLandUnlockNum() const
{
    return currentWorldView ? currentWorldView->GetUnlockLandNum() : 0;
}

void WorldViewMgr::FreshBoost()
{
    if (currentWorldView)
    {
        currentWorldView->FreshBoost();
    }
}

void WorldViewMgr::OnHeroUpgrade()
{
    if (currentWorldView && currentWorldView->heroView)
    {
        currentWorldView->heroView->FreshStep();
    }
}

void WorldViewMgr::FreshUseSkill()
{
    if (currentWorldView && currentWorldView->heroView)
    {
        currentWorldView->heroView->FreshUseSkill();
    }
}

HeroState WorldViewMgr::GetHeroState() const
{
    return currentWorldView ? currentWorldView->GetHeroState() : HeroState::None;
}

// The argument names the world being left, and the one being entered comes from WorldMgr, which
// must already hold the new id when this message is sent. Going from world 1 to 2, preWorldID
// becomes 1, view 1 is emptied and hidden but stays under key 1, and InitWorld then builds or
// reuses view 2. An unreadable argument gives preWorldID 0.
void WorldViewMgr::WorldChange(const Args& o)
{
    const std::optional<int> left = MsgArgs::Read<int>(o, 0);
    isWorldChange = true;
    preWorldID = left.value_or(0);
    if (currentWorldView)
    {
        currentWorldView->ClearData();
        if (GameObject* root = currentWorldView->itemGO.Get())
        {
            root->SetActive(false);
        }
    }
    InitWorld();
}

// No floor id is needed, because the view itself looks for unlocked floors not yet on the board.
// Passing false marks a purchase, which raises dust.
void WorldViewMgr::FloorUnlock(const Args& /*o*/)
{
    if (currentWorldView)
    {
        currentWorldView->FloorUnlock(false);
    }
}

void WorldViewMgr::CreateProduct(const Args& o)
{
    const std::optional<int> floorID = MsgArgs::Read<int>(o, 0);
    const std::optional<EnemyType> enemyType = MsgArgs::Read<EnemyType>(o, 1);
    // Both arguments must be readable; no default is put in for a missing one.
    if (currentWorldView && floorID && enemyType)
    {
        currentWorldView->CreateProduct(*floorID, *enemyType);
    }
}

// Both arguments are ints, so swapping them would go unnoticed: the first is passed as
// mergeOnFloorID, the second as mergeFloorID.
void WorldViewMgr::Merge(const Args& o)
{
    const std::optional<int> mergeOn = MsgArgs::Read<int>(o, 0);
    const std::optional<int> merged = MsgArgs::Read<int>(o, 1);
    if (currentWorldView && mergeOn && merged)
    {
        currentWorldView->Merge(*mergeOn, *merged);
    }
}

void WorldViewMgr::FreshMerge(const Args& o)
{
    const std::optional<int> floorID = MsgArgs::Read<int>(o, 0);
    const std::optional<int> resetID = MsgArgs::Read<int>(o, 1);
    if (currentWorldView && floorID && resetID)
    {
        currentWorldView->FreshMerge(*floorID, *resetID);
    }
}

void WorldViewMgr::OnFloorUpgrade(const Args& o)
{
    const std::optional<int> floorID = MsgArgs::Read<int>(o, 0);
    if (currentWorldView && floorID)
    {
        currentWorldView->OnFloorUpgrade(*floorID);
    }
}

void WorldViewMgr::GetEnemy(const Args& o)
{
    const std::optional<FloorInfo*> floorInfo = MsgArgs::Read<FloorInfo*>(o, 0);
    // Two separate tests: the optional says whether an argument was readable, and the pointer
    // inside it may still be null.
    if (currentWorldView && floorInfo && *floorInfo)
    {
        currentWorldView->GetEnemy(*floorInfo, EnemyType::Normal);
    }
}

void WorldViewMgr::WorldUpgrade(const Args& /*o*/)
{
    if (currentWorldView)
    {
        currentWorldView->ClearData();
    }
    // If InitWorld then finds no world or no board, the pointer stays null instead of referring to
    // a view that the next Update destroys.
    currentWorldView = nullptr;
    // The old boards stay in the scene, hidden; their views go at the next frame.
    for (auto& [worldID, view] : worldViewDic)
    {
        dropped.push_back(std::move(view));
    }
    // The moved-from entries are null and are removed here. ViewOf then finds nothing, so
    // CreateView builds a board for the present world level instead of reusing an old one.
    worldViewDic.clear();
    InitWorld();
}

void WorldViewMgr::OnHeroUpgradeOpen(const Args& /*o*/)
{
    if (currentWorldView)
    {
        currentWorldView->OnHeroUpgradeOpen();
    }
}

void WorldViewMgr::Reborn(const Args& /*o*/)
{
    if (currentWorldView)
    {
        currentWorldView->Reborn();
    }
}

void WorldViewMgr::RecoveryShield(const Args& /*o*/)
{
    if (currentWorldView && currentWorldView->heroView)
    {
        currentWorldView->heroView->RecoveryShield();
    }
}

void WorldViewMgr::HeroUpgrade(const Args& o)
{
    const std::optional<UpgradeType> kind = MsgArgs::Read<UpgradeType>(o, 0);
    if (currentWorldView && currentWorldView->heroView && kind)
    {
        currentWorldView->heroView->HeroUpgrade(*kind);
    }
}
