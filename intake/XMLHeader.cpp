// The header record set of a delivered map: its bindings, its checks and the
// texts the receiver object carries.
#include "intake/XMLConsumer.h"

#include <cmath>
#include <cstring>

#include "core/NavigationGeometry.h"
#include "core/TextFunctions.h"

namespace {

// Positions are compared in radians: a half turn is kPi, so kPi / 2 bounds latitudes and kPi
// bounds longitudes in ValidatePosition.
const double kPi = 3.14159265358979323846;
// 80 degrees.
const double kMaxLatitude = 1.3962634015954636;

// Map kinds as they arrive in the source type column of the first header record; ReadMapRecord
// accepts only these three values and keeps the kind in m_MapKind for the checks on later records.
enum MapKind
{
    KindVmap = 17,
    KindOverlay = 18,
    KindAnnotation = 19,
};

// Allowed source types of the source and datum records, by map.
bool IsSourceType(int mode, int mapKind, int type)
{
    // Raster maps accept the same types whatever their kind; for vector maps only KindVmap has its
    // own range, and the other kinds allow a single value.
    if (mode == XMLConsumer::ModeRaster)
        return type == 1 || type == 2 || type == 7;
    if (mapKind == KindVmap)
        return type >= 3 && type <= 6;
    return type == 8;
}

// Mirrors IsSourceType for datum records with each set shifted: raster 9, 10 or 15, KindVmap 11 to
// 14, otherwise 16.
bool IsDatumType(int mode, int mapKind, int type)
{
    if (mode == XMLConsumer::ModeRaster)
        return type == 9 || type == 10 || type == 15;
    if (mapKind == KindVmap)
        return type >= 11 && type <= 14;
    return type == 16;
}

// Turns a KindVmap datum type into a level counted from 1: type 13 gives 3, while any type outside
// 11 to 14, such as 16, gives 0.
int ProductLevel(int sourceType)
{
    return sourceType >= 11 && sourceType <= 14 ? sourceType - 10 : 0;
}

} // namespace

XMLHeaderBinding::XMLHeaderBinding()
{
    // Clears every byte from m_Version through the last of the 21 status words, so each bound
    // field and status starts at zero before any row is filled.
    std::memset(&m_Version, 0, reinterpret_cast<char*>(m_Status + 21) - reinterpret_cast<char*>(&m_Version));
    // The table lists columns by ordinal, with each value and status given as an offset into this
    // object; it ends with a zeroed entry whose ordinal 0 stops the loops of
    // XmlRecordset::BindToRecordset and FillBinding.
    const AdoBindingEntry entries[] = {
        FixedEntry(1, adBigInt, &m_Version, 8, &m_Status[0]),
        FixedEntry(2, adInteger, &m_ObjectNumber, 4, &m_Status[1]),
        FixedEntry(3, adInteger, &m_SourceType, 4, &m_Status[2]),
        FixedEntry(4, adInteger, &m_Scale, 4, &m_Status[3]),
        FixedEntry(5, adInteger, &m_Column5, 4, &m_Status[4]),
        TextEntry(6, m_Name, sizeof m_Name, &m_Status[5]),
        TextEntry(7, m_Product, sizeof m_Product, &m_Status[6]),
        TextEntry(8, m_SeriesId, sizeof m_SeriesId, &m_Status[7]),
        TextEntry(9, m_EditionDate, sizeof m_EditionDate, &m_Status[8]),
        TextEntry(10, m_HorizontalDatum, sizeof m_HorizontalDatum, &m_Status[9]),
        TextEntry(11, m_SecondDatum, sizeof m_SecondDatum, &m_Status[10]),
        TextEntry(12, m_VerticalDatum, sizeof m_VerticalDatum, &m_Status[11]),
        TextEntry(13, m_MagneticVariationDate, sizeof m_MagneticVariationDate, &m_Status[12]),
        DoubleEntry(14, &m_MagneticVariation, &m_Status[13]),
        DoubleEntry(15, &m_AnnualRate, &m_Status[14]),
        DoubleEntry(16, &m_South, &m_Status[15]),
        DoubleEntry(17, &m_West, &m_Status[16]),
        DoubleEntry(18, &m_North, &m_Status[17]),
        DoubleEntry(19, &m_East, &m_Status[18]),
        DoubleEntry(20, &m_Column20, &m_Status[19]),
        DoubleEntry(21, &m_Column21, &m_Status[20]),
        AdoBindingEntry{},
    };
    // m_Entries must hold exactly the 21 column entries plus the terminator, so adding a column
    // means growing m_Entries and m_Status together.
    static_assert(sizeof entries == sizeof m_Entries, "one entry per column and the end");
    std::memcpy(m_Entries, entries, sizeof entries);
}

