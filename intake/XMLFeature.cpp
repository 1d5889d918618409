// Conversion of the feature records of a delivered vector map.
#include "intake/XMLConsumer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/QuendelError.h"
#include "intake/ByteArray.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_PolygonV1.h"
#include "mapset/detail/Product.h"
#include "mapset/records/UIDVector.h"

namespace {

// The longest label: BuildLabel cuts to it and sizes the nm3 part against it.
const std::size_t kLabelLength = 35;

// These are the values of the feature record's kind column. GetSymbolClass refuses any other
// value, so BuildFeature's default case gets only areas.
enum FeatureKind
{
    KindPoint = 1,
    KindPointSet = 2,
    KindLine = 3,
    KindArea = 4,
};

const uint8_t kFlagContinues = 0x01;  // bit 0: the line goes on after this point
const uint8_t kFlagPartEnds = 0x80;   // bit 7: a new part starts after this point

// Tokens: delimiters are skipped, the token runs to the next delimiter, and
// the position moves past that delimiter.
class Tokenizer
{
public:
    // Holds a reference, so the text must outlive the tokenizer; ParseEquations keeps its
    // upper-cased copy in a local for that reason.
    explicit Tokenizer(const std::string& text) : m_Text(text), m_Position(0) {}

    std::string Next(const char* delimiters)
    {
        // Traced on "A=1 B=2": Next("=") gives "A" and moves to 2, Next(" ") gives "1" and moves
        // to 4, Next("=") gives "B", Next(" ") gives "2" and ends at the size, and any further
        // call gives an empty string.
        std::size_t start = m_Text.find_first_not_of(delimiters, m_Position);
        if (start == std::string::npos) {
            m_Position = m_Text.size();
            return std::string();
        }
        std::size_t end = m_Text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            m_Position = m_Text.size();
            return m_Text.substr(start);
        }
        m_Position = end + 1;
        return m_Text.substr(start, end - start);
    }

private:
    const std::string& m_Text;
    std::size_t m_Position;
};

std::string Upper(std::string text)
{
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    return _stricmp(a.c_str(), b) == 0;
}

std::string TrimBlanks(const std::string& text)
{
    // Only spaces are trimmed, not tabs; an all-space text gives an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Copies the start of a one-dimensional byte array; false when the variant
// is no such array or holds fewer than 'bytes' bytes.
bool CopyArray(const VARIANT& value, void* destination, std::size_t bytes)
{
    // A zero-byte copy succeeds without looking at the variant, so an empty point list needs no
    // arrays.
    if (bytes == 0)
        return true;
    const ByteArray array(value);
    // Fails when the array holds fewer bytes than asked; any extra bytes are ignored.
    if (array.Count < bytes)
        return false;
    std::memcpy(destination, array.Data, bytes);
    return true;
}

} // namespace

XMLFeatureBinding::XMLFeatureBinding()
{
    // Zeroes every bound field from m_Code through m_MaxLongitude in one pass. This relies on
    // those members being declared in that order, with the vectors after them left alone.
    std::memset(m_Code, 0, reinterpret_cast<char*>(&m_MaxLongitude + 1) - m_Code);
    std::memset(m_Status, 0, sizeof m_Status);
    // Columns 1 to 18, each with its own status slot; the empty entry ends the list.
    const AdoBindingEntry entries[] = {
        TextEntry(1, m_Code, sizeof m_Code, &m_Status[0]),
        TextEntry(2, m_Product, sizeof m_Product, &m_Status[1]),
        TextEntry(3, m_Attributes, sizeof m_Attributes, &m_Status[2]),
        TextEntry(4, m_Names, sizeof m_Names, &m_Status[3]),
        TextEntry(5, m_Text, sizeof m_Text, &m_Status[4]),
        TextEntry(6, m_Column6, sizeof m_Column6, &m_Status[5]),
        FixedEntry(7, adUnsignedInt, &m_Column7, 4, &m_Status[6]),
        FixedEntry(8, adInteger, &m_Kind, 4, &m_Status[7]),
        FixedEntry(9, adInteger, &m_PointCount, 4, &m_Status[8]),
        FixedEntry(10, adInteger, &m_Column10, 4, &m_Status[9]),
        FixedEntry(11, adInteger, &m_Column11, 4, &m_Status[10]),
        FixedEntry(12, adInteger, &m_Column12, 4, &m_Status[11]),
        DoubleEntry(13, &m_Latitude, &m_Status[12]),
        DoubleEntry(14, &m_Longitude, &m_Status[13]),
        DoubleEntry(15, &m_MinLatitude, &m_Status[14]),
        DoubleEntry(16, &m_MinLongitude, &m_Status[15]),
        DoubleEntry(17, &m_MaxLatitude, &m_Status[16]),
        DoubleEntry(18, &m_MaxLongitude, &m_Status[17]),
        AdoBindingEntry{},
    };
    static_assert(sizeof entries == sizeof m_Entries, "one entry per column and the end");
    std::memcpy(m_Entries, entries, sizeof entries);
}

