/*
 * Turns map headers, features and a bitmap into the data a map service delivers, as tests need
 * them: record-set XML as wide text, and a grey bitmap file. HeaderXml and FeatureXml each fix a
 * column list and fill one Row of cell texts per record, using Number and Hex. They hand both to
 * RecordsetXml, which writes the schema and then one z:row per Row. RecordsetXml escapes values
 * with Escape and converts the whole text with Widen. Cells are matched to columns by position, so
 * every Row must list its cells in column order.
 */
#include "IntakeXml.h"

#include "../mapset/records/RecordsTestSupport.h"

#include <cstdio>
#include <cstring>

namespace intaketest {

namespace {

// Replaces the five XML special characters with entities and copies every other byte unchanged.
// The apostrophe matters most, because RecordsetXml quotes attribute values with it. Example:
// O'Neil & <b> becomes O&apos;Neil &amp; &lt;b&gt;.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Converts through code page 1252 in two calls. The first, with no output buffer, returns the
// needed length, and the second fills the sized string. When the first call gives 0, for empty
// input or a failed conversion, the second call is skipped and the result is empty.
std::wstring Widen(const std::string& text)
{
    std::wstring out;
    const int chars = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    out.resize(static_cast<std::size_t>(chars));
    if (chars)
        MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &out[0], chars);
    return out;
}

} // namespace

// Writes the schema first, one AttributeType per column in column order, numbered from 1. A
// dt:maxLength is added only when MaxLength is nonzero. Column names are inserted unescaped; only
// cell texts go through Escape.
std::wstring RecordsetXml(const std::vector<Column>& columns, const std::vector<Row>& rows)
{
    std::string xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "     xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "     xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n<s:ElementType name='row' content='eltOnly'>\n";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        xml += "<s:AttributeType name='" + columns[i].Name + "' rs:number='" + std::to_string(i + 1) +
               "' rs:nullable='true'><s:datatype dt:type='" + columns[i].Type + "'";
        if (columns[i].MaxLength)
            xml += " dt:maxLength='" + std::to_string(columns[i].MaxLength) + "'";
        xml += "/></s:AttributeType>\n";
    }
    xml += "</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    for (const Row& row : rows) {
        xml += "<z:row";
        // Cells are paired with columns by index. Cells past the last column are dropped, and
        // missing trailing cells or cells built from a null pointer produce no attribute. Example:
        // columns name and scale with Row {"A&B", nullptr} give <z:row name='A&amp;B'/>.
        for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i)
            if (row[i].Present)
                xml += " " + columns[i].Name + "='" + Escape(row[i].Text) + "'";
        xml += "/>\n";
    }
    xml += "</rs:data>\n</xml>\n";
    return Widen(xml);
}

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Number(long long value)
{
    return std::to_string(value);
}

// Writes each byte as two lowercase hex digits, high nibble first, in memory order: bytes 0x3f
// 0xa0 give "3fa0", and zero bytes give an empty string.
std::string Hex(const void* data, std::size_t bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

Header VectorHeader()
{
    Header header;
    header.Sources.push_back(SourceRecord());
    header.Datums.push_back(DatumRecord());
    return header;
}

Header RasterHeader()
{
    Header header;
    header.Sources.push_back(SourceRecord());
    // The source type 1 and the datum type 9 are the only differences from VectorHeader.
    header.Sources.back().Type = 1;
    header.Datums.push_back(DatumRecord());
    header.Datums.back().Type = 9;
    return header;
}

// Writes the map record as the first row, then source and datum records interleaved by index
// (source i, then datum i) until both lists are used up. With one of each, as VectorHeader and
// RasterHeader give, that makes three rows. Each record fills only its own columns; the rest are
// "0", "" or, in the map row, left out.
std::wstring HeaderXml(const Header& header)
{
    const std::vector<Column> columns = {
        {"version", "i8", 0},     {"objectnumber", "int", 0}, {"sourcetype", "int", 0},  {"scale", "int", 0},
        {"reserved", "int", 0},   {"name", "string", 255},    {"product", "string", 39}, {"seriesid", "string", 11},
        {"edition", "string", 23}, {"hdatum", "string", 7},    {"datum2", "string", 7},   {"vdatum", "string", 7},
        {"magdate", "string", 23}, {"magvar", "r8", 0},        {"magrate", "r8", 0},      {"south", "r8", 0},
        {"west", "r8", 0},        {"north", "r8", 0},         {"east", "r8", 0},         {"spare1", "r8", 0},
        {"spare2", "r8", 0},
    };
    std::vector<Row> rows;
    const MapRecord& m = header.Map;
    // Each row lists 21 cells in column order. The int fields are cast to long long because a
    // plain int would match both Number overloads equally and not compile. The nine null cells
    // leave product through magrate out of the map row.
    rows.push_back({Number(m.Version), Number((long long)m.ObjectNumber), Number((long long)m.Kind),
                    Number((long long)m.Scale), "0", m.Name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, Number(m.South), Number(m.West), Number(m.North), Number(m.East), "0",
                    "0"});
    const std::size_t count = std::max(header.Sources.size(), header.Datums.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i < header.Sources.size()) {
            const SourceRecord& s = header.Sources[i];
            rows.push_back({"0", "0", Number((long long)s.Type), "0", "0", "", "", s.SeriesId, s.EditionDate, "", "",
                            "", s.MagneticVariationDate, Number(s.MagneticVariation), Number(s.AnnualRate), "0",
                            "0", "0", "0", "0", "0"});
        }
        if (i < header.Datums.size()) {
            const DatumRecord& d = header.Datums[i];
            rows.push_back({"0", "0", Number((long long)d.Type), "0", "0", "", d.Product, "", "", d.Horizontal,
                            d.Second, d.Vertical, "", "0", "0", "0", "0", "0", "0", "0", "0"});
        }
    }
    return RecordsetXml(columns, rows);
}

