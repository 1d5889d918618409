// Shared pieces of the detail-settings tests: a private test key for the
// map-data key, temporary folders and tsc files built by hand.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Redirects HKEY_LOCAL_MACHINE of this process to a private key holding a
// test map-data key, so that no test needs or disturbs the prefix's keys.
class TestMapDataKey
{
public:
    explicit TestMapDataKey(bool setKey = true);
    ~TestMapDataKey();
    TestMapDataKey(const TestMapDataKey&) = delete;
    TestMapDataKey& operator=(const TestMapDataKey&) = delete;

    void Remove();

private:
    std::wstring m_Root;
    HKEY m_Machine = nullptr;
};

// A fresh folder under the temporary folder, removed with its files.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // UTF-8 path of a file in the folder.
    std::string File(const std::string& name) const;
    // Names of the files in the folder.
    std::vector<std::string> List() const;

private:
    std::string m_Path;
};

std::vector<unsigned char> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A tsc file around a clear body: sentence, checksum, enciphered body.
std::vector<unsigned char> MakeTscFile(const std::vector<unsigned char>& body);
// The clear body of a tsc file's bytes.
std::vector<unsigned char> OpenTscBody(const std::vector<unsigned char>& file);

// Little-endian appenders for hand-built bodies.
void PutU16(std::vector<unsigned char>& bytes, uint16_t value);
void PutU32(std::vector<unsigned char>& bytes, uint32_t value);
void PutFloat(std::vector<unsigned char>& bytes, float value);
void PutText(std::vector<unsigned char>& bytes, const std::string& text);