const AdoBindingEntry* XMLFeatureBinding::GetADOBindingEntries()
{
    return m_Entries;
}

bool XMLConsumer::ReadFeatureArrays(XmlRecordset& recordset, XMLFeatureBinding& record)
{
    // A negative point count refuses the map.
    if (record.m_PointCount < 0)
        return false;
    const std::size_t n = static_cast<std::size_t>(record.m_PointCount);
    CComVariant latitudes, longitudes, flags;
    if (FAILED(recordset.GetFieldValue(18, &latitudes)) || FAILED(recordset.GetFieldValue(19, &longitudes)) ||
        FAILED(recordset.GetFieldValue(20, &flags)))
        return false;
    // The count is checked against what arrived before anything grows.
    if (n != 0 && (latitudes.vt != (VT_ARRAY | VT_UI1) || longitudes.vt != (VT_ARRAY | VT_UI1) ||
                   flags.vt != (VT_ARRAY | VT_UI1)))
        return false;
    // The arrays only grow and are reused across records. After records of 10 and then 4 points
    // they still hold 10, and only the first 4 are rewritten.
    if (record.m_Latitudes.size() < n) {
        record.m_Latitudes.resize(n);
        record.m_Longitudes.resize(n);
        record.m_Flags.resize(n);
    }
    // Only the first n entries are cleared; older entries past n stay, and BuildFeature reads no
    // further than the point count.
    std::fill_n(record.m_Latitudes.begin(), n, 0.0);
    std::fill_n(record.m_Longitudes.begin(), n, 0.0);
    std::fill_n(record.m_Flags.begin(), n, uint8_t(0));
    // Each array must hold at least n elements of its type. For n = 3 that is 24 bytes for each
    // coordinate array and 3 bytes of flags.
    return CopyArray(latitudes, record.m_Latitudes.data(), n * sizeof(double)) &&
           CopyArray(longitudes, record.m_Longitudes.data(), n * sizeof(double)) &&
           CopyArray(flags, record.m_Flags.data(), n);
}

void XMLConsumer::ConvertFeature(XMLFeatureBinding& record, const std::vector<ProductEntry>& products,
                                 UIDVector* vector, XMLResult& result)
{
    // The product is matched by exact, case-sensitive name; a feature of an unlisted product
    // refuses the whole map and stops the feature loop.
    const auto product = std::find_if(products.begin(), products.end(),
                                      [&](const ProductEntry& entry) { return entry.Name == record.m_Product; });
    if (product == products.end()) {
        result.ErrorType = XMLErrorInvalidMap;
        return;
    }
    std::vector<Equation> equations = ParseEquations(record.m_Attributes);
    const int symbolClass = GetSymbolClass(record.m_Kind);
    if (symbolClass == GeometryNotSet) {
        result.ErrorType = XMLErrorInvalidMap;
        return;
    }
    UID_Symbol symbol(m_Settings);
    SymbolRecord assigned;
    // The symbol is chosen by the product's level; a dropped feature is skipped without an error,
    // and the map goes on.
    const int answer = symbol.AssignSymbol(product->Level, record.m_Code, symbolClass, &equations, &assigned);
    if (answer == AssignDropped)
        return;
    // A matched symbol leaves the text column out of the label.
    const std::string label = BuildLabel(answer == AssignMatched, record.m_Names, record.m_Text);
    const uint16_t symbolIndex = vector->AddSymbol(assigned, assigned.SymbolClass);
    // A line symbol makes the feature a line whatever its kind; for example, an area record given
    // a line symbol is built as a polyline.
    const int geometry = assigned.SymbolClass == GeometryLine ? KindLine : record.m_Kind;

    // A null feature adds nothing. A failed Initialize leaves the result unchanged, and a memory
    // failure is only reported by message.
    std::unique_ptr<UID_FeatureV1> feature = BuildFeature(record, geometry, label, symbolIndex, result);
    if (feature)
        vector->AddFeature(feature.get());
}

