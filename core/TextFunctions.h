// Text helpers for what the system shows, reads and sends. Texts are byte
// strings in the ANSI code page; the degree sign is the byte 0xB0.
#pragma once

#include <string>
#include <vector>

#include "core/CoordinateConversions.h"

// "%08.5f°N" / "%08.5f°S" of the latitude in degrees.
std::string FormatLatitude(double degrees);
// "%09.5f°E" / "%09.5f°W" of the longitude in degrees.
std::string FormatLongitude(double degrees);
// Latitude, one space, longitude.
std::string FormatLatLon(double latitude, double longitude);
// "30U YC 01278e 09417n".
std::string FormatMgrs(MgrsReference reference);

// bytes / 1024 with the given decimals, thousands separators and "  KB".
// The text is cut to fit size - 1 characters; returns buffer.
char* FormatByteCountAsKilobytes(int bytes, char* buffer, int size, int precision);
// The same for a count of 16-bit words.
char* FormatWordCountAsKilobytes(int words, char* buffer, int size, int precision);
// The decimal text of value with thousands separators, cut to fit.
void FormatWithThousandsSeparators(char* buffer, int size, int value);

// "yyyymmdd..." to "dd-MON-yyyy"; empty when shorter than 8 characters or
// the month is not 01 to 12.
std::string FormatYyyymmddDate(const std::string& text);

// Names use "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 /-." only.
int IsValidNameChar(char c);
// 1 when every character is a name character; the empty text is valid.
int IsValidName(const std::string& text);

// Splits at every delimiter character, keeping empty parts; out is
// replaced. 0 for a null delimiter list or when memory runs out.
int SplitString(const std::string& text, const char* delimiters, std::vector<std::string>& out);
int SplitString(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

// Remove spaces, line feeds, tabs and carriage returns; 1 when something
// was removed.
int TrimLeadingWhitespace(std::string& text);
int TrimTrailingWhitespace(std::string& text);
int TrimWhitespace(std::string& text);

// The decimal text of value, padded in front with *padChar to width
// characters; a null padChar pads nothing.
std::string PadNumber(int value, int width, const char* padChar);

// Makes a text fit for the receiver: characters outside the name set become
// spaces and the characters of each complete pair are exchanged (the
// receiver keeps the first of two in the high byte of a word).
void PrepareReceiverText(std::string& text);

// The text in UTF-16 and back in the ANSI code page, for the system's wide
// calls; a character the code page lacks becomes its default character.
std::wstring WidenText(const std::string& text);
std::string NarrowText(const std::wstring& text);
