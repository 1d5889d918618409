// Test keys for the transfer: while a TestKeys object lives, this process
// reads HKEY_LOCAL_MACHINE from a private key of its own, which holds the
// two link keys (or not, to test their absence).
#pragma once

#include <windows.h>

#include <string>

#include "core/Keys.h"

class TestKeys {
public:
    explicit TestKeys(bool setKeys = true);
    ~TestKeys();
    TestKeys(const TestKeys&) = delete;
    TestKeys& operator=(const TestKeys&) = delete;

    // The private key's path under HKEY_CURRENT_USER.
    const std::wstring& Root() const { return m_Root; }
    // The test key of a kind (0 map data, 1 mission), the same in every process.
    static void Make(int kind, unsigned char key[KeyLength]);

private:
    std::wstring m_Root;
    HKEY m_Machine;
};
