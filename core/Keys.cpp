#include "core/Keys.h"

#include <windows.h>

#include <cstring>

const wchar_t* const KeysRegistryPath = L"Software\\Halcyra\\GPS\\Quendel\\Keys";
const wchar_t* const MapDataKeyValueName = L"MapData";
const wchar_t* const MissionKeyValueName = L"Mission";

namespace {

// Read afresh at every use, so no copy of a key stays in the program.
bool ReadKey(const wchar_t* valueName, unsigned char key[KeyLength])
{
    std::memset(key, 0, KeyLength);
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return false;
    // One byte more than a key: a longer value is as wrong as a shorter one.
    unsigned char value[KeyLength + 1];
    DWORD type = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExW(handle, valueName, nullptr, &type, value, &size);
    RegCloseKey(handle);
    const bool ok = result == ERROR_SUCCESS && type == REG_BINARY && size == KeyLength;
    if (ok)
        std::memcpy(key, value, KeyLength);
    SecureZeroMemory(value, sizeof value);
    return ok;
}

}  // namespace

bool GetMapDataKey(unsigned char key[KeyLength])
{
    return ReadKey(MapDataKeyValueName, key);
}

bool GetMissionKey(unsigned char key[KeyLength])
{
    return ReadKey(MissionKeyValueName, key);
}

bool HasMapDataKey()
{
    unsigned char key[KeyLength];
    const bool found = GetMapDataKey(key);
    SecureZeroMemory(key, sizeof key);
    return found;
}
