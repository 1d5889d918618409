/*
 * Turns point features into receiver record words: positions become 21-bit latitude and 22-bit
 * longitude counts, three words per vertex, after a three-word head of size, kind and symbol
 * index. Single points and multipoints keep m_Size and their label and points offsets in step as
 * labels and points change. A multipoint can be clipped, can have a range erased, or can be
 * reordered by AssignDetailLevels, a greedy spacing selection run level by level that pumps window
 * messages every hundred picks.
 */
#include "mapset/UID_FeatureV1.h"

#include "core/QuendelError.h"
#include "mapset/RecordWords.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// Sphere radius in metres, used by DetailDistance and for the selection grid's cell size.
const double EarthRadius = 6371200.0;

// Latitude A is a 21-bit and longitude B a 22-bit two's-complement count.
const int32_t LatitudeMax = (1 << 20) - 1;
const int32_t LatitudeMin = -(1 << 20);

// Rounds toward zero: 0.5 rad over pi / 2^21 is 333772.1, giving 333772. NaN, infinity or more
// than 1e15 units give 0, which keeps the conversion defined.
int64_t TruncatedUnits(double radians)
{
    const double units = std::trunc(radians / UID_PackedPointV1::Unit);
    if (!std::isfinite(units))
        return 0;
    if (units > 1e15 || units < -1e15)
        return 0;
    return static_cast<int64_t>(units);
}

// +pi/2 is 2^20 units, one past the largest code: it is written as the
// largest code instead of wrapping round to the south pole.
uint32_t PackLatitude(double lat)
{
    int64_t a = TruncatedUnits(lat);
    a = std::min<int64_t>(std::max<int64_t>(a, LatitudeMin), LatitudeMax);
    // The cast keeps the two's-complement bits, and Serialize uses only the low 21, so -1 is
    // written as 0x1FFFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(a));
}

// 2^22 units are a full turn, so the low 22 bits keep the meridian: +pi is
// written as -pi.
uint32_t PackLongitude(double lon)
{
    // -1 unit masks to 0x3FFFFF, and both +pi and -pi (plus and minus 2^21 units) mask to
    // 0x200000.
    return static_cast<uint32_t>(TruncatedUnits(lon) & 0x3FFFFF);
}
} // namespace

// ---------------------------------------------------------------------------
// UID_FeatureV1

UID_FeatureV1::UID_FeatureV1() : m_Size(HeadWords), m_Kind(FeatureNone), m_SymbolIndex(0), m_Valid(0) {}

uint16_t* UID_FeatureV1::SerializeHead(uint16_t* out) const
{
    out = PutU32(out, m_Size);
    // Kind goes in bits 2-5 and symbol index in bits 6-15: kind 7 with symbol 5 gives 28 | 320 =
    // 348.
    return PutU16(out, static_cast<uint16_t>(((m_Kind & 0xF) << 2) | ((m_SymbolIndex & 0x3FF) << 6)));
}

// Writes without checking room, so callers test CanWrite first. A labelStart of 0 means no label,
// and then no label words are written.
uint16_t* UID_FeatureV1::SerializePointList(uint16_t* out, uint32_t labelStart, const UID_PosExtent& box,
                                            uint32_t pointsStart, const std::string& label,
                                            const std::vector<UID_PackedPointV1>& points) const
{
    uint16_t* p = SerializeHead(out);
    p = PutU32(p, labelStart);
    p = box.Serialize(p);
    p = PutU16(p, static_cast<uint16_t>(points.size()));
    p = PutU32(p, pointsStart);
    if (labelStart != 0)
        p = PutLabel(p, label);
    for (const UID_PackedPointV1& point : points)
        p = point.Serialize(p);
    return p;
}

uint16_t* UID_FeatureV1::Serialize(uint16_t* out, int room) const
{
    if (!m_Valid || room < HeadWords)
        return out;
    return SerializeHead(out);
}

// ---------------------------------------------------------------------------
// UID_PackedPointV1

