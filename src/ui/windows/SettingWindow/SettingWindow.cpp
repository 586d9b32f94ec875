/*
 * Shows and flips the vibration, music and sound switches. The window keeps no copy of them: each
 * click writes the opposite value to SettingsMgr, and FreshIcon reads all three back to choose the
 * sprites. InitCtrl has to find the controls before the listeners and icons can use them.
 */
#include "ui/windows/SettingWindow/SettingWindow.h"

#include "data/SettingsMgr.h"

#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

REGISTER_COMPONENT(SettingWindow)

void SettingWindow::InitCtrl()
{
    btnClose = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnClose");
    btnVibrate = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnVibrate");
    // The icon is a child of its button, so it has a path of its own and is looked up separately.
    imgVibrate = Util::GetChildControl<Image>(gameObject(), "Root/BG/btnVibrate/Icon");
    btnMusic = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnMusic");
    imgMusic = Util::GetChildControl<Image>(gameObject(), "Root/BG/btnMusic/Icon");
    btnSound = Util::GetChildControl<Button>(gameObject(), "Root/BG/btnSound");
    imgSound = Util::GetChildControl<Image>(gameObject(), "Root/BG/btnSound/Icon");
}

void SettingWindow::OnOpen()
{
    // The icons are set at each opening, since the switches may have changed elsewhere in the
    // meantime.
    FreshIcon();
}

void SettingWindow::InitMsg()
{
    // A button absent from the layout is skipped, and the others still work.
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &SettingWindow::OnCloseClick);
    }
    if (btnVibrate)
    {
        btnVibrate->onClick.AddListener(this, &SettingWindow::OnVibrateClick);
    }
    if (btnMusic)
    {
        btnMusic->onClick.AddListener(this, &SettingWindow::OnMusicClick);
    }
    if (btnSound)
    {
        btnSound->onClick.AddListener(this, &SettingWindow::OnSoundClick);
    }
}

// Mirrors InitMsg button by button; a switch added there needs its removal here.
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
    if (btnMusic)
    {
        btnMusic->onClick.RemoveListener(this, &SettingWindow::OnMusicClick);
    }
    if (btnSound)
    {
        btnSound->onClick.RemoveListener(this, &SettingWindow::OnSoundClick);
    }
}

void SettingWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<SettingWindow>();
}

void SettingWindow::OnVibrateClick()
{
    // A stored true becomes false. The redraw has to follow the write, or the icon would show the
    // old value.
    SettingsMgr::SetVibrate(!SettingsMgr::IsVibrate());
    FreshIcon();
}

void SettingWindow::OnMusicClick()
{
    SettingsMgr::SetMusic(!SettingsMgr::IsMusic());
    FreshIcon();
}

void SettingWindow::OnSoundClick()
{
    SettingsMgr::SetSound(!SettingsMgr::IsSound());
    FreshIcon();
}

// Redraws every icon whichever switch was flipped, so one method serves both the opening and the
// clicks.
void SettingWindow::FreshIcon()
{
    Util::SetSprite(imgVibrate, SettingsMgr::IsVibrate() ? "vibration_on" : "vibration_off", "UI");
    if (imgMusic)
    {
        // With music on, the sprite is "music_on"; after a click it is "music_off". The names must
        // match sprites in the atlas.
        Util::SetSprite(imgMusic, SettingsMgr::IsMusic() ? "music_on" : "music_off", "UI");
    }
    if (imgSound)
    {
        Util::SetSprite(imgSound, SettingsMgr::IsSound() ? "sound_on" : "sound_off", "UI");
    }
}