const AdoBindingEntry* XMLHeaderBinding::GetADOBindingEntries()
{
    return m_Entries;
}

// Reads the first record as the map record and the rest in pairs, a source record followed by a
// datum record; a final source with no datum after it is accepted. Any failure leaves its code in
// info.Result.ErrorType, with the other fields of info holding whatever had been read.
HeaderInfo XMLConsumer::ReadHeaderRecordset(BSTR headerText)
{
    HeaderInfo info;
    XmlStream stream;
    XmlRecordset recordset;
    // A header that cannot be read refuses the map.
    if (!OpenRecordset(headerText, stream, recordset)) {
        info.Result.ErrorType = XMLErrorInvalidMap;
        return info;
    }
    XMLHeaderBinding record;
    // The binding must match the schema's columns and the set must hold at least one record, or
    // the map is refused.
    if (FAILED(recordset.BindToRecordset(&record)) || FAILED(recordset.MoveFirst()) || recordset.IsEOF()) {
        info.Result.ErrorType = XMLErrorInvalidMap;
        return info;
    }
    ReadMapRecord(record, info);
    if (info.Result.ErrorType == XMLErrorNone) {
        HRESULT hr = recordset.MoveNext();
        // The loop stops at the end of the records, on a failed move, or as soon as a record sets
        // an error; a Conflicting flag does not stop it.
        while (SUCCEEDED(hr) && !recordset.IsEOF() && info.Result.ErrorType == XMLErrorNone) {
            ReadSourceRecord(record, info);
            hr = recordset.MoveNext();
            if (SUCCEEDED(hr) && !recordset.IsEOF()) {
                ReadDatumRecord(record, info);
                hr = recordset.MoveNext();
            }
        }
        // A failed move is reported only when no record had already set a more specific error.
        if (FAILED(hr) && info.Result.ErrorType == XMLErrorNone)
            info.Result.ErrorType = XMLErrorInvalidMap;
    }
    return info;
}

// Checks run in order and the first failing one returns, except the map-too-large check, after
// which the method still records the scale.
void XMLConsumer::ReadMapRecord(const XMLHeaderBinding& record, HeaderInfo& info)
{
    XMLResult& result = info.Result;
    const uint64_t version = static_cast<uint64_t>(record.m_Version);
    // The top 16 bits of the version must be 1 and the next 16 must be 0, while the low 32 are
    // free: 0x0001000000000007 passes, but 0x0001000200000000 fails with XMLErrorVersion.
    if ((version >> 48) != 1 || ((version >> 32) & 0xFFFF) != 0) {
        result.ErrorType = XMLErrorVersion;
        return;
    }
    const int kind = record.m_SourceType;
    if (kind != KindVmap && kind != KindOverlay && kind != KindAnnotation) {
        result.ErrorType = XMLErrorInvalidMap;
        return;
    }
    // The object number must equal the consumer's m_MapsCounted, otherwise the map fails with
    // XMLErrorCount.
    if (record.m_ObjectNumber != m_MapsCounted) {
        result.ErrorType = XMLErrorCount;
        return;
    }
    // m_MapKind is stored only after the kind and count pass; later ReadSourceRecord and
    // ReadDatumRecord calls check their types against it.
    m_MapKind = kind;
    info.Name = MakeMapName(record.m_Name, kind);

    const double south = record.m_South, north = record.m_North;
    // Both limits must lie within 80 degrees and north may not be below south; the negated
    // comparisons make a NaN fail too.
    if (north < south || !(std::fabs(north) <= kMaxLatitude) || !(std::fabs(south) <= kMaxLatitude)) {
        result.ErrorType = XMLErrorLatitude;
        return;
    }
    // Only vector maps convert their corners to spherical coordinates; raster corners are kept as
    // received once the range check passes.
    const int convert = m_Mode == ModeVector;
    const std::pair<double, double> southWest = ValidatePosition(south, record.m_West, 1, convert, result);
    const std::pair<double, double> northEast = ValidatePosition(north, record.m_East, 1, convert, result);
    info.South = southWest.first;
    info.West = southWest.second;
    info.North = northEast.first;
    info.East = northEast.second;

    // The width of the longitudes as received (the conversion may move
    // them by a rounding).
    double east = record.m_East;
    // A west above east means the map crosses the 180 degree line, so a full turn is added: west
    // 3.0 and east -3.0 give a width of about 0.283 radians.
    if (record.m_West > east)
        east += 2 * kPi;
    // A width of a quarter turn or more is refused, yet the method goes on and still sets the
    // scale.
    if (east - record.m_West >= kPi / 2)
        result.ErrorType = XMLErrorMapTooLarge;
    if (m_Mode == ModeRaster)
        info.Scale = record.m_Scale;
}