const double UID_PackedPointV1::Unit = 3.14159265358979323846 / 2097152.0;

// Word 0 holds level, role and latitude bits 10-20; word 1 holds longitude bits 0-15; word 2 holds
// latitude bits 0-9 and longitude bits 16-21. A level of -1 masks to 7.
uint16_t* UID_PackedPointV1::Serialize(uint16_t* out) const
{
    const uint32_t a = PackLatitude(m_Lat);
    const uint32_t b = PackLongitude(m_Lon);
    out[0] = static_cast<uint16_t>((static_cast<uint32_t>(m_Level) & 7) |
                                   ((static_cast<uint32_t>(m_Role) & 3) << 3) | (((a >> 10) & 0x7FF) << 5));
    out[1] = static_cast<uint16_t>(b & 0xFFFF);
    out[2] = static_cast<uint16_t>((a & 0x3FF) | (((b >> 16) & 0x3F) << 10));
    return out + WordCount;
}

UID_PackedPointV1 UID_PackedPointV1::Unpack(const uint16_t in[3])
{
    // The sign-carrying high parts, then the low bits below them.
    const int32_t a = static_cast<int16_t>(in[0] & 0xFFE0) * 32 + (in[2] & 0x3FF);
    // Example: latitude -1 leaves 0xFFE0 in word 0 and 0x3FF in word 2; int16_t 0xFFE0 is -32,
    // times 32 is -1024, plus 1023 is -1. A written +pi reads back as -2^21 units, that is -pi.
    const int32_t b = static_cast<int16_t>(in[2] & 0xFC00) * 64 + in[1];
    return UID_PackedPointV1(a * Unit, b * Unit, (in[0] >> 3) & 3, in[0] & 7);
}

// ---------------------------------------------------------------------------
// UID_PointV1

UID_PointV1::UID_PointV1(const std::string& label) : m_LabelStart(0), m_LabelEnd(0)
{
    m_Kind = FeaturePoint;
    // Head plus one packed point is 6 words. The point counts as valid at once, and SetLabel adds
    // any label words.
    m_Size = HeadWords + WordCount;
    m_Valid = 1;
    SetLabel(label);
}

void UID_PointV1::SetLabel(const std::string& label)
{
    // The old label's words come off first, so repeated calls do not pile up size.
    if (m_LabelStart != 0)
    {
        m_Size -= LabelWords(m_Label.size());
        m_LabelStart = 0;
        m_LabelEnd = 0;
    }
    // A text of blanks only is kept whole.
    m_Label = TrimTrailingBlanks(label);
    if (m_Label.empty())
        m_Label = label;
    if (!m_Label.empty())
    {
        // The label follows head and point: label "abc" starts at 6 and takes LabelWords(3) = 2
        // words, so size and end become 8.
        m_LabelStart = static_cast<uint16_t>(m_Size);
        m_Size += LabelWords(m_Label.size());
        m_LabelEnd = static_cast<uint16_t>(m_Size);
        m_Kind = FeaturePointLabel;
    }
    else
    {
        m_Kind = FeaturePoint;
    }
}

uint16_t* UID_PointV1::Serialize(uint16_t* out, int room) const
{
    if (!CanWrite(room))
        return out;
    uint16_t* p = SerializeHead(out);
    // The call is qualified because both bases declare a Serialize; this writes the 3 point words.
    p = UID_PackedPointV1::Serialize(p);
    if (m_Kind == FeaturePointLabel && m_LabelStart != 0)
        p = PutLabel(p, m_Label);
    return p;
}

// ---------------------------------------------------------------------------
// UID_PointsV1

UID_PointsV1::UID_PointsV1() : m_LabelStart(0), m_PointsStart(FixedWords)
{
    m_Kind = FeatureMultiPoint;
    // 16 fixed words. m_Valid stays 0 until AddPoint, so an empty multipoint writes nothing.
    m_Size = FixedWords;
}

