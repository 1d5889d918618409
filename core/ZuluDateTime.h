// A UTC calendar date and time of day, years 1980 to 2079. Each part is
// checked only against its own range (31 February passes).
#pragma once

#include "core/Valid.h"

class ZuluDateTime : public Valid
{
public:
    // 2007-01-01 00:00:00.
    ZuluDateTime();
    // Refused parts keep the values of 2007-01-01 00:00:00; two-digit years expand.
    ZuluDateTime(int year, int month, int day, int hour, int minute, int second);
    ZuluDateTime(const ZuluDateTime&) = default;
    ZuluDateTime& operator=(const ZuluDateTime&) = default;
    ~ZuluDateTime() override = default;

    int operator==(const ZuluDateTime& other) const;
    int operator!=(const ZuluDateTime& other) const;

    int GetDay() const { return m_Day; }
    int GetHour() const { return m_Hour; }
    int GetMinute() const { return m_Minute; }
    int GetMonth() const { return m_Month; }
    int GetSecond() const { return m_Second; }
    int GetYear() const { return m_Year; }

    ValidationResponse CheckDay(int day) const;
    ValidationResponse CheckHour(int hour) const;
    ValidationResponse CheckMinute(int minute) const;
    ValidationResponse CheckMonth(int month) const;
    ValidationResponse CheckSecond(int second) const;
    ValidationResponse CheckYear(int year) const;

    int SetDay(int day);
    int SetHour(int hour);
    int SetMinute(int minute);
    int SetMonth(int month);
    int SetSecond(int second);
    // Expands a two-digit year first.
    int SetYear(int year);

    // 0-79 -> 2000-2079, 80-99 -> 1980-1999, others unchanged.
    static unsigned ExpandYear(unsigned year);

    // Takes the system clock's UTC time; 1 when any part was accepted.
    int SetToCurrentTime();

    // Merges the checks of day, hour, minute, month, second and year.
    ValidationResponse Validate() const override;

private:
    int m_Day;
    int m_Hour;
    int m_Minute;
    int m_Month;
    int m_Second;
    int m_Year;
};