// The first valid source record sets the series, date and magnetic values in info; each later one
// is only compared, and any difference sets Conflicting once without making an error.
void XMLConsumer::ReadSourceRecord(const XMLHeaderBinding& record, HeaderInfo& info)
{
    if (!IsSourceType(m_Mode, m_MapKind, record.m_SourceType)) {
        info.Result.ErrorType = XMLErrorInvalidMap;
        return;
    }
    const std::string date = FormatYyyymmddDate(record.m_EditionDate);
    const std::string variationDate = FormatYyyymmddDate(record.m_MagneticVariationDate);
    if (!info.SourceTaken) {
        info.SeriesId = record.m_SeriesId;
        info.Date = date;
        info.MagneticVariation = static_cast<float>(record.m_MagneticVariation);
        info.AnnualRate = static_cast<float>(record.m_AnnualRate);
        info.MagneticVariationDate = variationDate;
        info.SourceTaken = 1;
        return;
    }
    if (info.Result.Conflicting)
        return;
    // The magnetic values are kept as float, so the received doubles are matched within 1e-6
    // rather than exactly; the texts must be equal.
    if (info.SeriesId != record.m_SeriesId || info.Date != date ||
        !(std::fabs(info.MagneticVariation - record.m_MagneticVariation) <= 1e-6) ||
        !(std::fabs(info.AnnualRate - record.m_AnnualRate) <= 1e-6) || info.MagneticVariationDate != variationDate)
        info.Result.Conflicting = 1;
}

void XMLConsumer::ReadDatumRecord(const XMLHeaderBinding& record, HeaderInfo& info)
{
    // Every datum record must carry these three exact datum texts and a type allowed for the map,
    // or the whole map is refused.
    if (!IsDatumType(m_Mode, m_MapKind, record.m_SourceType) || std::strcmp(record.m_VerticalDatum, "MSL") != 0 ||
        std::strcmp(record.m_HorizontalDatum, "WGE") != 0 || std::strcmp(record.m_SecondDatum, "WGE") != 0) {
        info.Result.ErrorType = XMLErrorInvalidMap;
        return;
    }
    // Only the first datum record sets the datum fields, and the horizontal datum is stored as the
    // fixed text WGD whatever was received.
    if (!info.DatumTaken) {
        info.HorizontalDatum = "WGD";
        info.VerticalDatum = record.m_VerticalDatum;
        info.DatumTaken = 1;
    }
    // Vector maps add one product per datum record, in record order, with its level from
    // ProductLevel.
    if (m_Mode == ModeVector)
        info.Products.push_back(ProductEntry{record.m_Product, ProductLevel(record.m_SourceType)});
}

// An out-of-range pair sets XMLErrorInvalidMap and comes back unchanged; a pair in range is
// returned as is or, when convert is set, converted at zero height.
std::pair<double, double> XMLConsumer::ValidatePosition(double lat, double lon, int ellipsoid, int convert,
                                                        XMLResult& result)
{
    // Written so that a NaN is out of range too.
    if (!(std::fabs(lat) <= kPi / 2) || !(std::fabs(lon) <= kPi)) {
        result.ErrorType = XMLErrorInvalidMap;
        return {lat, lon};
    }
    if (!convert)
        return {lat, lon};
    const double llh[3] = {lat, lon, 0};
    double out[3] = {lat, lon, 0};
    GeodeticToSpherical(llh, ellipsoid, nullptr, out);
    return {out[0], out[1]};
}

// Keeps only printable ASCII and the three listed upper bytes, dropping tabs, line ends and every
// other control or high byte: "A\tB" becomes "AB".
std::string XMLConsumer::CleanText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte <= 0x7E) || byte == 0xB0 || byte == 0xB1 || byte == 0xB5)
            out += c;
    }
    return out;
}

std::string XMLConsumer::MakeMapName(const std::string& text, int kind)
{
    std::string name = CleanText(text);
    // Overlay and annotation names are cut to 14 characters and given a two-character suffix, so
    // they never exceed 16; KindVmap names keep their full cleaned length.
    if (kind == KindOverlay || kind == KindAnnotation) {
        name.resize(std::min<std::size_t>(name.size(), 14));
        name += kind == KindOverlay ? "-O" : "-A";
    }
    return name;
}
