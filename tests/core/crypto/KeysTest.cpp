/*
 * Tests that GetMapDataKey and GetMissionKey read fixed-length binary values from a registry key
 * under HKEY_LOCAL_MACHINE, and that a Cipher keyed from one gives data back unchanged after an
 * encrypt and decrypt. The KeyRegistry fixture creates a per-process key under HKEY_CURRENT_USER
 * in SetUp, points HKEY_LOCAL_MACHINE at it, and undoes both in TearDown. Tests add values through
 * SetValue before calling the getters. Each refusal check fills the output with 0xAA first, so
 * IsAllZero shows that a failed read clears the buffer rather than leaving it as it was.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Cipher.h"
#include "core/Keys.h"

namespace {

// Redirects HKEY_LOCAL_MACHINE of this process to a private key, so that
// tests neither need nor disturb the keys other programs in the prefix use.
class KeyRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs in parallel processes from sharing one key.
        m_Root = L"Software\\QuendelTest\\Keys-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_Root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &m_Machine, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_Machine), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        // The override is lifted before the handle it points at is closed, so HKEY_LOCAL_MACHINE
        // never refers to a closed key; the tree is then deleted with every value the test wrote.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_Machine)
            RegCloseKey(m_Machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_Root.c_str());
    }

    void SetValue(const wchar_t* name, DWORD type, const std::vector<unsigned char>& data)
    {
        HKEY keys = nullptr;
        // Because HKEY_LOCAL_MACHINE is redirected, this creates KeysRegistryPath inside m_Root. A
        // failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &keys,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(keys, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
        RegCloseKey(keys);
    }

    static std::vector<unsigned char> TestBytes(size_t length, unsigned char seed)
    {
        std::vector<unsigned char> bytes(length);
        // Wraps modulo 256, so seed 3 gives 3, 16, 29 and so on; the two seeds in ReadsBothKeys
        // give different keys, so a mix-up between them shows.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<unsigned char>(seed + i * 13);
        return bytes;
    }

    std::wstring m_Root;
    HKEY m_Machine = nullptr;
};

bool IsAllZero(const unsigned char* bytes)
{
    for (int i = 0; i < KeyLength; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

}  // namespace

TEST_F(KeyRegistry, ReadsBothKeys)
{
    const std::vector<unsigned char> mapData = TestBytes(56, 3), mission = TestBytes(56, 101);
    SetValue(MapDataKeyValueName, REG_BINARY, mapData);
    SetValue(MissionKeyValueName, REG_BINARY, mission);

    unsigned char key[KeyLength];
    ASSERT_TRUE(GetMapDataKey(key));
    EXPECT_TRUE(std::memcmp(key, mapData.data(), KeyLength) == 0);
    ASSERT_TRUE(GetMissionKey(key));
    EXPECT_TRUE(std::memcmp(key, mission.data(), KeyLength) == 0);

    // A cipher keyed from the registry reads back what it wrote.
    Cipher cipher;
    cipher.SetKey(key, KeyLength);
    char text[16] = "mission record";
    char copy[16];
    std::memcpy(copy, text, 16);
    // Encrypts in place. The checks only require that the bytes change and that Decrypt restores
    // them.
    cipher.Encrypt(text, text, 16, 16);
    EXPECT_NE(0, std::memcmp(text, copy, 16));
    cipher.Decrypt(text, text, 16, 16);
    EXPECT_EQ(0, std::memcmp(text, copy, 16));
}

TEST_F(KeyRegistry, MissingKeysAreRefused)
{
    unsigned char key[KeyLength];
    // Prefilled with 0xAA so that IsAllZero below shows a refused read zeroes the output.
    std::memset(key, 0xAA, sizeof key);
    // No Keys key at all.
    EXPECT_FALSE(GetMapDataKey(key));
    EXPECT_TRUE(IsAllZero(key));
    EXPECT_FALSE(GetMissionKey(key));

    // The key exists, one value does not.
    SetValue(MapDataKeyValueName, REG_BINARY, TestBytes(56, 9));
    EXPECT_TRUE(GetMapDataKey(key));
    // The successful read above filled the buffer, so it is reset before the mission read is
    // checked.
    std::memset(key, 0xAA, sizeof key);
    EXPECT_FALSE(GetMissionKey(key));
    EXPECT_TRUE(IsAllZero(key));
}

TEST_F(KeyRegistry, WrongSizeOrTypeIsRefused)
{
    const struct {
        DWORD type;
        size_t length;
    } cases[] = {{REG_BINARY, 0}, {REG_BINARY, 1}, {REG_BINARY, 55}, {REG_BINARY, 57}, {REG_BINARY, 200},
                 {REG_SZ, 56}, {REG_MULTI_SZ, 56}};
    // Every case writes the same value name, overwriting the last. Lengths on either side of 56
    // are refused, and so is a 56-byte REG_SZ or REG_MULTI_SZ, so both the size and the type are
    // checked.
    for (const auto& c : cases) {
        SetValue(MapDataKeyValueName, c.type, TestBytes(c.length, 77));
        unsigned char key[KeyLength];
        std::memset(key, 0xAA, sizeof key);
        EXPECT_FALSE(GetMapDataKey(key)) << "type " << c.type << " length " << c.length;
        EXPECT_TRUE(IsAllZero(key));
    }
}
