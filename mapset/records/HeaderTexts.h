// The header texts that raster and vector records share (series id, date,
// horizontal and vertical datum, magnetic variation with its date and annual
// rate) and the flag bits that say which are present.
#pragma once

#include <cstdint>
#include <string>

#include "mapset/records/ObjectRecords.h"

class HeaderTexts
{
public:
    // At most 16 characters are kept; an empty text clears its flag bit.
    void SetSeriesId(const std::string& text);
    void SetDate(const std::string& text);
    void SetHorizontalDatum(const std::string& text);
    void SetVerticalDatum(const std::string& text);
    // A non-empty date keeps the variation, the annual rate (radians per
    // year) and the date, and sets both flag bits; an empty one clears all.
    void SetMagneticVariation(float variation, float annualRate, const std::string& date);

    const std::string& GetSeriesId() const { return m_SeriesId; }
    const std::string& GetDate() const { return m_Date; }
    const std::string& GetHorizontalDatum() const { return m_HorizontalDatum; }
    const std::string& GetVerticalDatum() const { return m_VerticalDatum; }
    float GetMagneticVariation() const { return m_MagneticVariation; }
    const std::string& GetMagneticVariationDate() const { return m_MagneticVariationDate; }
    float GetAnnualRate() const { return m_AnnualRate; }
    uint16_t GetFlags() const { return m_Flags; }

    // Into a zeroed record: texts with their terminating zero, reals as
    // receiver 32-bit reals.
    void Write(MapHeaderTexts& out) const;

private:
    void Set(std::string& field, uint16_t flag, const std::string& text);

    uint16_t m_Flags = 0;
    std::string m_SeriesId;
    std::string m_Date;
    std::string m_HorizontalDatum;
    std::string m_VerticalDatum;
    float m_MagneticVariation = 0;
    std::string m_MagneticVariationDate;
    float m_AnnualRate = 0;
};
