// Drawing of vector maps from their receiver records: map boxes, tiles and
// features by resolution level and detail threshold, point symbols, styled
// polylines and pattern-filled polygon triangles. Records are read only
// within their stated length: a section, tile or feature that does not fit
// is not drawn, and a tile or feature size of 0 or past the end stops that
// map.
#include "views/preview/VectorPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ReceiverReal.h"
#include "mapset/document/TessarySet.h"
#include "missionedit/MissionPreviewData.h"

namespace {

constexpr double TwoPi = 6.283185307179586;
// Scale that Unpack multiplies the packed integer coordinates by to get latitude and longitude.
constexpr double PointUnit = 1.4980281131695715e-06;
// Largest symbol count a section may state; a larger or negative count disables the whole section.
constexpr int MaxSectionSymbols = 1024;
// Number of threshold rows per section; m_DetailSetting picks one row and must be below this count
// for the row to lie inside the range takeSection checks.
constexpr int DetailSettings = 5;

// Word offsets in the record head.
constexpr uint32_t LengthWord = 3;
// Seven consecutive reals (14 words), one resolution per level, compared against the current
// metres per pixel.
constexpr uint32_t LevelResolutionWord = 96;
// Each section has three two-word offsets (names, table, rows) and a signed one-word symbol count.
constexpr uint32_t PointNamesWord = 110, PointTableWord = 112, PointRowsWord = 116, PointCountWord = 118;
constexpr uint32_t LineNamesWord = 119, LineTableWord = 121, LineRowsWord = 123, LineCountWord = 125;
constexpr uint32_t AreaNamesWord = 126, AreaTableWord = 128, AreaRowsWord = 130, AreaCountWord = 132;
// FirstTileWord holds the absolute word offset of the first tile; tiles follow one another by
// their stated sizes.
constexpr uint32_t TileCountWord = 133, FirstTileWord = 135;
// A record shorter than this cannot hold the full head, since the last head field ends at word
// 136.
constexpr uint32_t HeadWords = 137;

// A tile: size, minimum and maximum display value, box, feature count.
constexpr uint32_t TileHeadWords = 16;
// A feature: size, type word; then by kind.
constexpr uint32_t FeatureTypeWord = 2;
// A point feature's packed point starts at word 3 and, for the label kind, its text at word 6; the
// other kinds use the box, count, first-point and part-end offsets.
constexpr uint32_t PointWord = 3, PointLabelWord = 6;
constexpr uint32_t LabelOffsetWord = 3, BoxWord = 5, CountWord = 13, FirstPointWord = 14, PartEndsWord = 16;
// Each packed point takes three words; see Unpack.
constexpr uint32_t PackedPointWords = 3;

// Kind comes from bits 2-5 of a feature's type word; each shape has a plain and a label variant,
// and values 8-15 are skipped while drawing.
enum Kind
{
    KindPoint = 0,
    KindPointLabel = 1,
    KindPolyLine = 2,
    KindPolyLineLabel = 3,
    KindPolygon = 4,
    KindPolygonLabel = 5,
    KindMultiPoint = 6,
    KindMultiPointLabel = 7
};

// One point unpacked from three words: coordinates, the level compared with m_ResolutionLevel, and
// the role used to build polygon triangles.
struct Packed
{
    double lat;
    double lon;
    int level;
    int role;
};

Packed Unpack(const uint16_t* w)
{
    // Latitude is a 21-bit signed count: bits 5-15 of w[0], sign-extended and shifted up 5, form
    // the top, and the low 10 bits of w[2] the bottom; w[0] = 0x0020 with w[2] = 0 gives 1024.
    const int32_t a = (int32_t(int16_t(w[0] & 0xFFE0)) * 32) | (w[2] & 0x3FF);
    // Longitude is a 22-bit signed count: the top 6 bits of w[2], sign-extended, above all 16 bits
    // of w[1].
    const int32_t b = (int32_t(int16_t(w[2] & 0xFC00)) * 64) | w[1];
    // Level is bits 0-2 of w[0] and role bits 3-4.
    return Packed{a * PointUnit, b * PointUnit, w[0] & 7, (w[0] >> 3) & 3};
}

// A polygon corner with its cached out-code and whether it already took part in a filled triangle.
struct Vertex
{
    double x = 0.10000000149011612;
    double y = 0.0;
    int code = 0;
    bool drawn = false;
};

}  // namespace

