/*
 * Fills one stage summary in one of two layouts: the row's multipliers and land count, or the
 * "Max" label when there is no row. OnOpen stores the row and Fresh picks the layout from it, so
 * the row must be set first.
 */
#include "ui/windows/WorldUpgradeWindow/StagePanel.h"

#include "core/Util.h"
#include "data/RefWorldLevel.h"
#include "model/UpgradeMgr.h"

#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace
{
// Hides the control's whole node, so its children go with it.
void Show(Component* control, bool visible)
{
    if (control)
    {
        control->gameObject()->SetActive(visible);
    }
}

void SetText(Text* label, std::string value)
{
    if (label)
    {
        label->SetText(std::move(value));
    }
}
} // namespace

StagePanel::StagePanel(GameObject* node)
    : go(node), Trans(node ? node->transform() : nullptr),
      txtStage(Util::GetChildControl<Text>(node, "txtStage")),
      txtCoin(Util::GetChildControl<Text>(node, "txtCoin")),
      txtGem(Util::GetChildControl<Text>(node, "txtGem")),
      txtMax(Util::GetChildControl<Text>(node, "txtMax")),
      txtLand(Util::GetChildControl<Text>(node, "txtLand"))
{
}

void StagePanel::OnOpen(const RefWorldLevel* row)
{
    refWorld = row;
    if (go)
    {
        go->SetActive(true);
    }
    Fresh();
}

void StagePanel::OnClose()
{
    if (go)
    {
        go->SetActive(false);
    }
}

void StagePanel::Fresh()
{
    if (refWorld)
    {
        // Both branches set every control, because the same panel may have shown the other layout
        // when it was last open.
        Show(txtMax, false);
        Show(txtCoin, true);
        Show(txtGem, true);
        Show(txtLand, true);
        // Multipliers in their shortest form with a point: 1.5 gives X1.5, 2 gives X2.
        SetText(txtStage, fmt::format("Stage {}", refWorld->WorldLevel));
        SetText(txtGem, fmt::format("X{}", refWorld->GemMul));
        SetText(txtCoin, fmt::format("X{}", refWorld->Mul));
        SetText(txtLand, fmt::format("{}\nMax", refWorld->UpgradeNum));
        return;
    }
    Show(txtMax, true);
    Show(txtCoin, false);
    Show(txtGem, false);
    Show(txtLand, false);
    // With no row of its own, the panel numbers itself from the current stage: at stage 5 it reads
    // "Stage 6". If the current stage has no row either, the stored world level is used.
    const RefWorldLevel* current = UpgradeMgr::Instance().GetRefWorld(true);
    const int level = current ? current->WorldLevel : UpgradeMgr::Instance().WorldLevel();
    SetText(txtStage, fmt::format("Stage {}", level + 1));
}