void UID_PointsV1::SetLabel(const std::string& label)
{
    // Points lie last, so both offsets are worked back from m_Size minus the points' words.
    const uint32_t pointWords = 3 * static_cast<uint32_t>(m_Points.size());
    if (m_LabelStart != 0)
    {
        m_Size -= LabelWords(m_Label.size());
        m_LabelStart = 0;
    }
    // Unlike the single point, text of blanks only trims to empty here and leaves no label.
    m_Label = TrimTrailingBlanks(label);
    if (!m_Label.empty())
    {
        // The label lies between the fixed fields and the points.
        m_LabelStart = static_cast<uint16_t>(m_Size - pointWords);
        // Two points with label "abc": size 22 gives label start 16, then size 24 and points start
        // 18.
        m_Size += LabelWords(m_Label.size());
        m_Kind = FeatureMultiPointLabel;
    }
    else
    {
        m_Kind = FeatureMultiPoint;
    }
    m_PointsStart = m_Size - pointWords;
}

void UID_PointsV1::AddPoint(const UID_PackedPointV1& point)
{
    m_Points.push_back(point);
    m_Size += UID_PackedPointV1::WordCount;
    m_Box.Add(point.GetLat(), point.GetLon());
    m_Valid = 1;
}

int UID_PointsV1::GetBox(double* north, double* south, double* east, double* west) const
{
    return m_Box.Get(north, south, east, west);
}

void UID_PointsV1::SetClipExtent(double north, double south, double east, double west)
{
    m_ClipExtent = BoxOfPositions(north, east, south, west);
}

int UID_PointsV1::Clip()
{
    if (m_Points.empty())
        return 0;
    double north = 0, south = 0, east = 0, west = 0;
    m_Box.Get(&north, &south, &east, &west);
    const auto inside = [this](double lat, double lon) { return m_ClipExtent.Intersects(lat, lat, lon, lon) != 0; };
    // When all four box corners, each tested as a zero-size box, lie in the clip extent, the
    // points are kept untouched.
    if (inside(north, west) && inside(north, east) && inside(south, west) && inside(south, east))
        return static_cast<int>(m_Points.size());

    // Otherwise points are compacted in order and the box is rebuilt from those kept; each dropped
    // point takes 3 words off m_Size.
    m_Box.Clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Points.size(); ++i)
    {
        const UID_PackedPointV1& point = m_Points[i];
        if (m_ClipExtent.Contains(point))
        {
            m_Box.Add(point.GetLat(), point.GetLon());
            m_Points[kept++] = point;
        }
        else
        {
            m_Size -= UID_PackedPointV1::WordCount;
        }
    }
    m_Points.resize(kept);
    // Keeping nothing marks the feature invalid, so it is not written.
    m_Valid = kept > 0 ? 1 : 0;
    return static_cast<int>(kept);
}

int UID_PointsV1::ErasePoints(int first, int last)
{
    const int count = static_cast<int>(m_Points.size());
    // first must be 0 .. count - 1, and last must be -1 or first < last < count; otherwise nothing
    // changes. With 5 points, ErasePoints(1, 3) removes two points, takes 6 words off and returns
    // 3. Use -1 to reach the end, because last == count is refused.
    if (first < 0 || first >= count)
        return count;
    if (last != -1 && !(last < count && first < last))
        return count;
    const int end = last == -1 ? count : last;
    m_Points.erase(m_Points.begin() + first, m_Points.begin() + end);
    m_Size -= static_cast<uint32_t>(UID_PackedPointV1::WordCount * (end - first));
    m_Valid = m_Points.empty() ? 0 : 1;
    return static_cast<int>(m_Points.size());
}

