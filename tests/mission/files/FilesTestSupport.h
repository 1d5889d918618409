// Shared fixtures of the mission file tests: a private folder, a test mission
// key in a redirected HKEY_LOCAL_MACHINE, and a sample mission.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/QuendelError.h"
#include "core/Position.h"
#include "mission/MissionDatabase.h"

class MissionFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_Folder = std::string(temp) + "qmission-" + std::to_string(GetCurrentProcessId()) + "-" + test;
        CreateDirectoryA(m_Folder.c_str(), nullptr);

        m_Root = L"Software\\QuendelTest\\MissionKeys-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_Root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &m_Machine, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_Machine));
        SetMissionKey(11);
    }

    void TearDown() override
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_Machine)
            RegCloseKey(m_Machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_Root.c_str());
        for (const std::string& name : FileNames())
        {
            SetFileAttributesA(PathOf(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(PathOf(name).c_str());
        }
        RemoveDirectoryA(m_Folder.c_str());
    }

    // A 56-byte test key made from the seed; a length other than 56 damages it.
    static void SetMissionKey(unsigned char seed, std::size_t length = KeyLength)
    {
        std::vector<unsigned char> key(length);
        for (std::size_t i = 0; i < length; ++i)
            key[i] = static_cast<unsigned char>(seed * 31 + i * 17);
        HKEY keys = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &keys, nullptr));
        RegSetValueExW(keys, MissionKeyValueName, 0, REG_BINARY, key.data(), static_cast<DWORD>(key.size()));
        RegCloseKey(keys);
    }

    static void RemoveMissionKey()
    {
        HKEY keys = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, KEY_SET_VALUE, &keys) == ERROR_SUCCESS)
        {
            RegDeleteValueW(keys, MissionKeyValueName);
            RegCloseKey(keys);
        }
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "\\" + name; }

    static void Put(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_Folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
        {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::string m_Folder;
    std::wstring m_Root;
    HKEY m_Machine = nullptr;
};

inline Position LatLonAt(double latitude, double longitude)
{
    return Position(LatLon{latitude, longitude}, &DatumIdentifier::WGD);
}

// Waypoints 1 to 12 with a variety of fields; route 1 with legs 5, 7, 9,
// route 3 with leg 12, route 4 with legs 9, 5, 7, 5; alerts of every class.
void BuildSampleMission(MissionDatabase& mission);

// Leg lists of every route, in order: Route::IsEqual does not compare order.
std::vector<std::vector<unsigned>> LegLists(MissionDatabase& mission);

// The file bytes of a crafted plain body: padded, digested and enciphered
// with the mission key now set, behind the notice.
std::string MakeTsdFile(std::vector<unsigned char> body);

// The error number a tsd reader throws for the file (0 when it reads), with
// its response.
int ReadTsd(const std::string& path, ValidationResponse& response);

// The QuendelErrorLst number that the call throws, 0 when it throws none.
template <typename Call>
int ThrownNumber(Call call)
{
    try
    {
        call();
    }
    catch (QuendelErrorLst number)
    {
        return number;
    }
    return 0;
}
