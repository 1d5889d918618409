/*
 * Redirects HKEY_LOCAL_MACHINE for this process to a key of its own under HKEY_CURRENT_USER and,
 * if asked, writes both link keys there. On destruction it drops the redirect, closes the handle
 * and deletes that key tree.
 */
#include "XferTestSupport.h"

TestKeys::TestKeys(bool setKeys) : m_Machine(nullptr)
{
    // The process id keeps test processes running at once apart.
    m_Root = L"Software\\QuendelTest\\XferKeys-" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, m_Root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_Machine, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_Machine);
    if (!setKeys)
        return;
    HKEY keys = nullptr;
    // Lands in the private key, since the override is already in place.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &keys, nullptr);
    const wchar_t* names[2] = {MapDataKeyValueName, MissionKeyValueName};
    for (int kind = 0; kind < 2; ++kind) {
        unsigned char key[KeyLength];
        Make(kind, key);
        RegSetValueExW(keys, names[kind], 0, REG_BINARY, key, KeyLength);
    }
    RegCloseKey(keys);
}

TestKeys::~TestKeys()
{
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (m_Machine)
        RegCloseKey(m_Machine);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_Root.c_str());
}

void TestKeys::Make(int kind, unsigned char key[KeyLength])
{
    for (int i = 0; i < KeyLength; ++i)
        key[i] = static_cast<unsigned char>((kind ? 0xA7 : 0x3C) ^ (i * 37 + kind * 11));
}
