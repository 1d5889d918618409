// Keys of the current user's registry hive as the program keeps its
// settings: opened to read and set values and to create sub-keys.
#pragma once

#include <windows.h>

#include <string>

// Null when the key is absent or the path empty.
HKEY OpenUserKey(const std::wstring& path);
// Creates the key when it is absent; null when that fails.
HKEY OpenOrCreateUserKey(const std::wstring& path);

// A REG_DWORD value of exactly four bytes; false (out unchanged) otherwise.
bool ReadRegistryNumber(HKEY key, const wchar_t* name, int* out);
void WriteRegistryNumber(HKEY key, const wchar_t* name, int number);

// Flushes the key's values to the hive and closes it.
void CloseFlushed(HKEY key);
