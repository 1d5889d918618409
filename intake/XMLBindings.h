// The record layouts of the delivered record sets, bound by column ordinal,
// and what the header record set yields for one map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "intake/XmlRecordset.h"
#include "mapset/detail/UID_Symbol.h"

// The result of every consumer operation.
struct XMLResult
{
    int ErrorType = 0;     // XMLErrorType
    int Conflicting = 0;   // the sources of the map disagree
};

enum XMLErrorType : int
{
    XMLErrorNone = 0,
    XMLErrorVersion = 1,        // message 8
    XMLErrorCount = 2,          // message 7
    XMLErrorSequence = 3,       // message 7
    XMLErrorInvalidMap = 4,     // message 9
    XMLErrorMapTooLarge = 6,    // message 19
    XMLErrorLatitude = 7,       // message 28
    XMLErrorCancelled = 8,      // no message
    XMLErrorReported = 9,       // refused, its message already shown
};

// A product the map's features may come from, and the rule set its level
// chooses (0: every rule set).
struct ProductEntry
{
    std::string Name;
    int Level = 0;
};

struct HeaderInfo
{
    XMLResult Result;
    std::string Name;
    double South = 0, West = 0, North = 0, East = 0;  // radians
    int Scale = 0;
    int SourceTaken = 0;
    std::string SeriesId;
    std::string Date;                // DD-MMM-YYYY
    float MagneticVariation = 0;
    float AnnualRate = 0;
    std::string MagneticVariationDate;
    int DatumTaken = 0;
    std::string HorizontalDatum;
    std::string VerticalDatum;
    std::vector<ProductEntry> Products;
};

// One record of the header record set.
class XMLHeaderBinding : public CADORecordBinding
{
public:
    XMLHeaderBinding();
    const AdoBindingEntry* GetADOBindingEntries() override;

    int64_t m_Version;           // bits 48-63 major, 32-47 minor
    int32_t m_ObjectNumber;
    int32_t m_SourceType;        // the map kind in the map record
    int32_t m_Scale;
    int32_t m_Column5;
    char m_Name[256];
    char m_Product[40];
    char m_SeriesId[12];
    char m_EditionDate[24];      // YYYYMMDD
    char m_HorizontalDatum[8];
    char m_SecondDatum[8];
    char m_VerticalDatum[8];
    char m_MagneticVariationDate[24];
    double m_MagneticVariation;
    double m_AnnualRate;
    double m_South;
    double m_West;
    double m_North;
    double m_East;
    double m_Column20;
    double m_Column21;
    uint32_t m_Status[21];

private:
    AdoBindingEntry m_Entries[22];
};

// One coded attribute of a feature: code in upper case and its value.
using Equation = FeatureAttribute;

// One record of the feature record set: columns 1 to 18 bound, the point
// arrays of columns 19 to 21 read into growing arrays.
class XMLFeatureBinding : public CADORecordBinding
{
public:
    XMLFeatureBinding();
    const AdoBindingEntry* GetADOBindingEntries() override;

    char m_Code[16];
    char m_Product[40];
    char m_Attributes[256];
    char m_Names[256];
    char m_Text[256];
    char m_Column6[256];
    uint32_t m_Column7;
    int32_t m_Kind;              // 1 point, 2 point set, 3 line, 4 area
    int32_t m_PointCount;
    int32_t m_Column10;
    int32_t m_Column11;
    int32_t m_Column12;
    double m_Latitude;
    double m_Longitude;
    double m_MinLatitude;
    double m_MinLongitude;
    double m_MaxLatitude;
    double m_MaxLongitude;
    std::vector<double> m_Latitudes;
    std::vector<double> m_Longitudes;
    std::vector<uint8_t> m_Flags;
    uint32_t m_Status[18];

private:
    AdoBindingEntry m_Entries[19];
};
