// Text helpers shared by the mission records and databases. The messages for
// the user are texts of the program's string table (ids in resources/resource.h),
// so every program that links the mission library links quendel_resources too.
#pragma once

#include <string>

#include "core/ValidationResponse.h"

class Enumeration;

// Names of waypoints, routes and alerts are held as exactly this many characters.
constexpr std::size_t MissionNameLength = 10;
// Remarks of waypoints and time alerts hold at most this many characters.
constexpr std::size_t MissionRemarkLength = 40;

// printf into a std::string.
std::string FormatMissionText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The numbered text (a default name or a column name): the format with the
// number as an int, when valid is true; returns 0 and leaves out unchanged
// otherwise.
int MakeNumberedText(bool valid, const char* format, unsigned number, std::string& out);

// The string-table text.
std::string MissionMessage(unsigned textId);
// The string-table text used as the printf format of the arguments.
std::string FormatMissionMessage(unsigned textId, ...);

// The text padded on the right with blanks to 10 characters, or cut after 10.
std::string PadMissionName(const std::string& text);

// The name check of every mission record: at most one message, the first of
// invalid characters, more than 10 characters, empty.
ValidationResponse ValidateMissionName(const std::string& name);

// The remark check: invalid characters, else longer than 40 characters (the
// text of that message differs between the records); the empty remark is valid.
ValidationResponse ValidateMissionRemark(const std::string& remark, unsigned tooLongTextId);

// A one-message invalid response.
ValidationResponse InvalidResponse(const std::string& message);
// A one-message invalid response with the string-table text.
ValidationResponse InvalidResponse(unsigned textId);

// Merges the part into the response, each of its messages led by the numbered
// prefix text (a format such as "WP %03u: " with the record's number).
void MergeNumbered(ValidationResponse& response, ValidationResponse part, unsigned prefixTextId, unsigned number);

// The constant of the anchor's vocabulary named by the text (name or
// abbreviation, ignoring case), or null.
const Enumeration* FindMissionConstant(const Enumeration* anchor, const std::string& text);

// The abbreviation of an abbreviated constant, else its name.
std::string AbbreviationOf(const Enumeration* constant);
