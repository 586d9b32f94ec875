/*
 * Binds one node's text to the time ADTimeMgr reports for adType. The view counts nothing itself,
 * so a late Fresh only delays the text.
 */
#include "ui/windows/TimePanelProxy/TimeProgressView.h"

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/ADTimeMgr.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

TimeProgressView::TimeProgressView(GameObject* node, ADType type)
    : ItemGO(node), adType(type), imgIcon(Util::GetChildControl<Image>(node, "Image")),
      txtTime(Util::GetChildControl<Text>(node, "Text"))
{
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
}

void TimeProgressView::SetShow(bool show)
{
    IsShow = show;
    // Rewrites the text before the node appears, so that no old time shows.
    Fresh();
    if (ItemGO)
    {
        ItemGO->SetActive(show);
    }
}

void TimeProgressView::Fresh()
{
    if (txtTime)
    {
        const int seconds = ADTimeMgr::Instance().GetTime(adType);
        txtTime->SetText(ToolMgr::Instance().GetTimeDesc(static_cast<float>(seconds), true));
    }
}
