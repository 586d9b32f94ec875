#include "data/LocalSave.h"

#include "engine/prefs/PrefStore.h"

int LocalSave::GetInt(std::string_view key, int defaultValue)
{
    return PrefStore::Default().GetInt(key, defaultValue);
}

void LocalSave::SetInt(std::string_view key, int value)
{
    PrefStore::Default().SetInt(key, value);
}

float LocalSave::GetFloat(std::string_view key, float defaultValue)
{
    return PrefStore::Default().GetFloat(key, defaultValue);
}

void LocalSave::SetFloat(std::string_view key, float value)
{
    PrefStore::Default().SetFloat(key, value);
}

std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue)
{
    return PrefStore::Default().GetString(key, defaultValue);
}

void LocalSave::SetString(std::string_view key, std::string_view value)
{
    PrefStore::Default().SetString(key, value);
}

bool LocalSave::GetBool(std::string_view key, bool defaultValue)
{
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void LocalSave::SetBool(std::string_view key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

bool LocalSave::HasKey(std::string_view key)
{
    return PrefStore::Default().HasKey(key);
}

void LocalSave::SaveAll()
{
    PrefStore::Default().Save();
}

void LocalSave::DeleteAll()
{
    PrefStore::Default().DeleteAll();
}