std::unique_ptr<UID_FeatureV1> XMLConsumer::BuildFeature(const XMLFeatureBinding& record, int geometry,
                                                         const std::string& label, uint16_t symbolIndex,
                                                         XMLResult& result)
{
    // The point count is bounded by all three arrays, so indexing stays in range; a negative count
    // gives n = 0.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(record.m_PointCount, 0)),
                                    record.m_Latitudes.size(), record.m_Longitudes.size(), record.m_Flags.size()});
    // A point out of range sets error type 4 but is still added as given; the feature loop stops
    // after this record.
    const auto point = [&](std::size_t i) {
        const std::pair<double, double> p =
            ValidatePosition(record.m_Latitudes[i], record.m_Longitudes[i], 1, 1, result);
        return UID_PackedPointV1(p.first, p.second, 3, -1);
    };
    // A generic lambda, used by the point set, line and area types. Passes maximum latitude,
    // minimum latitude, maximum longitude, minimum longitude.
    const auto clipExtent = [&](auto& feature) {
        const std::pair<double, double> low = ValidatePosition(record.m_MinLatitude, record.m_MinLongitude, 1, 1, result);
        const std::pair<double, double> high = ValidatePosition(record.m_MaxLatitude, record.m_MaxLongitude, 1, 1, result);
        feature.SetClipExtent(high.first, low.first, high.second, low.second);
    };

    std::unique_ptr<UID_FeatureV1> feature;
    try {
        switch (geometry) {
        case KindPoint: {
            // A single point uses the record's own position columns rather than the arrays, and it
            // gets no clip extent.
            std::unique_ptr<UID_PointV1> single(new UID_PointV1(label));
            single->SetSymbolIndex(symbolIndex);
            const std::pair<double, double> p = ValidatePosition(record.m_Latitude, record.m_Longitude, 1, 1, result);
            single->SetPosition(p.first, p.second);
            feature = std::move(single);
            break;
        }
        case KindPointSet: {
            // A point set adds every array point and ignores the flags.
            std::unique_ptr<UID_PointsV1> points(new UID_PointsV1);
            clipExtent(*points);
            points->SetLabel(label);
            points->SetSymbolIndex(symbolIndex);
            for (std::size_t i = 0; i < n; ++i)
                points->AddPoint(point(i));
            feature = std::move(points);
            break;
        }
        case KindLine: {
            std::unique_ptr<UID_PolyLineV1> line(new UID_PolyLineV1);
            if (!line->Initialize(label))
                return nullptr;
            clipExtent(*line);
            line->SetSymbolIndex(symbolIndex);
            // pending means the next point kept opens a new part. A point is kept when it has the
            // continue bit or a part is open, and a kept point without that bit closes the part.
            // For flags 1,1,0,0,1,0 the parts are points 0 to 2 and 4 to 5, and point 3 is
            // dropped.
            bool pending = true;
            for (std::size_t i = 0; i < n; ++i) {
                const uint8_t flag = record.m_Flags[i];
                if ((flag & kFlagContinues) || !pending) {
                    if (pending) {
                        line->StartPart();
                        pending = false;
                    }
                    line->AddPoint(point(i));
                    if (!(flag & kFlagContinues))
                        pending = true;
                }
                // The part-end bit forces a new part even after a continuing point; on the last
                // point it is ignored.
                if ((flag & kFlagPartEnds) && i + 1 != n)
                    pending = true;
            }
            feature = std::move(line);
            break;
        }
        default: {
            std::unique_ptr<UID_PolygonV1> area(new UID_PolygonV1);
            if (!area->Initialize(label))
                return nullptr;
            clipExtent(*area);
            area->SetSymbolIndex(symbolIndex);
            // An area always opens its first part and keeps every point; the flags only split
            // parts. For flags 0,0,0x80,0,0 the parts are points 0 to 2 and 3 to 4. The last
            // point's part-end bit opens no empty part.
            area->StartPart();
            for (std::size_t i = 0; i < n; ++i) {
                area->AddPoint(point(i));
                if ((record.m_Flags[i] & kFlagPartEnds) && i + 1 != n)
                    area->StartPart();
            }
            feature = std::move(area);
            break;
        }
        }
    } catch (const std::bad_alloc&) {
        // This record is dropped; the map goes on.
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        // The memory failure is shown, but the result is left as it was.
        return nullptr;
    }
    return feature;
}


