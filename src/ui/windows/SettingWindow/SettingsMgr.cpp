/*
 * Passes the vibration switch straight through to LocalSave and keeps no copy here.
 */
#include "ui/windows/SettingWindow/SettingsMgr.h"

#include "data/LocalSave.h"

bool SettingsMgr::IsVibrate()
{
    return LocalSave::GetBool(VIRATE_KEY, true);
}

void SettingsMgr::SetVibrate(bool value)
{
    LocalSave::SetBool(VIRATE_KEY, value);
}
