/*
 * Shows a world as current, bought, affordable or locked, and handles selecting and buying it.
 * SetData binds the row, loads the bought flag and connects the events; ClearData disconnects
 * them. Fresh picks the full picture, while a change of gold only goes through FreshLock, as gold
 * affects nothing but the lock and the buy button. Selecting and buying both end in WorldMgr's
 * ChangeWorld.
 */
#include "ui/windows/WorldWindow/WorldPanel.h"

#include "core/Util.h"
#include "data/LocalSave.h"
#include "data/RefWorld.h"
#include "model/CurrencyMgr.h"
#include "model/WorldMgr.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <fmt/format.h>

namespace
{
void Show(Component* control, bool visible)
{
    if (control)
    {
        control->gameObject()->SetActive(visible);
    }
}
} // namespace

WorldPanel::WorldPanel(GameObject* node)
    : go(node), Trans(node ? node->transform() : nullptr),
      imgUnable(Util::GetChildControl<Image>(node, "imgUnable")),
      imgEnable(Util::GetChildControl<Image>(node, "imgEnable")),
      imgSelect(Util::GetChildControl<Image>(node, "imgEnable/imgSelect")),
      btnSelect(Util::GetChildControl<Button>(node, "imgEnable/btnSelect")),
      imgLock(Util::GetChildControl<Image>(node, "imgEnable/imgLock")),
      btnUnlock(Util::GetChildControl<Button>(node, "imgEnable/btnUnlock")),
      imgIcon(Util::GetChildControl<Image>(node, "imgEnable/iconBG/imgIcon"))
{
}

std::string WorldPanel::GetSaveKey(const std::string& tag) const
{
    // World 3 with the tag "Unlock" gives "World_3_Unlock". Without a row the ID is 0, so a row
    // must be bound before a flag is read or written.
    return fmt::format("World_{0}_{1}", refWorld ? refWorld->WorldID : 0, tag);
}

void WorldPanel::SetUnlock(bool value)
{
    // The field and the stored flag change together, as the panel reads the store again only in
    // SetData.
    m_Unlock = value;
    LocalSave::SetBool(GetSaveKey("Unlock"), value);
}

void WorldPanel::SetData(const RefWorld* world)
{
    refWorld = world;
    if (!refWorld || !go)
    {
        return;
    }
    // Needs refWorld from above, since the key is built from its ID.
    m_Unlock = LocalSave::GetBool(GetSaveKey("Unlock"), refWorld->WorldID == 1);
    Util::SetSprite(imgIcon, refWorld->Icon, "UI");
    Fresh();
    Show(imgUnable, false);
    Show(imgEnable, true);
    go->SetActive(true);
    if (btnSelect)
    {
        // ClearData removes these listeners and the subscription again, so each SetData should be
        // followed by a ClearData before the next one.
        btnSelect->onClick.AddListener(this, &WorldPanel::OnSelectClick);
    }
    if (btnUnlock)
    {
        btnUnlock->onClick.AddListener(this, &WorldPanel::OnUnlockClick);
    }
    subscriptions.Add(SendType::GoldChange, BroadcastCallBack::Of(this, &WorldPanel::OnGoldChange));
}

void WorldPanel::ClearData()
{
    if (go)
    {
        go->SetActive(false);
    }
    if (btnSelect)
    {
        btnSelect->onClick.RemoveListener(this, &WorldPanel::OnSelectClick);
    }
    if (btnUnlock)
    {
        btnUnlock->onClick.RemoveListener(this, &WorldPanel::OnUnlockClick);
    }
    subscriptions.Clear();
}

void WorldPanel::Fresh()
{
    if (!refWorld)
    {
        return;
    }
    // The current world shows only its selection mark, whatever its bought flag or the gold says.
    if (WorldMgr::Instance().currentWorldID() == refWorld->WorldID)
    {
        Show(imgSelect, true);
        Show(btnSelect, false);
        Show(imgLock, false);
        Show(btnUnlock, false);
        return;
    }
    Show(imgSelect, false);
    Show(btnSelect, m_Unlock);
    FreshLock();
}

void WorldPanel::FreshLock()
{
    // An exact amount is enough: at a price of 100, 100 gold shows the buy button and 99 the lock.
    // A bought world shows neither. The row is not checked here, so callers must do it first.
    const bool affordable = CurrencyMgr::Instance().Gold() >= refWorld->Price;
    Show(imgLock, !m_Unlock && !affordable);
    Show(btnUnlock, !m_Unlock && affordable);
}

void WorldPanel::OnGoldChange(const BroadcastCallBack::Args& /*objs*/)
{
    // Bought entries do not follow the gold; neither does the current world's.
    if (!refWorld || m_Unlock || WorldMgr::Instance().currentWorldID() == refWorld->WorldID)
    {
        return;
    }
    FreshLock();
}

void WorldPanel::OnSelectClick()
{
    if (refWorld)
    {
        WorldMgr::Instance().ChangeWorld(refWorld->WorldID);
    }
}

void WorldPanel::OnUnlockClick()
{
    // The buy button follows the gold, so it is only there when the price is covered; a tap that
    // arrives after the gold fell (in the same frame) buys nothing.
    if (!refWorld || m_Unlock ||
        !CurrencyMgr::Instance().CanPay(CurrencyType::Cash, refWorld->Price,
                                        "world " + std::to_string(refWorld->WorldID)))
    {
        return;
    }
    // The unlock, the price and the move to the new world are saved together or not at all.
    const LocalSave::Action action;
    // Marks the world as bought before paying, so a GoldChange raised by the payment finds
    // m_Unlock set and OnGoldChange leaves the buttons alone.
    SetUnlock(true);
    // The price is paid by adding a negative amount; CanPay above has already confirmed that it is
    // covered.
    CurrencyMgr::Instance().AddCash(-refWorld->Price);
    WorldMgr::Instance().ChangeWorld(refWorld->WorldID);
}