// The whole text is upper-cased first, then read as code=value pairs separated by single spaces.
// Each value goes through atoi, so a non-numeric value becomes 0. For example, "fcode=12 hgt=3"
// gives FCODE 12 and HGT 3; parsing stops at the first code without a value.
std::vector<Equation> XMLConsumer::ParseEquations(const std::string& text)
{
    std::vector<Equation> equations;
    const std::string upper = Upper(text);
    Tokenizer tokens(upper);
    std::string code = tokens.Next("=");
    std::string value = code.empty() ? std::string() : tokens.Next(" ");
    while (!code.empty() && !value.empty()) {
        equations.push_back(Equation{code, std::atoi(value.c_str())});
        code = tokens.Next("=");
        value = code.empty() ? std::string() : tokens.Next(" ");
    }
    return equations;
}

int XMLConsumer::GetSymbolClass(int kind)
{
    // Points and point sets share the point symbols.
    switch (kind) {
    case KindPoint:
    case KindPointSet:
        return GeometryPoint;
    case KindLine:
        return GeometryLine;
    case KindArea:
        return GeometryArea;
    default:
        return GeometryNotSet;
    }
}

void XMLConsumer::AppendLabelPart(std::string& label, const std::string& part, int limit)
{
    // The separator comes before every part after the first. A limit of 0 takes the whole part, a
    // positive limit keeps that many leading characters, and a negative one appends only the
    // separator.
    if (!label.empty())
        label += ": ";
    if (limit < 0)
        return;
    label += limit == 0 ? part : part.substr(0, static_cast<std::size_t>(limit));
}

std::string XMLConsumer::BuildLabel(int matched, const std::string& names, const std::string& text)
{
    static const char* const kSlots[] = {"nam", "na2", "na3", "nm3", "nm4", "txt", "text"};
    enum { Nam, Na2, Na3, Nm3, Nm4, Txt, Text, SlotCount };
    std::string slots[SlotCount];

    Tokenizer tokens(names);
    // Names are read as key="value" pairs: the key ends at '=' or a space, and the value runs
    // between quotes. For example, nam="Oak Hill" gives the key nam and the value Oak Hill.
    std::string key = tokens.Next("= ");
    std::string value = key.empty() ? std::string() : tokens.Next("\"");
    while (!key.empty() && !value.empty()) {
        value = TrimBlanks(value);
        if (SameIgnoringCase(value, "UNK"))
            value = "UNKNOWN";
        // Keys match slots ignoring case, and a later duplicate key overwrites the earlier one; a
        // value that trims to nothing is not stored.
        if (!value.empty()) {
            for (int slot = 0; slot < SlotCount; ++slot)
                if (SameIgnoringCase(key, kSlots[slot]))
                    slots[slot] = value;
        }
        key = tokens.Next("= ");
        value = key.empty() ? std::string() : tokens.Next("\"");
    }

    // Without a symbol match, the label starts with the record's text.
    std::string label = matched ? std::string() : text;
    for (int slot : {Nam, Na2, Na3})
        if (!slots[slot].empty())
            AppendLabelPart(label, slots[slot], 0);
    if (!slots[Nm3].empty()) {
        const int length = static_cast<int>(label.size());
        // The room left for nm3 subtracts the separators before nm3 and nm4. For label "OAK HILL"
        // (8) and nm4 "RIVER" (5): room = 35 - 8 - 2 - 2 = 23, limit = max(11, 18) = 18.
        int room = static_cast<int>(kLabelLength) - length - 2;
        if (length > 0)
            room -= 2;
        const int limit = std::max(room / 2, room - static_cast<int>(slots[Nm4].size()));
        AppendLabelPart(label, slots[Nm3], limit);
    }
    for (int slot : {Nm4, Txt, Text})
        if (!slots[slot].empty())
            AppendLabelPart(label, slots[slot], 0);
    // The finished label is cut to 35 characters and upper-cased.
    if (label.size() > kLabelLength)
        label.resize(kLabelLength);
    return Upper(label);
}