namespace
{
// The selection radius in metres is MultiPointSpacing / k: about 133 km at level 0 and 80 m at
// level 6.
const double MultiPointScales[7] = {0.00006, 0.0002, 0.00062, 0.002, 0.00625, 0.02778, 0.1};
const double MultiPointSpacing = 8.0;

// The points selected so far, filed in cells of one selection radius, so
// that a candidate is compared only with selected points that can lie
// within the radius. Gives the same answer as comparing with all of them.
class SelectionGrid
{
public:
    // A cell is the radius as an angle, 8 / (k * 6371200) rad, which is about 1.26e-5 at k = 0.1.
    // m_MaxLon below m_MinLon marks that no point has been inserted.
    SelectionGrid(const UID_PosExtent& reference, double k)
        : m_Reference(reference), m_K(k), m_Cell(MultiPointSpacing / (k * EarthRadius)), m_MinLon(0), m_MaxLon(-1)
    {
    }

    void Insert(const UID_PackedPointV1* point)
    {
        const int64_t lonCell = LonCell(*point);
        if (m_MaxLon < m_MinLon)
            m_MinLon = m_MaxLon = lonCell;
        m_MinLon = std::min(m_MinLon, lonCell);
        m_MaxLon = std::max(m_MaxLon, lonCell);
        m_Cells[Key(LatCell(*point), lonCell)].push_back(point);
    }

    // D(p, s, k) > spacing for every selected s.
    bool FarFromAll(const UID_PackedPointV1& p) const
    {
        if (m_Cells.empty())
            return true;
        const int64_t latCell = LatCell(p);
        const int64_t lonCell = LonCell(p);
        // One cell of latitude is the radius; a cell more on each side
        // covers rounding. The longitude window widens with 1 / cos(lat).
        const double c = std::cos(p.GetLat());
        int64_t lonFrom = m_MinLon, lonTo = m_MaxLon;
        // Near the poles cos(lat) nears 0, and every occupied column is scanned. At 60 degrees the
        // span is 4, so columns lonCell - 4 .. lonCell + 4 are searched when that is fewer than
        // the occupied range.
        if (c > 1e-9)
        {
            const double span = 1.0 / c + 2.0;
            if (span < static_cast<double>(m_MaxLon - m_MinLon + 1))
            {
                const int64_t n = static_cast<int64_t>(std::ceil(span));
                lonFrom = std::max(m_MinLon, lonCell - n);
                lonTo = std::min(m_MaxLon, lonCell + n);
            }
        }
        for (int64_t i = latCell - 2; i <= latCell + 2; ++i)
            for (int64_t j = lonFrom; j <= lonTo; ++j)
            {
                const auto found = m_Cells.find(Key(i, j));
                if (found == m_Cells.end())
                    continue;
                for (const UID_PackedPointV1* s : found->second)
                    if (!(DetailDistance(m_Reference, p, *s, m_K) > MultiPointSpacing))
                        return false;
            }
        return true;
    }

private:
    int64_t LatCell(const UID_PackedPointV1& p) const { return static_cast<int64_t>(std::floor(p.GetLat() / m_Cell)); }
    int64_t LonCell(const UID_PackedPointV1& p) const
    {
        return static_cast<int64_t>(std::floor(m_Reference.UnwrapLongitude(p.GetLon()) / m_Cell));
    }
    // The latitude cell sits above bit 32 and the longitude cell is added below; keys stay
    // distinct while longitude indices stay within 2^31.
    static int64_t Key(int64_t lat, int64_t lon) { return lat * 0x100000000LL + lon; }

    // The extent is held by reference, and m_Cells holds pointers into the point vector. Both must
    // outlive the grid, and the vector must not reallocate while it is in use.
    const UID_PosExtent& m_Reference;
    double m_K;
    double m_Cell;
    int64_t m_MinLon;
    int64_t m_MaxLon;
    std::unordered_map<int64_t, std::vector<const UID_PackedPointV1*>> m_Cells;
};
} // namespace

