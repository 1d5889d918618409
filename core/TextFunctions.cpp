/*
 * Text helpers: fixed-width latitude, longitude and MGRS strings, kilobyte and comma-grouped
 * numbers, YYYYMMDD dates as DD-MON-YYYY, name-character checks, splitting, trimming, padding and
 * active-code-page conversion. Number formatters print through Printf, GroupThousands inserts
 * commas, and CopyToBuffer writes the result into the caller's buffer, cut to fit.
 */
#include "core/TextFunctions.h"

#include <windows.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char NameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 /-.";
const char Whitespace[] = " \n\t\r";
const char* const MonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char DegreeSign = '\xB0';

// The '\0' test is needed because strchr also finds the set's own terminator.
bool IsWhitespace(char c)
{
    return c != '\0' && std::strchr(Whitespace, c) != nullptr;
}

// Puts a ',' before every group of three digits of the integer part
// text[0, integerEnd), never in front of the first digit or after a '-'.
std::string GroupThousands(const std::string& text, size_t integerEnd)
{
    // Example: "-1234567.89" with integerEnd 8 gives "-1,234,567.89"; a comma goes before each
    // digit that leaves a multiple of three digits up to integerEnd.
    const size_t digitsStart = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::string grouped = text.substr(0, digitsStart);
    for (size_t i = digitsStart; i < integerEnd; ++i) {
        if (i > digitsStart && (integerEnd - i) % 3 == 0)
            grouped += ',';
        grouped += text[i];
    }
    grouped.append(text, integerEnd, std::string::npos);
    return grouped;
}

// Copies as much of text as fits, always terminated.
void CopyToBuffer(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    // With size 5, "12,345" becomes "12,3"; size 1 gives an empty string.
    const size_t count = text.size() < size_t(size) ? text.size() : size_t(size) - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printf(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Output of 128 characters or more is cut to 127; an encoding error gives an empty string.
    return n < 0 ? std::string() : std::string(text, n < int(sizeof text) ? size_t(n) : sizeof text - 1);
}

char* FormatKilobytes(double bytes, char* buffer, int size, int precision)
{
    // A negative precision would print six decimals while the integer part
    // is taken to end at the space.
    if (precision < 0)
        precision = 0;
    if (precision > 20)
        precision = 20;
    const std::string text = Printf("%.*f %s", precision, bytes / 1024.0, " KB");
    // The integer part ends at the point, or at the space before the unit when there are no
    // decimals; when neither is in the text, the whole text is grouped.
    const size_t integerEnd = text.find(precision > 0 ? '.' : ' ');
    CopyToBuffer(GroupThousands(text, integerEnd == std::string::npos ? text.size() : integerEnd), buffer, size);
    return buffer;
}

}  // namespace

std::string FormatLatitude(double degrees)
{
    // Zero-padded to eight characters before the degree sign: -5.25 gives "05.25000", the sign and
    // 'S'; 0 and -0 count as north.
    return Printf("%08.5f%c%c", std::fabs(degrees), DegreeSign, degrees >= 0 ? 'N' : 'S');
}

std::string FormatLongitude(double degrees)
{
    return Printf("%09.5f%c%c", std::fabs(degrees), DegreeSign, degrees >= 0 ? 'E' : 'W');
}

std::string FormatLatLon(double latitude, double longitude)
{
    return FormatLatitude(latitude) + " " + FormatLongitude(longitude);
}

std::string FormatMgrs(MgrsReference reference)
{
    // Zone 33, band 'U', column 'X', row 'P', easting 12345, northing 678 give "33U XP 12345e
    // 00678n".
    return Printf("%02u%c %c%c %05de %05dn", unsigned(reference.zone), reference.band, reference.column,
                  reference.row, reference.easting, reference.northing);
}

char* FormatByteCountAsKilobytes(int bytes, char* buffer, int size, int precision)
{
    return FormatKilobytes(bytes, buffer, size, precision);
}

char* FormatWordCountAsKilobytes(int words, char* buffer, int size, int precision)
{
    // In double: twice a large word count does not fit an int.
    return FormatKilobytes(words * 2.0, buffer, size, precision);
}

void FormatWithThousandsSeparators(char* buffer, int size, int value)
{
    // -1234567 prints as "-1234567" and is grouped over its full length to "-1,234,567".
    const std::string text = Printf("%lld", static_cast<long long>(value));
    CopyToBuffer(GroupThousands(text, text.size()), buffer, size);
}

std::string FormatYyyymmddDate(const std::string& text)
{
    if (text.size() < 8)
        return std::string();
    const char tens = text[4], units = text[5];
    int month = 0;
    // Only months 01 to 12 pass; day and year are copied unchecked, so "00011205" gives
    // "05-DEC-0001", and characters past the eighth are ignored.
    if (tens == '0' && units >= '1' && units <= '9')
        month = units - '0';
    else if (tens == '1' && units >= '0' && units <= '2')
        month = 10 + (units - '0');
    else
        return std::string();
    return text.substr(6, 2) + "-" + MonthAbbreviations[month - 1] + "-" + text.substr(0, 4);
}

int IsValidNameChar(char c)
{
    return c != '\0' && std::strchr(NameCharacters, c) != nullptr ? 1 : 0;
}

int IsValidName(const std::string& text)
{
    for (char c : text)
        if (!IsValidNameChar(c))
            return 0;
    return 1;
}

int SplitString(const std::string& text, const char* delimiters, std::vector<std::string>& out)
{
    if (delimiters == nullptr)
        return 0;
    return SplitString(text, std::string(delimiters), out);
}

int SplitString(const std::string& text, const std::string& delimiters, std::vector<std::string>& out)
{
    try {
        out.clear();
        std::string part;
        // Every delimiter character closes a part, so "a,,b" gives "a", "", "b" and empty text
        // gives one empty part.
        for (char c : text) {
            if (delimiters.find(c) != std::string::npos) {
                out.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        out.push_back(part);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int TrimLeadingWhitespace(std::string& text)
{
    size_t count = 0;
    while (count < text.size() && IsWhitespace(text[count]))
        ++count;
    if (count == 0)
        return 0;
    text.erase(0, count);
    return 1;
}

int TrimTrailingWhitespace(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsWhitespace(text[end - 1]))
        --end;
    if (end == text.size())
        return 0;
    text.erase(end);
    return 1;
}

int TrimWhitespace(std::string& text)
{
    // Both trims are stored first; as one || expression the trailing trim would be skipped
    // whenever the leading one removed something.
    const int leading = TrimLeadingWhitespace(text);
    const int trailing = TrimTrailingWhitespace(text);
    return leading || trailing ? 1 : 0;
}

// 7 with width 3 and "0" gives "007"; text already as wide as width comes back unchanged.
std::string PadNumber(int value, int width, const char* padChar)
{
    std::string text = std::to_string(value);
    // A zero pad character would put invisible terminators into the text.
    if (padChar != nullptr && *padChar != '\0' && width > 0 && text.size() < size_t(width))
        text.insert(0, size_t(width) - text.size(), *padChar);
    return text;
}

void PrepareReceiverText(std::string& text)
{
    for (char& c : text)
        if (!IsValidNameChar(c))
            c = ' ';
    // After invalid characters become spaces, each byte pair is swapped: "ABCDE" becomes "BADCE",
    // the odd last byte staying put.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
}

std::wstring WidenText(const std::string& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::wstring();
    const int length = static_cast<int>(text.size());
    // The first call only measures, the second fills; no terminator is added because the length is
    // passed explicitly.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], size);
    return wide;
}

std::string NarrowText(const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}