// The words of a record, bounded by its stated length and its block.
struct VectorPreview::RecordView
{
    const uint16_t* w = nullptr;
    // Usable word count: the smaller of the record's stated length and its memory block, so every
    // Has check covers both.
    uint32_t n = 0;

    // Sums in 64 bits so an offset read from the record cannot wrap past the check.
    bool Has(uint64_t offset, uint64_t count) const { return offset + count <= n; }
    // Two-word values are stored low word first.
    uint32_t U32(uint32_t offset) const { return uint32_t(w[offset]) | (uint32_t(w[offset + 1]) << 16); }
    // A receiver real as a float; false when it is not a finite number.
    bool Real(uint32_t offset, float* out) const
    {
        if (!Has(offset, 2))
            return false;
        Real32ToFloat(w + offset, out);
        return std::isfinite(*out);
    }
    // Four reals north, south, east, west.
    bool Box(uint32_t offset, double* north, double* south, double* east, double* west) const
    {
        float v[4];
        for (int i = 0; i < 4; ++i)
            if (!Real(offset + 2 * uint32_t(i), &v[i]))
                return false;
        *north = v[0];
        *south = v[1];
        *east = v[2];
        *west = v[3];
        return true;
    }
    // The entry of symbol k of a table of offsets; 0 when it is outside.
    uint32_t Entry(uint32_t table, int k) const
    {
        // A table offset of 0 means the section has no table; the two-word entry for symbol k must
        // also lie inside the record.
        if (table == 0 || !Has(table + 2 * uint64_t(k), 2))
            return 0;
        // Each entry is relative to the table's own start; a result at or past the end is reported
        // as 0, the same as missing.
        const uint64_t at = uint64_t(table) + U32(table + 2 * uint32_t(k));
        return at < n ? uint32_t(at) : 0;
    }
    // A zero-terminated text at a word offset, up to 'end' (words).
    std::string Text(uint32_t offset, uint32_t end) const
    {
        std::string text;
        end = std::min(end, n);
        // Reads the record as bytes, two per word in memory order, stopping at a zero byte or at
        // 'end' clamped to the record.
        const char* bytes = reinterpret_cast<const char*>(w);
        for (uint64_t i = uint64_t(offset) * 2; i < uint64_t(end) * 2 && bytes[i] != 0; ++i)
            text += bytes[i];
        return text;
    }

    static RecordView Of(const TessarySet* mapSet, int index)
    {
        RecordView view;
        uint16_t* record = nullptr;
        // GetObject must return 1 and a non-null record; any other result gives an empty view,
        // which callers detect by a null w.
        if (!mapSet || mapSet->GetObject(index, &record) != 1 || !record)
            return view;
        // The record is a global memory block, so its real size bounds the stated length.
        const SIZE_T block = GlobalSize(record);
        if (block < HeadWords * 2)
            return view;
        view.w = record;
        view.n = std::min<uint32_t>(uint32_t(record[LengthWord]) | (uint32_t(record[LengthWord + 1]) << 16),
                                    uint32_t(block / 2));
        // A stated length shorter than the head invalidates the view even if the block is large
        // enough.
        if (view.n < HeadWords)
            view.w = nullptr;
        return view;
    }
};

