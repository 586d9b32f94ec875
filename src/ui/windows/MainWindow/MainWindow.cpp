#include "ui/windows/MainWindow/MainWindow.h"

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(MainWindow)

namespace
{
WeakRef<MainWindow> openWindow;
}

MainWindow* MainWindow::Instance()
{
    return openWindow.Get();
}

void MainWindow::OnEnable()
{
    openWindow = this;
}

void MainWindow::OnDisable()
{
    if (openWindow.Get() == this)
    {
        openWindow.Reset();
    }
}

void MainWindow::OnSkillReady()
{
    btnSkillEnabled = true;
}
