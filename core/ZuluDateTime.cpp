/*
 * Keeps a UTC date and time as six integer parts, each guarded by its own range check. The Check
 * methods build their responses through one shared helper, the setters store a value only when its
 * check passes, and Validate merges all six checks so each failing part adds its text. Years go
 * through ExpandYear before checking and storing.
 */
#include "core/ZuluDateTime.h"

#include "core/ResourceString.h"
#include "resources/resource.h"

#include <ctime>

namespace
{
constexpr int StartYear = 2007;

// Compared unsigned, so negative parts are out of range too.
ValidationResponse CheckPart(int value, unsigned lowest, unsigned highest, unsigned message)
{
    ValidationResponse response(1, "");
    // The cast turns a negative value into a very large one, far above any upper bound, so one
    // comparison rejects it.
    const unsigned candidate = static_cast<unsigned>(value);
    if (candidate < lowest || candidate > highest)
    {
        response.SetError(LoadResourceStringA(message));
        // SetError marks the response invalid only for a non-empty text, so SetValid(0) keeps a
        // failed check invalid even when the loaded string is empty.
        response.SetValid(0);
    }
    return response;
}
} // namespace

ZuluDateTime::ZuluDateTime()
    : m_Day(1), m_Hour(0), m_Minute(0), m_Month(1), m_Second(0), m_Year(StartYear)
{
}

ZuluDateTime::ZuluDateTime(int year, int month, int day, int hour, int minute, int second)
    : ZuluDateTime()
{
    // Each setter refuses its part on its own, so one bad part leaves only that field at its
    // default; for example (2010, 13, 5, 0, 0, 0) gives 2010-01-05.
    SetDay(day);
    SetHour(hour);
    SetMinute(minute);
    SetMonth(month);
    SetSecond(second);
    SetYear(year);
}

int ZuluDateTime::operator==(const ZuluDateTime& other) const
{
    return m_Day == other.m_Day && m_Hour == other.m_Hour && m_Minute == other.m_Minute &&
           m_Month == other.m_Month && m_Second == other.m_Second && m_Year == other.m_Year;
}

int ZuluDateTime::operator!=(const ZuluDateTime& other) const
{
    return !(*this == other);
}

ValidationResponse ZuluDateTime::CheckDay(int day) const
{
    return CheckPart(day, 1, 31, IDS_DAY_OUT_OF_RANGE);
}

ValidationResponse ZuluDateTime::CheckHour(int hour) const
{
    return CheckPart(hour, 0, 23, IDS_HOUR_OUT_OF_RANGE);
}

ValidationResponse ZuluDateTime::CheckMinute(int minute) const
{
    return CheckPart(minute, 0, 59, IDS_MINUTE_OUT_OF_RANGE);
}

ValidationResponse ZuluDateTime::CheckMonth(int month) const
{
    return CheckPart(month, 1, 12, IDS_MONTH_OUT_OF_RANGE);
}

ValidationResponse ZuluDateTime::CheckSecond(int second) const
{
    return CheckPart(second, 0, 59, IDS_SECOND_OUT_OF_RANGE);
}

ValidationResponse ZuluDateTime::CheckYear(int year) const
{
    // The year is expanded before the range test, so 5 checks as 2005 and 99 as 1999, while 150
    // stays 150 and fails.
    return CheckPart(static_cast<int>(ExpandYear(static_cast<unsigned>(year))), 1980, 2079,
                     IDS_YEAR_OUT_OF_RANGE);
}

namespace
{
template <typename Check>
int SetPart(int& field, int value, Check check)
{
    // The field changes only when its check passes; the check's text is dropped and only 0 or 1
    // comes back.
    if (!check(value).IsValid())
        return 0;
    field = value;
    return 1;
}
} // namespace

int ZuluDateTime::SetDay(int day)
{
    return SetPart(m_Day, day, [this](int v) { return CheckDay(v); });
}

int ZuluDateTime::SetHour(int hour)
{
    return SetPart(m_Hour, hour, [this](int v) { return CheckHour(v); });
}

int ZuluDateTime::SetMinute(int minute)
{
    return SetPart(m_Minute, minute, [this](int v) { return CheckMinute(v); });
}

int ZuluDateTime::SetMonth(int month)
{
    return SetPart(m_Month, month, [this](int v) { return CheckMonth(v); });
}

int ZuluDateTime::SetSecond(int second)
{
    return SetPart(m_Second, second, [this](int v) { return CheckSecond(v); });
}

int ZuluDateTime::SetYear(int year)
{
    // Expanded here so a four-digit value is stored: SetYear(79) stores 2079 and SetYear(80)
    // stores 1980.
    const int expanded = static_cast<int>(ExpandYear(static_cast<unsigned>(year)));
    return SetPart(m_Year, expanded, [this](int v) { return CheckYear(v); });
}

unsigned ZuluDateTime::ExpandYear(unsigned year)
{
    if (year <= 79)
        return year + 2000;
    if (year <= 99)
        return year + 1900;
    return year;
}

int ZuluDateTime::SetToCurrentTime()
{
    const __time64_t now = _time64(nullptr);
    if (now == static_cast<__time64_t>(-1))
        return 0;
    struct tm fields = {};
    if (_gmtime64_s(&fields, &now) != 0)
        return 0;
    // Results are ORed, so 1 means at least one part changed; a refused part, such as a year past
    // 2079, keeps its earlier value while the others update.
    int accepted = 0;
    accepted |= SetYear(fields.tm_year + 1900);
    accepted |= SetMonth(fields.tm_mon + 1);
    accepted |= SetDay(fields.tm_mday);
    accepted |= SetHour(fields.tm_hour);
    accepted |= SetMinute(fields.tm_min);
    accepted |= SetSecond(fields.tm_sec);
    return accepted;
}

ValidationResponse ZuluDateTime::Validate() const
{
    ValidationResponse response(1, "");
    response.Merge(CheckDay(m_Day));
    response.Merge(CheckHour(m_Hour));
    response.Merge(CheckMinute(m_Minute));
    response.Merge(CheckMonth(m_Month));
    response.Merge(CheckSecond(m_Second));
    response.Merge(CheckYear(m_Year));
    return response;
}
