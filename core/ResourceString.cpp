#include "core/ResourceString.h"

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
    const std::wstring wide = LoadResourceString(id);
    if (wide.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &narrow[0], size,
                        nullptr, nullptr);
    return narrow;
}
