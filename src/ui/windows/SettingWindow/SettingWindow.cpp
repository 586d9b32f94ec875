#include "ui/windows/SettingWindow/SettingWindow.h"

#include "ui/windows/SettingWindow/SettingsMgr.h"

#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

REGISTER_COMPONENT(SettingWindow)

void SettingWindow::InitCtrl()
{
    btnClose = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnClose");
    btnVibrate = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnVibrate");
    imgVibrate = Util::GetChildControl<Image>(gameObject(), "Root/BG/btnVibrate/Icon");
}

void SettingWindow::OnOpen()
{
    FreshIcon();
}

void SettingWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &SettingWindow::OnCloseClick);
    }
    if (btnVibrate)
    {
        btnVibrate->onClick.AddListener(this, &SettingWindow::OnVibrateClick);
    }
}

void SettingWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &SettingWindow::OnCloseClick);
    }
    if (btnVibrate)
    {
        btnVibrate->onClick.RemoveListener(this, &SettingWindow::OnVibrateClick);
    }
}

void SettingWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<SettingWindow>();
}

void SettingWindow::OnVibrateClick()
{
    SettingsMgr::SetVibrate(!SettingsMgr::IsVibrate());
    FreshIcon();
}

void SettingWindow::FreshIcon()
{
    Util::SetSprite(imgVibrate, SettingsMgr::IsVibrate() ? "vibration_on" : "vibration_off", "UI");
}
