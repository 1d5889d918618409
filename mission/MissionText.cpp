/*
 * Builds the texts the mission records show or store: printf-style formatting into a std::string,
 * string-table messages used as formats, names fixed at MissionNameLength characters, and name and
 * remark checks that turn a failure into a one-message invalid response. MergeNumbered attaches a
 * record's number to its validation messages so a database check can gather them all.
 */
#include "mission/MissionText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/Enumeration.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "resources/resource.h"

namespace
{

std::string FormatArguments(const char* format, va_list args)
{
    // vsnprintf uses up the list it is given, so the sizing pass works on a copy and the original
    // stays usable for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error and empty output both give the empty string.
    if (length <= 0)
        return std::string();
    // One extra char holds the terminating null that vsnprintf writes; the returned string leaves
    // it out.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string FormatMissionText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatArguments(format, args);
    va_end(args);
    return text;
}

int MakeNumberedText(bool valid, const char* format, unsigned number, std::string& out)
{
    if (!valid)
        return 0;
    // The number is passed as an int to match %i formats; e.g. "RTE%02i" with 7 gives "RTE07".
    out = FormatMissionText(format, static_cast<int>(number));
    return 1;
}

std::string MissionMessage(unsigned textId)
{
    return LoadResourceStringA(textId);
}

std::string FormatMissionMessage(unsigned textId, ...)
{
    const std::string format = MissionMessage(textId);
    va_list args;
    va_start(args, textId);
    std::string text = FormatArguments(format.c_str(), args);
    va_end(args);
    return text;
}

std::string PadMissionName(const std::string& text)
{
    // Cuts first, then pads: "AB" becomes "AB" and eight blanks, and a 12-character text keeps its
    // first 10.
    std::string name = text.substr(0, MissionNameLength);
    name.resize(MissionNameLength, ' ');
    return name;
}

ValidationResponse ValidateMissionName(const std::string& name)
{
    // Only the message of the first failing check is returned.
    if (!IsValidName(name))
        return InvalidResponse(IDS_MISSION_NAME_INVALID_CHARACTERS);
    if (name.size() > MissionNameLength)
        return InvalidResponse(IDS_MISSION_NAME_TOO_LONG);
    if (name.empty())
        return InvalidResponse(IDS_MISSION_NAME_EMPTY);
    return ValidationResponse(1, "");
}

ValidationResponse ValidateMissionRemark(const std::string& remark, unsigned tooLongTextId)
{
    if (!IsValidName(remark))
        return InvalidResponse(IDS_MISSION_REMARK_INVALID_CHARACTERS);
    if (remark.size() > MissionRemarkLength)
        return InvalidResponse(tooLongTextId);
    return ValidationResponse(1, "");
}

ValidationResponse InvalidResponse(const std::string& message)
{
    return ValidationResponse(0, message);
}

ValidationResponse InvalidResponse(unsigned textId)
{
    return InvalidResponse(MissionMessage(textId));
}

void MergeNumbered(ValidationResponse& response, ValidationResponse part, unsigned prefixTextId, unsigned number)
{
    part.PrefixMessages(FormatMissionMessage(prefixTextId, number));
    response.Merge(part);
}

const Enumeration* FindMissionConstant(const Enumeration* anchor, const std::string& text)
{
    EnumerationIterator iterator(anchor);
    return iterator.FindByName(text);
}

std::string AbbreviationOf(const Enumeration* constant)
{
    // A null constant fails the cast and then yields the empty string.
    if (const auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(constant))
        return abbreviated->GetAbbreviation();
    return constant ? constant->GetName() : std::string();
}
