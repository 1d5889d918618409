/*
 * Wrappers over Win32 registry calls for HKEY_CURRENT_USER keys opened with KeyAccess; the caller
 * closes each returned key, e.g. with CloseFlushed.
 */
#include "core/Registry.h"

namespace {

const REGSAM KeyAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

} // namespace

HKEY OpenUserKey(const std::wstring& path)
{
    HKEY key = nullptr;
    if (path.empty())
        return nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KeyAccess, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenOrCreateUserKey(const std::wstring& path)
{
    HKEY key = OpenUserKey(path);
    // An empty path is refused here as in OpenUserKey, so it never reaches RegCreateKeyExW.
    if (key || path.empty())
        return key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KeyAccess,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool ReadRegistryNumber(HKEY key, const wchar_t* name, int* out)
{
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // A value longer than four bytes fails the query itself; a shorter one fails the size check.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return false;
    *out = static_cast<int>(value);
    return true;
}

void WriteRegistryNumber(HKEY key, const wchar_t* name, int number)
{
    // A negative int is stored as its two's-complement DWORD, and ReadRegistryNumber casts it back
    // to the same int.
    const DWORD value = static_cast<DWORD>(number);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void CloseFlushed(HKEY key)
{
    RegFlushKey(key);
    RegCloseKey(key);
}
