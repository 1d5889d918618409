/*
 * Builds a vector record from symbols and features. SetBounds cuts the area into tiles of about
 * one degree. AddSymbol stores each symbol once per class (area, line, point), with its name,
 * icons loaded from the module's bitmap resources and five display values, and returns its index.
 * AddFeature copies a feature into every tile it meets, clips the copy to that tile and splits it
 * into pieces whose counts fit the record. m_Length, m_DataBox and the display range grow with
 * each tile, symbol and piece. Initialize must succeed first, or AddSymbol and AddFeature do
 * nothing; Serialize then writes the head, the point, line and area symbol sections, and the
 * tiles.
 */
#include "mapset/records/UIDVector.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/QuendelError.h"
#include "mapset/RecordWords.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_PolygonV1.h"
#include "mapset/UID_VectorTileV1.h"
#include "mapset/detail/UID_Symbol.h"
#include "mapset/records/ObjectRecords.h"

namespace {

// One degree in radians; SetBounds uses it as the tile side, and BuildTiles uses it to cap a tile
// side it derives.
constexpr double OneDegree = 0.0174532925199433;
// Start of the smallest display value: each symbol or feature lowers it through
// UpdateDisplayRange, so the first values[4] below a million replaces it.
constexpr float AlwaysVisible = 1000000.0f;
// Resolutions of the receiver's seven zoom levels.
const float LevelResolutions[7] = {16092, 4999, 1609, 499, 160, 36, 10};

// These values index m_Symbols, so only 0 to 2 are accepted by GetSymbolCount and AddSymbol.
enum SymbolClass
{
    AreaClass = 0,
    LineClass = 1,
    PointClass = 2,
};

// Largest pieces a feature head's 16-bit counts allow.
constexpr int MaxLineBoundaries = 32676;
constexpr int MaxPolygonTriangles = UID_PolygonV1::MaxTrianglesPerPiece;
constexpr int MaxMultiPoints = 32677;

// Point symbols: two 17 x 17 icons side by side in one bitmap.
const RECT PointIconClip = {1, 1, 17, 17};
// Clip edges are inclusive, so each icon is 17 pixels wide; the second starts 20 columns to the
// right of the first.
const RECT PointIcon2Clip = {21, 1, 37, 17};

// The fallback resource id that AddSymbol loads when a symbol's own bitmap fails.
int GenericSymbolOf(int symbolClass)
{
    return symbolClass == AreaClass ? GenericAreaSymbol
           : symbolClass == LineClass ? GenericLineSymbol
                                      : GenericPointSymbol;
}

// The symbol table a feature kind looks its symbol up in.
int ClassOfKind(int kind)
{
    // Label kinds share the table of their base kind; every other kind, points and multipoints,
    // uses the point table.
    if (kind == FeaturePolyLine || kind == FeaturePolyLineLabel)
        return LineClass;
    if (kind == FeaturePolygon || kind == FeaturePolygonLabel)
        return AreaClass;
    return PointClass;
}

}  // namespace

// m_Length starts at the head's words and grows as tiles, symbols and pieces are added; Serialize
// recomputes it from the parts.
UIDVector::UIDVector(HMODULE module)
    : m_Module(module), m_Magic(MapObjectMagic), m_KindCode(KindCode), m_Length(VectorHeadWords),
      m_SmallestDisplayValue(AlwaysVisible), m_LargestDisplayValue(0),
      m_Initialized(false), m_SymbolFailureReported(false)
{
    std::copy(std::begin(LevelResolutions), std::end(LevelResolutions), m_LevelResolutions);
}

UIDVector::~UIDVector() = default;

// Returns 1 on success. When reserving fails, the memory failure is reported, 0 is returned and
// the object stays uninitialized, so AddSymbol returns NoSymbol and AddFeature returns at once.
int UIDVector::Initialize(const std::string& name)
{
    SetName(name);
    try
    {
        m_Tiles.reserve(16);
        for (SymbolTable& table : m_Symbols)
            table.Entries.reserve(16);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return 0;
    }
    m_Initialized = true;
    return 1;
}

void UIDVector::SetName(const std::string& name)
{
    // Keeps the first 16 characters; Serialize writes the name into a field of 17.
    m_Name = name.substr(0, 16);
}

void UIDVector::SetSeriesId(const std::string& text)
{
    m_Texts.SetSeriesId(text);
}

void UIDVector::SetDate(const std::string& text)
{
    m_Texts.SetDate(text);
}

