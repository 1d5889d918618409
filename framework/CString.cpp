// CString's formatting, searching and pieces.
#include "framework/CString.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// The system's wide printf (its %s is a wide text), into a growing buffer.
std::wstring FormatList(const wchar_t* format, va_list arguments)
{
    // A null format yields an empty text, so Format empties the CString and AppendFormat adds
    // nothing.
    if (!format)
        return std::wstring();
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Each attempt formats from a fresh copy, because one formatting pass uses up a va_list.
        va_copy(copy, arguments);
        int written = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
        va_end(copy);
        // Only a count below size - 1 is taken as complete; a negative result or one that reaches
        // the limit may be cut, so the buffer doubles from 256 and formatting runs again.
        if (written >= 0 && static_cast<size_t>(written) < buffer.size() - 1)
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        if (buffer.size() >= (1u << 24))
            return std::wstring(); // a format that never fits
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

CString::CString(const char* text)
{
    if (!text || !*text)
        return;
    // With -1 the length counts the terminator, so "abc" gives 4; a length of 1 means an empty
    // text and 0 a failed conversion, and both leave the text empty.
    int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return;
    m_text.resize(static_cast<size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &m_text[0], length);
    // Drops the terminator that the second conversion wrote into the last slot.
    m_text.resize(static_cast<size_t>(length - 1));
}

std::string CString::ToNarrow() const
{
    if (m_text.empty())
        return std::string();
    // Passing an explicit size keeps the terminator out of the count; a failed conversion (0)
    // gives an empty text.
    int length = ::WideCharToMultiByte(CP_ACP, 0, m_text.c_str(), static_cast<int>(m_text.size()), nullptr, 0,
                                       nullptr, nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_ACP, 0, m_text.c_str(), static_cast<int>(m_text.size()), &out[0], length, nullptr,
                              nullptr);
    return out;
}

void CString::Format(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    m_text = FormatList(format, arguments);
    va_end(arguments);
}

void CString::AppendFormat(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    m_text += FormatList(format, arguments);
    va_end(arguments);
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const wchar_t* text, int start) const
{
    // An empty search text matches at start itself, as std::wstring::find does.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    int length = GetLength();
    // For example, "hello" with count 2 gives Mid(3), "lo"; a count past the length returns the
    // whole text.
    return count >= length ? *this : Mid(length - count);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    // A negative first moves to 0 without shortening count: Mid(-2, 3) of "hello" gives "hel".
    if (first < 0)
        first = 0;
    if (count <= 0 || first >= length)
        return CString();
    // The count is cut to what remains: Mid(3, 10) of "hello" gives "lo".
    if (count > length - first)
        count = length - first;
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
