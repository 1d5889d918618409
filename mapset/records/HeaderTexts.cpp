/*
 * Keeps the header texts of a record as strings, tracks in one flags word which of them are
 * non-empty, and copies them into a packed record through the shared field writers.
 */
#include "mapset/records/HeaderTexts.h"

void HeaderTexts::Set(std::string& field, uint16_t flag, const std::string& text)
{
    field = text.substr(0, 16);
    // The bit follows the stored text, so a text that ends up empty clears it and any other text
    // sets it.
    m_Flags = static_cast<uint16_t>(field.empty() ? m_Flags & ~flag : m_Flags | flag);
}

void HeaderTexts::SetSeriesId(const std::string& text)
{
    Set(m_SeriesId, FlagSeriesId, text);
}

void HeaderTexts::SetDate(const std::string& text)
{
    Set(m_Date, FlagDate, text);
}

void HeaderTexts::SetHorizontalDatum(const std::string& text)
{
    Set(m_HorizontalDatum, FlagHorizontalDatum, text);
}

void HeaderTexts::SetVerticalDatum(const std::string& text)
{
    Set(m_VerticalDatum, FlagVerticalDatum, text);
}

void HeaderTexts::SetMagneticVariation(float variation, float annualRate, const std::string& date)
{
    // Both bits depend on the date alone, so an empty date also zeroes the angle and the annual
    // rate.
    Set(m_MagneticVariationDate, FlagMagneticVariation | FlagAnnualRate, date);
    m_MagneticVariation = m_MagneticVariationDate.empty() ? 0.0f : variation;
    m_AnnualRate = m_MagneticVariationDate.empty() ? 0.0f : annualRate;
}

void HeaderTexts::Write(MapHeaderTexts& out) const
{
    PutTextField(out.SeriesId, m_SeriesId, 17);
    PutTextField(out.Date, m_Date, 17);
    PutTextField(out.HorizontalDatum, m_HorizontalDatum, 17);
    PutTextField(out.VerticalDatum, m_VerticalDatum, 17);
    PutReal32(out.MagneticVariation, m_MagneticVariation);
    PutTextField(out.MagneticVariationDate, m_MagneticVariationDate, 17);
    PutReal32(out.AnnualRate, m_AnnualRate);
}