void UIDVector::SetHorizontalDatum(const std::string& text)
{
    m_Texts.SetHorizontalDatum(text);
}

void UIDVector::SetVerticalDatum(const std::string& text)
{
    m_Texts.SetVerticalDatum(text);
}

void UIDVector::SetMagneticVariation(float variation, float annualRate, const std::string& date)
{
    m_Texts.SetMagneticVariation(variation, annualRate, date);
}

// The parameter order is north, south, east, west. The extent is built from the two corners, and
// tiles are built with both sides one degree.
void UIDVector::SetBounds(double north, double south, double east, double west)
{
    m_Bounds = UID_PosExtent();
    m_Bounds.Add(north, east);
    m_Bounds.Add(south, west);
    BuildTiles(north, south, east, west, OneDegree, OneDegree);
}

// The box holds only the corners of points and pieces that were placed in a tile, not the bounds
// given to SetBounds.
int UIDVector::GetDataBox(double* north, double* south, double* east, double* west) const
{
    return m_DataBox.Get(north, south, east, west);
}

int UIDVector::GetSymbolCount(int symbolClass) const
{
    // A class outside 0 to 2 counts as empty rather than indexing past m_Symbols.
    if (symbolClass < AreaClass || symbolClass > PointClass)
        return 0;
    return static_cast<int>(m_Symbols[symbolClass].Entries.size());
}

void UIDVector::AddTile(std::unique_ptr<UID_VectorTileV1> tile)
{
    // The size is read before the tile is moved into the list, since 'tile' is empty afterwards.
    const uint32_t size = tile->GetSize();
    try
    {
        m_Tiles.push_back(std::move(tile));
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return;
    }
    // Only a tile that was actually stored is added to the length.
    m_Length += size;
}

namespace {

// Edges closer than this (radians, about 6 mm on the ground) are one edge:
// a last row or column narrower than it joins its neighbour.
constexpr double EdgeTolerance = 1e-9;

// Tiles of 'step' that cover 'span', the last one taking the rest; at least
// one. Every tile but the last is 'step' wide and the last is wider than the
// tolerance.
uint32_t TileCount(double span, double step)
{
    // For example, a span of 2.5 degrees with a one-degree step gives ceil(2.5 - tiny) = 3 tiles.
    // A span of exactly 2 degrees gives ceil(2 - 5.7e-8) = 2, so rounding never adds a sliver
    // tile.
    const double count = std::ceil((span - EdgeTolerance) / step);
    // The negated test also sends NaN, zero and negative counts to a single tile.
    if (!(count >= 1))
        return 1;
    // More than a turn of tiles of the smallest step the builder uses is
    // never asked for; the bound keeps a degenerate step finite.
    return count < 1e6 ? static_cast<uint32_t>(count) : 1000000u;
}

}  // namespace

