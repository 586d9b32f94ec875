/*
 * Pairs the rows of the world table with the panels that the window's template already holds, and
 * drives both by index. InitCtrl appends to both lists without clearing them, so it counts on
 * running once per window. OnOpen then gives row i to panel i and OnClose clears the same pairs,
 * so neither list may change between the two calls.
 */
#include "ui/windows/WorldWindow/WorldWindow.h"

#include "core/Util.h"
#include "data/RefWorld.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

#include <fmt/format.h>

REGISTER_COMPONENT(WorldWindow)

void WorldWindow::InitCtrl()
{
    btnClose = Util::GetChildControl<Button>(gameObject(), "Root/outline/btnClose");
    Transform* root = gameObject()->transform();
    worldPanel = root->Find("Root/outline/BG/WorldPanel");
    // The table keeps its rows by ascending WorldID, the table's order.
    for (const auto& [id, row] : RefWorld::cacheMap)
    {
        // The list borrows the row from cacheMap, so the pointer is good for as long as the table
        // keeps that row.
        refWorldList.push_back(row.get());
    }
    if (worldPanel)
    {
        for (size_t i = 0; i < worldPanel->gameObject()->ChildCount(); ++i)
        {
            worldList.push_back(std::make_unique<WorldPanel>(worldPanel->gameObject()->ChildObject(i)));
        }
    }
    if (worldList.size() < refWorldList.size())
    {
        Log::Error(fmt::format("WorldWindow: {0} worlds but only {1} entries in the template; the rest "
                               "are not shown",
                               refWorldList.size(), worldList.size()));
    }
}

void WorldWindow::OnOpen()
{
    // The shorter list sets the end: with 5 rows and 3 panels, rows 3 and 4 get no panel.
    for (size_t i = 0; i < refWorldList.size() && i < worldList.size(); ++i)
    {
        worldList[i]->SetData(refWorldList[i]);
    }
}

void WorldWindow::OnClose()
{
    for (size_t i = 0; i < refWorldList.size() && i < worldList.size(); ++i)
    {
        worldList[i]->ClearData();
    }
    BaseWindow::OnClose();
}

void WorldWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &WorldWindow::OnCloseClick);
    }
}

void WorldWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &WorldWindow::OnCloseClick);
    }
}

void WorldWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<WorldWindow>();
}
