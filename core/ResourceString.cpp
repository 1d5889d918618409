#include "core/ResourceString.h"

#include "core/TextFunctions.h"

#include <windows.h>

std::wstring LoadResourceString(unsigned id)
{
    // With a zero length LoadStringW hands out the resource's own text, so
    // no text is ever cut to a buffer's size.
    const wchar_t* text = nullptr;
    const int length =
        LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return std::wstring();
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::string LoadResourceStringA(unsigned id)
{
    return NarrowText(LoadResourceString(id));
}