std::wstring FeatureXml(const std::vector<Feature>& features)
{
    const std::vector<Column> columns = {
        {"facc", "string", 15},   {"product", "string", 39}, {"attributes", "string", 255}, {"names", "string", 255},
        {"text", "string", 255},  {"other", "string", 255},  {"id", "ui4", 0},              {"kind", "int", 0},
        {"points", "int", 0},     {"c10", "int", 0},         {"c11", "int", 0},             {"c12", "int", 0},
        {"lat", "r8", 0},         {"lon", "r8", 0},          {"minlat", "r8", 0},           {"minlon", "r8", 0},
        {"maxlat", "r8", 0},      {"maxlon", "r8", 0},       {"lats", "bin.hex", 0},        {"lons", "bin.hex", 0},
        {"flags", "bin.hex", 0},
    };
    std::vector<Row> rows;
    for (const Feature& f : features) {
        std::vector<double> lats, lons;
        std::vector<uint8_t> flags;
        for (const Point& p : f.Points) {
            // Deg multiplies by pi/180, so point lists and bounds are written in radians although
            // Point and Feature hold degrees.
            lats.push_back(Deg(p.Lat));
            lons.push_back(Deg(p.Lon));
            flags.push_back(p.Flags);
        }
        // A PointCount of -1 writes the real number of points. Any non-negative value is written
        // as given, even when it differs from Points.size().
        const long long count = f.PointCount >= 0 ? f.PointCount : static_cast<long long>(f.Points.size());
        // The id column is always 7, other is present but empty, and c10 to c12 are "0". lats and
        // lons hold the raw bytes of the radian doubles, 8 per point, and flags one byte per
        // point, so n points give 16n, 16n and 2n hex digits.
        rows.push_back({f.Code, f.Product, f.Attributes, f.Names, f.Text, "", "7", Number((long long)f.Kind),
                        Number(count), "0", "0", "0", Number(Deg(f.Lat)), Number(Deg(f.Lon)), Number(Deg(f.MinLat)),
                        Number(Deg(f.MinLon)), Number(Deg(f.MaxLat)), Number(Deg(f.MaxLon)),
                        Hex(lats.data(), lats.size() * 8), Hex(lons.data(), lons.size() * 8),
                        Hex(flags.data(), flags.size())});
    }
    return RecordsetXml(columns, rows);
}

std::vector<uint8_t> BitmapFile(int width, int height)
{
    // The shade grows with x + y. For a 4 by 2 bitmap, pixel (3, 1) gets 4 * 255 / 6 = 170. Since
    // x + y never reaches width + height, grey stays below 255.
    return MakeBitmapFile(width, height, [=](int x, int y) {
        const uint32_t grey = static_cast<uint32_t>((x + y) * 255 / (width + height));
        return Rgb(grey, grey, grey);
    });
}

} // namespace intaketest