void UIDVector::BuildTiles(double north, double south, double east, double west, double tileHeight,
                           double tileWidth)
{
    try
    {
        // All-zero bounds give one tile with an all-zero box; AddFeature builds this tile when
        // there are no tiles yet.
        if (north == 0 && south == 0 && east == 0 && west == 0)
        {
            auto tile = std::make_unique<UID_VectorTileV1>();
            if (tile->SetBox(0, 0, 0, 0))
                AddTile(std::move(tile));
            return;
        }
        // The bounds run eastward from west to east, across the antimeridian
        // when east lies west of west: any width up to a whole turn.
        double width = east - west;
        // For example, west 3.0 and east -3.0 give -6.0 + 2π ≈ 0.283 radians across the
        // antimeridian.
        if (width < 0)
            width += UID_PosExtent::TwoPi;
        const double height = north - south;
        // A side of 0 means half the span, capped at one degree: a height of one degree gives
        // half-degree rows, so two rows. A given side is capped at the span.
        const double l = tileHeight == 0 ? std::min(height / 2, OneDegree) : std::min(tileHeight, height);
        const double w = tileWidth == 0 ? std::min(width / 2, OneDegree) : std::min(tileWidth, width);
        // This also rejects NaN and bounds whose north lies below south or whose width is zero.
        if (!(l > 0) || !(w > 0))
            return;

        // Each edge from its index, so that neighbours share their edges
        // exactly and no rounding drift makes a sliver at the end.
        const uint32_t rows = TileCount(height, l);
        const uint32_t columns = TileCount(width, w);
        for (uint32_t row = 0; row < rows; ++row)
        {
            const double top = north - row * l;
            // The last row ends exactly at south, however far it is from the previous edge.
            const double bottom = row + 1 == rows ? south : north - (row + 1) * l;
            for (uint32_t column = 0; column < columns; ++column)
            {
                const double left = west + column * w;
                // The last column ends at west + width, which can lie past the antimeridian; both
                // edges pass through WrapLongitude before SetBox.
                const double right = column + 1 == columns ? west + width : west + (column + 1) * w;
                auto tile = std::make_unique<UID_VectorTileV1>();
                // A tile whose SetBox fails is dropped, leaving a hole in the cover.
                if (tile->SetBox(top, bottom, WrapLongitude(left), WrapLongitude(right)))
                    AddTile(std::move(tile));
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
    }
}

// The entry gets icons only when every load succeeds: a point symbol needs both halves of its
// bitmap, other classes need the whole bitmap. On false the entry is unchanged, ready for the
// fallback.
bool UIDVector::LoadIcons(SymbolEntry& entry, int symbol, int symbolClass) const
{
    auto icon = std::make_unique<UIDIcon>();
    if (symbolClass == PointClass)
    {
        auto icon2 = std::make_unique<UIDIcon>();
        if (!icon->LoadFromResource(m_Module, symbol, &PointIconClip) ||
            !icon2->LoadFromResource(m_Module, symbol, &PointIcon2Clip))
            return false;
        entry.Icon2 = std::move(icon2);
    }
    else if (!icon->LoadFromResource(m_Module, symbol, nullptr))
        return false;
    entry.Icon = std::move(icon);
    return true;
}

uint32_t UIDVector::EntryWords(const SymbolEntry& entry) const
{
    // Breakdown: the label plus its 2-word offset, the icon plus its 2-word offset, and 10 words
    // for five 32-bit values, matching what WriteSection writes per entry.
    uint32_t words = LabelWords(entry.Name.size()) + 2 + static_cast<uint32_t>(entry.Icon->GetPixelWords()) + 2 + 10;
    if (entry.Icon2)
        words += static_cast<uint32_t>(entry.Icon2->GetPixelWords()) + 2;
    return words;
}

void UIDVector::UpdateDisplayRange(const float values[5])
{
    // The record's range spans the lowest values[4] and the highest values[0] seen so far.
    m_SmallestDisplayValue = std::min(m_SmallestDisplayValue, values[4]);
    m_LargestDisplayValue = std::max(m_LargestDisplayValue, values[0]);
}

void UIDVector::ReportSymbolFailure()
{
    // Only the first failure per object shows a message; later failures just return NoSymbol.
    if (m_SymbolFailureReported)
        return;
    m_SymbolFailureReported = true;
    ReportError(GetForegroundWindow(), QuendelError::UnknownMapFeature);
}

uint16_t UIDVector::AddSymbol(const SymbolRecord& symbol, int symbolClass)
{
    if (symbolClass < AreaClass || symbolClass > PointClass || !m_Initialized)
        return NoSymbol;
    SymbolTable& table = m_Symbols[symbolClass];
    // A repeated Id returns the stored index; the later record's description and values are
    // ignored.
    for (std::size_t i = 0; i < table.Entries.size(); ++i)
        if (table.Entries[i].Id == symbol.Id)
            return static_cast<uint16_t>(i);
    if (table.Entries.size() >= MaxSymbols)
    {
        ReportSymbolFailure();
        return NoSymbol;
    }
    try
    {
        SymbolEntry entry;
        entry.Id = symbol.Id;
        entry.Name = symbol.Description;
        std::copy(symbol.DisplayRanges, symbol.DisplayRanges + 5, entry.Values);
        // A symbol whose bitmap cannot be read is drawn as the generic
        // symbol of its class rather than dropped or given another's index.
        if (!LoadIcons(entry, symbol.Symbol, symbolClass) &&
            !LoadIcons(entry, GenericSymbolOf(symbolClass), symbolClass))
        {
            ReportSymbolFailure();
            return NoSymbol;
        }
        // The size is taken before the entry is moved into the table.
        const uint32_t words = EntryWords(entry);
        table.Entries.push_back(std::move(entry));
        table.Words += words;
        m_Length += words;
        UpdateDisplayRange(table.Entries.back().Values);
        return static_cast<uint16_t>(table.Entries.size() - 1);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return NoSymbol;
    }
}

void UIDVector::AddFeature(UID_FeatureV1* feature)
{
    if (!feature || !m_Initialized)
        return;
    const int kind = feature->GetKind();
    // Kinds outside FeaturePoint to FeatureMultiPointLabel are ignored without a message.
    if (kind < FeaturePoint || kind > FeatureMultiPointLabel)
        return;
    const SymbolTable& table = m_Symbols[ClassOfKind(kind)];
    // The index must lie inside the table of the kind's class, so a feature must use an index
    // AddSymbol returned for that class; otherwise it is dropped silently.
    if (feature->GetSymbolIndex() >= table.Entries.size())
        return;
    float values[5];
    // The values are copied so the placement works on a stable copy even when the table grows
    // later.
    std::copy(std::begin(table.Entries[feature->GetSymbolIndex()].Values),
              std::end(table.Entries[feature->GetSymbolIndex()].Values), values);
    // Without SetBounds the record still gets one tile to hold the features.
    if (m_Tiles.empty())
        BuildTiles(0, 0, 0, 0, 0, 0);
    try
    {
        PlaceFeature(feature, values);
    }
    catch (const std::bad_alloc&)
    {
        // Pieces handed to tiles before stay there, counted.
        ReportMemoryFailure();
    }
}

namespace {

// The tile's box as a clip extent; false for the tile that covers everything.
bool TileBox(const UID_VectorTileV1& tile, double box[4])
{
    return tile.GetBox(&box[0], &box[1], &box[2], &box[3]) != 0;
}

}  // namespace

void UIDVector::PlaceFeature(UID_FeatureV1* feature, const float values[5])
{
    const int kind = feature->GetKind();
    // Hands the valid pieces of a feature to a tile, counting their words and
    // their boxes; the others are deleted with the list.
    const auto placePieces = [&](UID_VectorTileV1& tile, auto& pieces) {
        for (auto& piece : pieces)
        {
            if (!piece->IsValid())
                continue;
            double north = 0, south = 0, east = 0, west = 0;
            const bool hasBox = piece->GetBox(&north, &south, &east, &west) != 0;
            // The size is read before release, since the tile now owns the piece.
            const uint32_t size = piece->GetSize();
            tile.AddFeature(piece.release(), values);
            m_Length += size;
            if (hasBox)
            {
                m_DataBox.Add(north, east);
                m_DataBox.Add(south, west);
            }
        }
        UpdateDisplayRange(values);
    };

    // A point goes only to the first tile it meets, so a point on a shared edge is not stored
    // twice; a point no tile meets is dropped.
    if (kind == FeaturePoint || kind == FeaturePointLabel)
    {
        const auto* point = dynamic_cast<const UID_PointV1*>(feature);
        if (!point)
            return;
        const double lat = point->GetLat();
        const double lon = point->GetLon();
        for (auto& tile : m_Tiles)
        {
            if (!tile->Intersects(lat, lat, lon, lon))
                continue;
            // Points, lines and polygons are copied, so the caller keeps ownership of the feature
            // it passed.
            auto copy = std::make_unique<UID_PointV1>(*point);
            const uint32_t size = copy->GetSize();
            tile->AddFeature(copy.release(), values);
            m_Length += size;
            m_DataBox.Add(lat, lon);
            UpdateDisplayRange(values);
            return;
        }
        return;
    }

    if (kind == FeaturePolyLine || kind == FeaturePolyLineLabel || kind == FeaturePolygon ||
        kind == FeaturePolygonLabel)
    {
        const bool area = kind == FeaturePolygon || kind == FeaturePolygonLabel;
        const auto* line = dynamic_cast<const UID_PolyLineV1*>(feature);
        const auto* polygon = dynamic_cast<const UID_PolygonV1*>(feature);
        // A polygon must also cast to UID_PolyLineV1, because its box is read through 'line'.
        if (!line || (area && !polygon))
            return;
        double featureBox[4];
        const bool hasFeatureBox = line->GetBox(&featureBox[0], &featureBox[1], &featureBox[2], &featureBox[3]);
        for (auto& tile : m_Tiles)
        {
            double box[4];
            const bool hasBox = TileBox(*tile, box);
            // A tile is skipped only when both tile and feature have boxes that do not meet; a
            // box-less tile or feature gets a clipped copy in every tile.
            if (hasBox && hasFeatureBox && !tile->Intersects(featureBox[0], featureBox[1], featureBox[2], featureBox[3]))
                continue;
            std::vector<std::unique_ptr<UID_PolyLineV1>> pieces;
            if (area)
            {
                auto copy = std::make_unique<UID_PolygonV1>(*polygon);
                if (hasBox)
                    copy->SetClipExtent(box[0], box[1], box[2], box[3]);
                int triangles = copy->Clip();
                if (!copy->IsValid() || triangles == 0)
                    continue;
                // Each pass keeps the first MaxPolygonTriangles in 'copy' and carries the rest on.
                // The count left is what EraseTriangleRange returns; for example, 2.5 times the
                // cap gives three pieces.
                while (triangles > MaxPolygonTriangles)
                {
                    auto rest = std::make_unique<UID_PolygonV1>(*copy);
                    copy->EraseTriangleRange(MaxPolygonTriangles, -1);
                    triangles = rest->EraseTriangleRange(0, MaxPolygonTriangles);
                    pieces.push_back(std::move(copy));
                    copy = std::move(rest);
                }
                pieces.push_back(std::move(copy));
                for (auto& piece : pieces)
                    static_cast<UID_PolygonV1*>(piece.get())->BuildFans();
            }
            else
            {
                auto copy = std::make_unique<UID_PolyLineV1>(*line);
                if (hasBox)
                    copy->SetClipExtent(box[0], box[1], box[2], box[3]);
                copy->Clip();
                if (!copy->IsValid())
                    continue;
                // As for polygons: the leading boundaries stay in 'copy' and the rest is split
                // again until it fits the 16-bit count.
                while (copy->GetBoundaryCount() > MaxLineBoundaries)
                {
                    auto rest = std::make_unique<UID_PolyLineV1>(*copy);
                    copy->ErasePartRange(MaxLineBoundaries, -1);
                    rest->ErasePartRange(0, MaxLineBoundaries - 1);
                    pieces.push_back(std::move(copy));
                    copy = std::move(rest);
                }
                pieces.push_back(std::move(copy));
                for (auto& piece : pieces)
                    piece->AssignPartDetailLevels();
            }
            placePieces(*tile, pieces);
        }
        return;
    }

    // Multipoint: detail levels once, on the caller's feature.
    auto* points = dynamic_cast<UID_PointsV1*>(feature);
    if (!points)
        return;
    // Detail levels are assigned once on the caller's feature, so every tile's copy shares them;
    // this is the only kind whose caller's object is changed.
    points->AssignDetailLevels();
    double featureBox[4];
    const bool hasFeatureBox = points->GetBox(&featureBox[0], &featureBox[1], &featureBox[2], &featureBox[3]);
    for (auto& tile : m_Tiles)
    {
        double box[4];
        const bool hasBox = TileBox(*tile, box);
        if (hasBox && hasFeatureBox && !tile->Intersects(featureBox[0], featureBox[1], featureBox[2], featureBox[3]))
            continue;
        auto copy = std::make_unique<UID_PointsV1>(*points);
        if (hasBox)
            copy->SetClipExtent(box[0], box[1], box[2], box[3]);
        int count = copy->Clip();
        if (!copy->IsValid())
            continue;
        std::vector<std::unique_ptr<UID_PointsV1>> pieces;
        // The same splitting as for polygons, with at most MaxMultiPoints points per piece.
        while (count > MaxMultiPoints)
        {
            auto rest = std::make_unique<UID_PointsV1>(*copy);
            copy->ErasePoints(MaxMultiPoints, -1);
            count = rest->ErasePoints(0, MaxMultiPoints);
            pieces.push_back(std::move(copy));
            copy = std::move(rest);
        }
        pieces.push_back(std::move(copy));
        placePieces(*tile, pieces);
    }
}

// Offsets in 'offsets' are counted from 'base', the record's start. offsets[2] is set only for
// point tables; offset slots inside a block are counted from that block's start.
uint16_t* UIDVector::WriteSection(uint16_t* out, uint16_t* base, const SymbolTable& table, bool point,
                                  uint32_t offsets[4]) const
{
    const std::size_t n = table.Entries.size();
    const auto offsetOf = [base](const uint16_t* at) { return static_cast<uint32_t>(at - base); };
    // Name block: n offsets from the block's start, then the names.
    offsets[0] = offsetOf(out);
    uint16_t* block = out;
    // Room for n two-word offsets is kept first and each is filled as its item is written; with n
    // = 3 the first name starts at offset 6.
    out += 2 * n;
    for (std::size_t i = 0; i < n; ++i)
    {
        PutU32(block + 2 * i, static_cast<uint32_t>(out - block));
        out = PutLabel(out, table.Entries[i].Name);
    }
    // Icon blocks, the second for point symbols only.
    for (int which = 0; which < (point ? 2 : 1); ++which)
    {
        offsets[1 + which] = offsetOf(out);
        block = out;
        out += 2 * n;
        for (std::size_t i = 0; i < n; ++i)
        {
            PutU32(block + 2 * i, static_cast<uint32_t>(out - block));
            const UIDIcon& icon = which == 0 ? *table.Entries[i].Icon : *table.Entries[i].Icon2;
            // The room given is the icon's own word count, the size EntryWords counted for it.
            out = icon.Serialize(out, static_cast<std::size_t>(icon.GetPixelWords()));
        }
    }
    // Values: five arrays of n reals, array k holding values[k].
    offsets[3] = offsetOf(out);
    for (int k = 0; k < 5; ++k)
        for (std::size_t i = 0; i < n; ++i)
        {
            const float value = table.Entries[i].Values[k];
            // Each value takes two words: zeros are written to advance 'out', then the real is
            // stored over them.
            out = PutU32(out, 0);
            PutReal32(*reinterpret_cast<Real32Field*>(out - 2), value);
        }
    return out;
}

uint16_t* UIDVector::Serialize(uint32_t kindCode)
{
    // A kind other than the object's own gives null without a message.
    if (kindCode != m_KindCode)
        return nullptr;

    // Tiles without features are dropped for good: the record holds, and
    // states, only what it carries.
    m_Tiles.erase(std::remove_if(m_Tiles.begin(), m_Tiles.end(),
                                 [](const std::unique_ptr<UID_VectorTileV1>& tile) { return !tile->HasFeatures(); }),
                  m_Tiles.end());
    // The length is recomputed from the parts, which replaces the running m_Length counted before
    // empty tiles were dropped.
    uint32_t length = VectorHeadWords;
    for (const SymbolTable& table : m_Symbols)
        length += table.Words;
    for (const auto& tile : m_Tiles)
        length += tile->GetSize();
    m_Length = length;

    // The block size is in bytes, two per word.
    uint16_t* block = AllocateRecordBlock(std::size_t(length) * 2);
    if (!block)
    {
        ReportMemoryFailure();
        return nullptr;
    }
    auto& head = *reinterpret_cast<VectorRecordHead*>(block);
    PutRecordHead(head.Head, MapObjectVector, length, m_KindCode);
    head.Head.Magic = m_Magic;
    head.Flags = m_Texts.GetFlags();
    PutTextField(head.Name, m_Name, 17);
    PutReal32(head.SmallestDisplayValue, m_SmallestDisplayValue);
    PutReal32(head.LargestDisplayValue, m_LargestDisplayValue);
    m_DataBox.Serialize(reinterpret_cast<uint16_t*>(&head.DataBox));
    m_Texts.Write(head.Texts);
    for (int i = 0; i < 7; ++i)
        PutReal32(head.LevelResolutions[i], m_LevelResolutions[i]);

    // Sections are written point, line, area, in this order whatever their class index; an empty
    // table writes no section and leaves its head field untouched.
    uint16_t* out = block + VectorHeadWords;
    uint32_t offsets[4] = {};
    const SymbolTable& points = m_Symbols[PointClass];
    if (!points.Entries.empty())
    {
        out = WriteSection(out, block, points, true, offsets);
        // Only the point head takes both icon blocks; line and area heads take the name, icon and
        // value offsets.
        head.PointSymbols = {offsets[0], offsets[1], offsets[2], offsets[3],
                             static_cast<uint16_t>(points.Entries.size())};
    }
    const SymbolTable& lines = m_Symbols[LineClass];
    if (!lines.Entries.empty())
    {
        out = WriteSection(out, block, lines, false, offsets);
        head.LineSymbols = {offsets[0], offsets[1], offsets[3], static_cast<uint16_t>(lines.Entries.size())};
    }
    const SymbolTable& areas = m_Symbols[AreaClass];
    if (!areas.Entries.empty())
    {
        out = WriteSection(out, block, areas, false, offsets);
        head.AreaSymbols = {offsets[0], offsets[1], offsets[3], static_cast<uint16_t>(areas.Entries.size())};
    }

    // Tiles follow the last symbol section, or the head when there are no symbols.
    head.FirstTile = static_cast<uint32_t>(out - block);
    for (const auto& tile : m_Tiles)
        out = tile->Serialize(out, static_cast<int>(block + length - out));
    head.TileCount = static_cast<uint32_t>(m_Tiles.size());
    // Every part wrote what it counted; should one ever write less, the
    // record states what it holds.
    head.Head.Length = static_cast<uint32_t>(out - block);
    return block;
}
