#include "mission/MissionText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/Enumeration.h"
#include "core/TextFunctions.h"

std::string FormatMissionText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0)
    {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::string PadMissionName(const std::string& text)
{
    std::string name = text.substr(0, MissionNameLength);
    name.resize(MissionNameLength, ' ');
    return name;
}

ValidationResponse ValidateMissionName(const std::string& name)
{
    if (!IsValidName(name))
        return InvalidResponse("Name contains invalid characters.");
    if (name.size() > MissionNameLength)
        return InvalidResponse("Name is longer than 10 characters.");
    if (name.empty())
        return InvalidResponse("Name can not be empty.");
    return ValidationResponse(1, "");
}

ValidationResponse ValidateMissionRemark(const std::string& remark, const char* tooLongMessage)
{
    if (!IsValidName(remark))
        return InvalidResponse("Remark contains invalid characters.");
    if (remark.size() > MissionRemarkLength)
        return InvalidResponse(tooLongMessage);
    return ValidationResponse(1, "");
}

ValidationResponse InvalidResponse(const std::string& message)
{
    return ValidationResponse(0, message);
}

const Enumeration* FindMissionConstant(const Enumeration* anchor, const std::string& text)
{
    EnumerationIterator iterator(anchor);
    return iterator.FindByName(text);
}

std::string AbbreviationOf(const Enumeration* constant)
{
    if (const auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(constant))
        return abbreviated->GetAbbreviation();
    return constant ? constant->GetName() : std::string();
}