void VectorPreview::DrawMapBox(int index)
{
    // The box comes from the map set's stored bounds, not from the record, so it is drawn even
    // when the record is unreadable.
    double n = m_MapSet->GetNorth(index), s = m_MapSet->GetSouth(index);
    double e = m_MapSet->GetEast(index), w = m_MapSet->GetWest(index);
    if (!std::isfinite(n) || !std::isfinite(s) || !std::isfinite(e) || !std::isfinite(w))
        return;
    // West greater than east marks a box that spans the antimeridian; the flag is set before the
    // view test and the conversions that follow.
    m_CrossesAntimeridian = w > e;
    if (!IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    POINT p1 = {}, p2 = {};
    LatLonToPoint(n, e, &p1);
    LatLonToPoint(s, w, &p2);
    RECT box = {p2.x, p2.y, p1.x, p1.y};
    PreviewObject::FillBox(box);
}

void VectorPreview::DrawMapFeatures(HDC dc, int index)
{
    // The same bounds are taken as floats here; any non-finite side skips the map.
    const float n = float(m_MapSet->GetNorth(index)), s = float(m_MapSet->GetSouth(index));
    const float e = float(m_MapSet->GetEast(index)), w = float(m_MapSet->GetWest(index));
    if (!std::isfinite(n) || !std::isfinite(s) || !std::isfinite(e) || !std::isfinite(w))
        return;
    m_CrossesAntimeridian = w > e;
    if (!IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    const RecordView record = RecordView::Of(m_MapSet, index);
    if (!record.w)
        return;

    // The level is the first of seven whose resolution is at most the current metres per pixel, or
    // 7 when none is; with resolutions 100, 50, 20 and 30 metres per pixel, level 2 is chosen.
    m_ResolutionLevel = 7;
    for (int i = 0; i < 7; ++i)
    {
        float resolution = 0;
        // A resolution that is not a finite number stops the whole map, before any tile is drawn.
        if (!record.Real(LevelResolutionWord + 2 * uint32_t(i), &resolution))
            return;
        if (resolution <= m_MetresPerPixel)
        {
            m_ResolutionLevel = i;
            break;
        }
    }

    m_TileCount = record.U32(TileCountWord);
    auto takeSection = [this, &record](Section& section, uint32_t namesWord, uint32_t tableWord, uint32_t rowsWord,
                                       uint32_t countWord) {
        section.names = record.U32(namesWord);
        section.table = record.U32(tableWord);
        // The count is a signed word, so a negative count leaves the section at -1, which Admits
        // rejects for every symbol.
        const int count = int16_t(record.w[countWord]);
        const uint32_t rows = record.U32(rowsWord);
        section.count = -1;
        // The rows hold DetailSettings rows of 'count' reals, two words each, and all of them must
        // fit.
        if (count < 0 || count > MaxSectionSymbols ||
            !record.Has(uint64_t(rows), uint64_t(DetailSettings) * uint64_t(count) * 2))
            return;
        // With count 3 and detail setting 2, the row starts 12 words after 'rows'.
        const uint32_t row = rows + 2 * uint32_t(m_DetailSetting) * uint32_t(count);
        for (int k = 0; k < count; ++k)
        {
            float value = 0;
            // A value that is not a number hides its symbol's features.
            if (!record.Real(row + 2 * uint32_t(k), &value))
                value = -1.0f;
            section.thresholds[k] = value;
        }
        // Count is set last so a section that fails any check stays at -1.
        section.count = count;
    };
    takeSection(m_PointSection, PointNamesWord, PointTableWord, PointRowsWord, PointCountWord);
    takeSection(m_LineSection, LineNamesWord, LineTableWord, LineRowsWord, LineCountWord);
    takeSection(m_AreaSection, AreaNamesWord, AreaTableWord, AreaRowsWord, AreaCountWord);

    m_DrawMapIndex = index;
    // Tiles are numbered from 1; a tile outside the current scale range or view is skipped but
    // still stepped over by its size.
    uint32_t tile = record.U32(FirstTileWord);
    for (uint32_t t = 1; t <= m_TileCount; ++t)
    {
        // A tile head or size that does not fit, or a size smaller than its head, ends the walk,
        // since the next tile's position cannot be trusted.
        if (!record.Has(tile, TileHeadWords))
            break;
        const uint32_t size = record.U32(tile);
        if (size < TileHeadWords || !record.Has(tile, size))
            break;
        float low = 0, high = 0;
        double tn, ts, te, tw;
        // A tile is drawn only when the metres per pixel lies between its two display values
        // inclusive and its box meets the view.
        if (record.Real(tile + 2, &low) && record.Real(tile + 4, &high) && record.Box(tile + 6, &tn, &ts, &te, &tw) &&
            low <= m_MetresPerPixel && m_MetresPerPixel <= high &&
            IsBoxInView(ts, tw, tn, te, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        {
            m_DrawTileNumber = int(t);
            DrawTile(dc, record, tile, tile + size);
            // DrawTile sets the tile number to -1 when a feature's size is damaged.
            if (m_DrawTileNumber < 0)
                break;  // a damaged feature stops the map
        }
        tile += size;
    }
    // The current map, tile and feature numbers and key are cleared so nothing after this draw
    // sees a stale feature.
    m_DrawMapIndex = 0;
    m_DrawTileNumber = 0;
    m_DrawFeatureNumber = 0;
    m_CurrentKey.Clear();
}

void VectorPreview::DrawTile(HDC dc, const RecordView& record, uint32_t tile, uint32_t tileEnd)
{
    // Words 14-15 of the tile head hold its feature count.
    const uint32_t count = record.U32(tile + 14);
    // Keys are set per feature only while the mission editor is off; FormatMapFeatureText finds a
    // feature again from the map, tile and feature numbers recorded here.
    const bool recordHits = !MissionPreviewData::Instance()->IsEditorEnabled();
    uint32_t feature = tile + TileHeadWords;
    for (uint32_t f = 1; f <= count; ++f)
    {
        // At least the two size words and the type word must lie inside the tile.
        if (feature + FeatureTypeWord + 1 > tileEnd)
        {
            m_DrawTileNumber = -1;
            return;
        }
        const uint32_t size = record.U32(feature);
        // A size of 2 words or less cannot hold the type word and would not advance the walk;
        // either this or a size past the tile marks the tile damaged.
        if (size <= FeatureTypeWord || uint64_t(feature) + size > tileEnd)
        {
            m_DrawTileNumber = -1;
            return;
        }
        m_DrawFeatureNumber = int(f);
        const uint16_t type = record.w[feature + FeatureTypeWord];
        // Type 0x0148 gives kind 2, a polyline, and symbol 5.
        const int kind = (type >> 2) & 0xF;
        const int symbol = type >> 6;
        if (recordHits)
            m_CurrentKey.Set(PreviewItemKey::MapFeature, m_DrawMapIndex, m_DrawTileNumber, m_DrawFeatureNumber);
        else
            m_CurrentKey.Clear();
        switch (kind)
        {
        case KindPoint:
        case KindPointLabel:
            DrawPoint(dc, record, feature, feature + size, symbol);
            break;
        case KindPolyLine:
        case KindPolyLineLabel:
            DrawPolyline(dc, record, feature, feature + size, symbol);
            break;
        case KindPolygon:
        case KindPolygonLabel:
            DrawPolygon(dc, record, feature, feature + size, symbol);
            break;
        case KindMultiPoint:
        case KindMultiPointLabel:
            DrawMultipoint(dc, record, feature, feature + size, symbol);
            break;
        default:
            break;
        }
        // The key is cleared after each feature, whatever its kind, so only drawing done for this
        // feature carries it.
        m_CurrentKey.Clear();
        feature += size;
    }
}

namespace {

bool Admits(int count, const float* thresholds, int symbol, double metresPerPixel)
{
    // A symbol is admitted when the section has it and its threshold at the chosen detail setting
    // is at least the current metres per pixel; a -1 threshold fails against any non-negative
    // scale.
    return symbol < count && thresholds[symbol] >= metresPerPixel;
}

}  // namespace

void VectorPreview::DrawPoint(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol)
{
    // The whole packed point must lie inside the feature.
    if (feature + PointWord + PackedPointWords > end ||
        !Admits(m_PointSection.count, m_PointSection.thresholds, symbol, m_MetresPerPixel))
        return;
    const Packed point = Unpack(record.w + feature + PointWord);
    // Unlike a multipoint's points, this point's level is not compared with the resolution level.
    if (!IsBoxInView(point.lat, point.lon, point.lat, point.lon, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    const uint32_t entry = record.Entry(m_PointSection.table, symbol);
    // A symbol entry needs at least three words: width at word 1 and height at word 2.
    if (entry == 0 || !record.Has(entry, 3))
        return;
    double x = 0, y = 0;
    LatLonToPixel(point.lat, point.lon, &x, &y);
    const int width = record.w[entry + 1], height = record.w[entry + 2];
    // The symbol is centred on the point horizontally, its y half its height below the point; the
    // word limit keeps DrawSymbol inside the record.
    DrawSymbol(dc, record.w + entry, int(x - width / 2), int(y + height / 2), 0, true, record.n - entry);
}

void VectorPreview::DrawMultipoint(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol)
{
    double n, s, e, w;
    // The whole fixed part through the part-end word must fit, and the feature's box must be
    // finite and meet the view.
    if (feature + PartEndsWord > end || !record.Box(feature + BoxWord, &n, &s, &e, &w) ||
        !Admits(m_PointSection.count, m_PointSection.thresholds, symbol, m_MetresPerPixel) ||
        !IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    const uint32_t entry = record.Entry(m_PointSection.table, symbol);
    if (entry == 0 || !record.Has(entry, 3))
        return;
    // A negative or zero count draws nothing; the first point's offset is relative to the
    // feature's start.
    const int count = int16_t(record.w[feature + CountWord]);
    const uint64_t first = uint64_t(feature) + record.U32(feature + FirstPointWord);
    const int width = record.w[entry + 1], height = record.w[entry + 2];
    for (int i = 0; i < count; ++i)
    {
        const uint64_t at = first + uint64_t(i) * PackedPointWords;
        // A point running past the feature ends the loop, so the points before it are still drawn.
        if (at + PackedPointWords > end)
            break;
        const Packed point = Unpack(record.w + at);
        // Points of a finer level than the one chosen for the current scale are skipped.
        if (point.level > m_ResolutionLevel ||
            !IsBoxInView(point.lat, point.lon, point.lat, point.lon, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
            continue;
        double x = 0, y = 0;
        LatLonToPixel(point.lat, point.lon, &x, &y);
        DrawSymbol(dc, record.w + entry, int(x - width / 2), int(y + height / 2), 0, true, record.n - entry);
    }
}

void VectorPreview::DrawPolyline(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol)
{
    double n, s, e, w;
    if (feature + PartEndsWord > end || !record.Box(feature + BoxWord, &n, &s, &e, &w) ||
        !Admits(m_LineSection.count, m_LineSection.thresholds, symbol, m_MetresPerPixel) ||
        !IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    const uint32_t style = record.Entry(m_LineSection.table, symbol);
    if (style == 0)
        return;
    // 'parts' signed part-end offsets follow word 16, two words each, each relative to the
    // feature's start; the first part starts at the first-point offset.
    const int parts = int16_t(record.w[feature + CountWord]);
    if (parts <= 0 || uint64_t(feature) + PartEndsWord + 2 * uint64_t(parts) > end)
        return;
    uint64_t partStart = uint64_t(feature) + record.U32(feature + FirstPointWord);
    for (int part = 0; part < parts; ++part)
    {
        const uint64_t partEnd = uint64_t(feature) + record.U32(feature + PartEndsWord + 2 * uint32_t(part));
        // A part whose end lies past the feature or that holds no whole point is skipped, and the
        // next part starts at its end.
        if (partEnd > end || partStart + PackedPointWords > partEnd)
        {
            partStart = partEnd;
            continue;
        }
        // The dash phase starts at 0 for each part and carries from segment to segment within it,
        // so a style pattern runs on along the line.
        short phase = 0;
        // The first point of a part is used whatever its level.
        Packed point = Unpack(record.w + partStart);
        double px = 0, py = 0;
        LatLonToPixel(point.lat, point.lon, &px, &py);
        for (uint64_t at = partStart + PackedPointWords; at + PackedPointWords <= partEnd; at += PackedPointWords)
        {
            point = Unpack(record.w + at);
            // A point finer than the chosen level is dropped without moving the previous point, so
            // the next segment joins the last kept point.
            if (point.level > m_ResolutionLevel)
                continue;
            double x = 0, y = 0;
            LatLonToPixel(point.lat, point.lon, &x, &y);
            // Segments that start and end in the same whole pixel are not drawn, but the previous
            // point still moves on.
            if (long(x) != long(px) || long(y) != long(py))
            {
                // Clipping works on copies, so the next segment starts from the unclipped point.
                double x1 = px, y1 = py, x2 = x, y2 = y;
                if (ClipLine(&x1, &y1, &x2, &y2))
                    phase = DrawStyledLine(dc, int(x1), int(y1), int(x2), int(y2), record.w + style, phase, 0, true,
                                           record.n - style);
            }
            px = x;
            py = y;
        }
        partStart = partEnd;
    }
}

void VectorPreview::DrawPolygon(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol)
{
    double n, s, e, w;
    if (feature + PartEndsWord > end || !record.Box(feature + BoxWord, &n, &s, &e, &w) ||
        !Admits(m_AreaSection.count, m_AreaSection.thresholds, symbol, m_MetresPerPixel) ||
        !IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    const uint32_t pattern = record.Entry(m_AreaSection.table, symbol);
    if (pattern == 0)
        return;
    const int count = int16_t(record.w[feature + CountWord]);
    const uint64_t first = uint64_t(feature) + record.U32(feature + FirstPointWord);
    // Points build a triangle fan: role 1 sets the apex P, role 2 the first edge point and each
    // role 3 fills P with the previous and the new point; roles A(1), B(2), C(3), D(3) fill ABC
    // then ACD.
    Vertex P, Q, R;
    bool second = false, third = false;
    auto same = [](const Vertex& v, double x, double y) { return v.x == x && v.y == y; };
    for (int i = 0; i < count; ++i)
    {
        const uint64_t at = first + uint64_t(i) * PackedPointWords;
        if (at + PackedPointWords > end)
            break;
        const Packed point = Unpack(record.w + at);
        double x = 0, y = 0;
        LatLonToPixel(point.lat, point.lon, &x, &y);
        int role = point.role;
        // A role 3 before any role 2 since the last apex starts the edge instead.
        if (role == 3 && !second)
            role = 2;
        if (role == 1)
        {
            if (!same(P, x, y))
                P = Vertex{x, y, ComputeOutCode(x, y), false};
            second = third = false;
        }
        else if (role == 2)
        {
            if (same(Q, x, y))
                R = Vertex{x, y, Q.code, R.drawn};
            else
            {
                R = Vertex{x, y, ComputeOutCode(x, y), R.drawn};
                Q.drawn = false;
            }
            second = true;
            third = false;
        }
        else if (role == 3)
        {
            // The previous point becomes the middle corner; its drawn flag is left as Q's own.
            Q.x = R.x;
            Q.y = R.y;
            Q.code = R.code;
            // A repeated point keeps R's drawn flag, so a duplicate role 3 point after a fill does
            // not fill the same triangle twice.
            if (!same(R, x, y))
                R = Vertex{x, y, ComputeOutCode(x, y), false};
            third = true;
            // A triangle is filled only when the three out-codes share no bit and not all three
            // corners were already in a filled triangle.
            if ((P.code & Q.code & R.code) == 0 && !(P.drawn && Q.drawn && R.drawn))
            {
                const double p1[2] = {P.x, P.y}, p2[2] = {Q.x, Q.y}, p3[2] = {R.x, R.y};
                FillTriangle(dc, p1, p2, p3, record.w + pattern, record.n - pattern);
                P.drawn = Q.drawn = R.drawn = true;
            }
        }
    }
    (void)third;
}

namespace {

// A fill pattern with its pixels inline: tiled from the buffer's origin,
// the first stored row at the bottom.
struct FillPattern
{
    const uint16_t* rows;
    int width;
    int height;
    int perWord;
    int bits;
    int first;
    int mask;
    int rowWords;

    bool Read(const uint16_t* pattern, uint32_t words)
    {
        // Bit 0x80 of the first word must be set; a low nibble of 0 selects 2-bit pixels, eight
        // per word starting at bits 14-15, any other value 3-bit pixels, five per word starting at
        // bits 12-14.
        if (words < 3 || !(pattern[0] & 0x80))
            return false;
        const bool twoBit = (pattern[0] & 0x0F) == 0;
        perWord = twoBit ? 8 : 5;
        bits = twoBit ? 2 : 3;
        first = twoBit ? 14 : 12;
        mask = twoBit ? 3 : 7;
        width = int16_t(pattern[1]);
        height = int16_t(pattern[2]);
        if (width <= 0 || height <= 0)
            return false;
        // Each row is padded to whole words: a 10-pixel 2-bit row takes 2 words.
        rowWords = (width + perWord - 1) / perWord;
        rows = pattern + 3;
        // All rows must fit in the words left after the three head words.
        return uint64_t(rowWords) * uint64_t(height) <= words - 3;
    }
    int At(int x, int y) const
    {
        // Rows are stored bottom first, so the view's y is counted from the pattern's last row;
        // the pattern repeats every width and height pixels.
        const int row = (height - 1) - (y % height);
        const int column = x % width;
        const uint16_t word = rows[row * rowWords + column / perWord];
        // For 3-bit pixels, column 7 is in word 1 at position 2, shifted right by 12 - 6 = 6.
        return (word >> (first - (column % perWord) * bits)) & mask;
    }
};

// The scan-line fill shared by the pattern and the solid fill: 'plot' gets
// each pixel inside the clip rectangle (0, 0)-(right, bottom).
template <typename Plot>
void ScanTriangle(const double* p[3], int right, int bottom, Plot plot)
{
    const double left = 0, top = 0;
    double xmin = p[0][0], xmax = p[0][0], ymin = p[0][1], ymax = p[0][1];
    for (int i = 1; i < 3; ++i)
    {
        xmin = std::min(xmin, p[i][0]);
        xmax = std::max(xmax, p[i][0]);
        ymin = std::min(ymin, p[i][1]);
        ymax = std::max(ymax, p[i][1]);
    }
    // A triangle whose bounding box misses the clip rectangle draws nothing.
    if (xmax < left || xmin > right || ymax < top || ymin > bottom)
        return;
    auto inside = [&](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
    // Triangles spanning at most one pixel each way skip the scan and draw only their corners
    // below.
    if (xmax - xmin > 1 || ymax - ymin > 1)
    {
        // A flat triangle fills its one row strictly between the outer x values, and the corners
        // are added after.
        if (ymin == ymax)
        {
            const int y = int(ymin);
            const int from = int(std::max(xmin, left) + 1), to = int(std::min(xmax, double(right)) - 1);
            for (int x = from; x <= to; ++x)
                if (inside(x, y))
                    plot(x, y);
        }
        else
        {
            const int from = int(std::max(ymin, top)), to = int(std::min(ymax, double(bottom)));
            for (int y = from; y <= to; ++y)
            {
                double xl = right, xr = left;
                for (int i = 0; i < 3; ++i)
                {
                    const double* a = p[i];
                    const double* b = p[(i + 1) % 3];
                    // Horizontal edges and edges that do not span the row are ignored; for (0,0),
                    // (4,0), (0,4) row 2 meets the other two edges at x 2 and 0 and fills 0 to 2.
                    if (a[1] == b[1] || y < std::min(a[1], b[1]) || y > std::max(a[1], b[1]))
                        continue;
                    const double x = (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) + a[0];
                    xl = std::min(xl, x);
                    xr = std::max(xr, x);
                }
                // A row that no edge spans keeps xl at right and xr at left and is skipped.
                if (xl > xr)
                    continue;
                const int x0 = int(std::max(xl, left)), x1 = int(std::min(xr, double(right)));
                for (int x = x0; x <= x1; ++x)
                    plot(x, y);
            }
        }
    }
    // The corners are plotted last, so every triangle inside the clip marks at least its corner
    // pixels.
    for (int i = 0; i < 3; ++i)
        if (inside(p[i][0], p[i][1]))
            plot(int(p[i][0]), int(p[i][1]));
}

}  // namespace

void VectorPreview::FillTriangle(HDC dc, const double p1[2], const double p2[2], const double p3[2],
                                 const uint16_t* pattern, uint32_t patternWords)
{
    FillPattern fill;
    if (!fill.Read(pattern, patternWords))
        return;
    // A 1-by-1 pattern is one colour and goes to the solid fill.
    if (fill.width == 1 && fill.height == 1)
    {
        const int v = fill.At(0, 0);
        // Only values 0-3 index the palette colours; higher values leave their pixels unpainted.
        if (v < 4)
            FillTriangleSolid(dc, p1, p2, p3, m_PaletteColors[v]);
        return;
    }
    const SIZE view = GetViewSize();
    const RECT rect = GetViewRectInView();
    const double* p[3] = {p1, p2, p3};
    // The pattern is anchored to view pixel coordinates, so adjacent triangles of one polygon tile
    // seamlessly.
    ScanTriangle(p, view.cx - 1, view.cy - 1, [&](int x, int y) {
        const int v = fill.At(x, y);
        if (v < 4)
            PutPixel(dc, rect, x, y, m_PaletteColors[v], true);
    });
}

void VectorPreview::FillTriangleSolid(HDC dc, const double p1[2], const double p2[2], const double p3[2],
                                      COLORREF color)
{
    const SIZE view = GetViewSize();
    const RECT rect = GetViewRectInView();
    const double* p[3] = {p1, p2, p3};
    ScanTriangle(p, view.cx - 1, view.cy - 1, [&](int x, int y) { PutPixel(dc, rect, x, y, color, true); });
}

void VectorPreview::FormatMapFeatureText(std::string& out, const PreviewItemKey& key)
{
    out.clear();
    // The key holds the map index in 'type', the 1-based tile in 'number' and the 1-based feature
    // in 'segment'; any value that does not lead to a whole feature leaves the text empty.
    const RecordView record = RecordView::Of(m_MapSet, key.type);
    if (!record.w || key.number <= 0 || key.segment <= 0)
        return;
    const uint32_t tiles = record.U32(TileCountWord);
    if (uint32_t(key.number) > tiles)
        return;
    uint32_t tile = record.U32(FirstTileWord);
    // Tiles before the wanted one are stepped over with the same checks the drawing walk uses.
    for (int t = 1; t < key.number; ++t)
    {
        if (!record.Has(tile, TileHeadWords))
            return;
        const uint32_t size = record.U32(tile);
        if (size < TileHeadWords || !record.Has(tile, size))
            return;
        tile += size;
    }
    if (!record.Has(tile, TileHeadWords))
        return;
    const uint32_t tileSize = record.U32(tile);
    // The feature number must not exceed the tile's feature count.
    if (tileSize < TileHeadWords || !record.Has(tile, tileSize) || uint32_t(key.segment) > record.U32(tile + 14))
        return;
    const uint32_t tileEnd = tile + tileSize;
    uint32_t feature = tile + TileHeadWords;
    // Features before the wanted one are stepped over with the checks DrawTile uses.
    for (int f = 1; f < key.segment; ++f)
    {
        if (feature + FeatureTypeWord + 1 > tileEnd)
            return;
        const uint32_t size = record.U32(feature);
        if (size <= FeatureTypeWord || uint64_t(feature) + size > tileEnd)
            return;
        feature += size;
    }
    if (feature + FeatureTypeWord + 1 > tileEnd)
        return;
    const uint32_t size = record.U32(feature);
    if (size <= FeatureTypeWord || uint64_t(feature) + size > tileEnd)
        return;
    const uint32_t end = feature + size;
    const uint16_t type = record.w[feature + FeatureTypeWord];
    const int kind = (type >> 2) & 0xF, symbol = type >> 6;
    uint32_t names = 0, countWord = 0;
    // Lines and areas name their symbols from their own sections; all four point-like kinds use
    // the point section.
    switch (kind)
    {
    case KindPolyLine:
    case KindPolyLineLabel:
        names = record.U32(LineNamesWord);
        countWord = LineCountWord;
        break;
    case KindPolygon:
    case KindPolygonLabel:
        names = record.U32(AreaNamesWord);
        countWord = AreaCountWord;
        break;
    case KindPoint:
    case KindPointLabel:
    case KindMultiPoint:
    case KindMultiPointLabel:
        names = record.U32(PointNamesWord);
        countWord = PointCountWord;
        break;
    default:
        return;
    }
    const int count = int16_t(record.w[countWord]);
    std::string name;
    // A symbol outside the section or without a names entry gives an empty name; the name text may
    // run to the end of the record.
    if (symbol < count)
        if (const uint32_t entry = record.Entry(names, symbol))
            name = record.Text(entry, record.n);
    // The text is "MAP: " and the name; feature kinds without a label end here.
    out = "MAP: " + name;
    std::string label;
    if (kind == KindPointLabel)
    {
        if (feature + PointLabelWord < end)
            label = record.Text(feature + PointLabelWord, end);
    }
    else if (kind == KindPolyLineLabel || kind == KindPolygonLabel || kind == KindMultiPointLabel)
    {
        // These kinds carry a label only where its offset is not 0.
        const uint32_t offset = feature + LabelOffsetWord + 2 <= end ? record.U32(feature + LabelOffsetWord) : 0;
        // The label offset is relative to the feature's start and must fall inside it; 0 or an
        // offset past the end leaves only the name line.
        if (offset == 0 || uint64_t(feature) + offset >= end)
            return;
        label = record.Text(feature + offset, end);
    }
    else
        return;
    // The label goes on a second line, indented by nine spaces.
    out += "\r\n         " + label;
}