void UID_PointsV1::AssignDetailLevels()
{
    if (m_Points.empty())
        return;
    double north = 0, south = 0, east = 0, west = 0;
    m_Box.Get(&north, &south, &east, &west);
    double centreLon = (m_Box.UnwrapLongitude(east) + m_Box.UnwrapLongitude(west)) / 2;
    if (centreLon < -UID_PosExtent::Pi)
        centreLon += UID_PosExtent::TwoPi;
    const UID_PackedPointV1 centre((north + south) / 2, centreLon, 3, -1);

    struct Entry
    {
        std::size_t index;
        double distance;
    };
    std::vector<Entry> sorted;
    sorted.reserve(m_Points.size());
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        sorted.push_back({i, DetailDistance(m_Box, m_Points[i], centre, 1.0)});
    // Points are ranked by distance in metres from the box centre; equal distances keep their
    // input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });

    std::vector<std::size_t> selection; // indices into m_Points, in selection order
    std::vector<char> selected(m_Points.size(), 0);
    selection.reserve(m_Points.size());
    const auto select = [&](std::size_t index, int level) {
        m_Points[index].SetLevel(level);
        selected[index] = 1;
        selection.push_back(index);
        if (selection.size() % 100 == 0)
            DispatchPendingMessages();
    };
    // The point nearest the centre always gets level 0.
    select(sorted[0].index, 0);

    for (int level = 0; level < 7 && selection.size() < m_Points.size(); ++level)
    {
        // A fresh grid is built for each level, because k and so the cell size change; it is
        // seeded with every point chosen at earlier levels.
        SelectionGrid grid(m_Box, MultiPointScales[level]);
        for (std::size_t index : selection)
            grid.Insert(&m_Points[index]);
        for (const Entry& entry : sorted)
        {
            if (selected[entry.index])
                continue;
            const UID_PackedPointV1& candidate = m_Points[entry.index];
            if (grid.FarFromAll(candidate))
            {
                select(entry.index, level);
                // Inserted at once, so later candidates at this level must keep their distance
                // from it too.
                grid.Insert(&m_Points[entry.index]);
            }
        }
    }

    std::vector<UID_PackedPointV1> ordered;
    ordered.reserve(m_Points.size());
    for (std::size_t index : selection)
        ordered.push_back(m_Points[index]);
    for (const Entry& entry : sorted)
        if (!selected[entry.index])
        {
            // Unchosen points take level 7 and follow the chosen ones in distance order; the
            // count, m_Size and the offsets are unchanged.
            m_Points[entry.index].SetLevel(7);
            ordered.push_back(m_Points[entry.index]);
        }
    m_Points.swap(ordered);
}

uint16_t* UID_PointsV1::Serialize(uint16_t* out, int room) const
{
    if (!CanWrite(room))
        return out;
    return SerializePointList(out, m_LabelStart, m_Box, m_PointsStart, m_Label, m_Points);
}

// ---------------------------------------------------------------------------

double DetailDistance(const UID_PosExtent& reference, const UID_PackedPointV1& p, const UID_PackedPointV1& q,
                      double k)
{
    // The longitude difference is scaled by cos of p's latitude only, so D(p, q) may differ from
    // D(q, p). 0.001 rad of latitude is 6371.2 m; at k = 0.002 that gives 12.7, above the spacing
    // 8.
    const double east = std::cos(p.GetLat()) *
                        (reference.UnwrapLongitude(q.GetLon()) - reference.UnwrapLongitude(p.GetLon())) * EarthRadius;
    const double north = (q.GetLat() - p.GetLat()) * EarthRadius;
    return k * std::sqrt(east * east + north * north);
}

void DispatchPendingMessages()
{
    MSG message;
    // A null window with a 0, 0 filter takes every message of the thread. Messages go out without
    // TranslateMessage, so key presses yield no character messages here.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A quit request belongs to the outer message loop: put it back.
        if (message.message == WM_QUIT) {
            // Reposting keeps the exit code, and returning lets the outer loop take the quit.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchMessageW(&message);
    }
}

void ReportMemoryFailure()
{
    ReportError(GetForegroundWindow(), QuendelError::MemoryAllocationFailed);
}
