// CraftedSave: writes values into a save as the game would find them at its next start.
#pragma once

#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

// Opens (or creates) the save at `prefs`, lets `write` set its values and saves it.
inline void CraftSave(const std::filesystem::path& prefs, const std::function<void(PrefStore&)>& write)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(prefs));
    write(store);
    store.Save();
    store.Close();
}
