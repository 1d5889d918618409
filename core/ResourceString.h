// Texts of the program's string table (the module of the running program).
#pragma once

#include <string>

// Empty when the string table has no such text.
std::wstring LoadResourceString(unsigned id);
// The same text in the active code page.
std::string LoadResourceStringA(unsigned id);
