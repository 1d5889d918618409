/*
 * Builds a multi-part line record. Initialize adds the fixed fields and label and pushes a leading
 * 0 boundary entry; each StartPart then opens a part whose entry AddPoint counts points into, so
 * entries read 0, end of part 1, end of part 2. Points lie last with the label just before them,
 * so every change recomputes both offsets from m_Size. Clip rebuilds the parts from segments cut
 * by ClipSegment, moving the old lists aside and back if memory runs out. Serialize writes each
 * entry as a word offset.
 */
#include "mapset/UID_PolyLineV1.h"

#include "mapset/RecordWords.h"

#include <cmath>
#include <new>
#include <utility>

UID_PolyLineV1::UID_PolyLineV1() : m_LabelStart(0), m_PointsStart(0), m_UnlabelledKind(FeaturePolyLine)
{
    m_Kind = FeaturePolyLine;
}

uint32_t UID_PolyLineV1::LabelWordCount() const
{
    return m_LabelStart != 0 ? LabelWords(m_Label.size()) : 0;
}

void UID_PolyLineV1::UpdateOffsets()
{
    // With size 60, 4 points and a 2-word label, points start at 48 and the label at 46.
    m_PointsStart = m_Size - UID_PackedPointV1::WordCount * static_cast<uint32_t>(m_Points.size());
    if (m_LabelStart != 0)
        m_LabelStart = m_PointsStart - LabelWordCount();
}

int UID_PolyLineV1::Initialize(const std::string& label)
{
    m_Box.Clear();
    // Expects the head-only size of a fresh object and raises it to FixedWords.
    m_Size += FixedWords - HeadWords;
    SetLabel(label);
    m_PointsStart = m_Size;
    try
    {
        // Pushes the leading 0 entry. The size rises only after push_back, so a failed allocation
        // leaves it unchanged.
        StartPart();
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return 0;
    }
    return 1;
}

void UID_PolyLineV1::SetLabel(const std::string& label)
{
    if (m_LabelStart != 0)
    {
        m_Size -= LabelWords(m_Label.size());
        m_LabelStart = 0;
    }
    m_Label = TrimTrailingBlanks(label);
    if (!m_Label.empty())
    {
        // Any nonzero value marks a label here; UpdateOffsets then moves it to just before the
        // points.
        m_LabelStart = m_Size;
        m_Size += LabelWords(m_Label.size());
        // The labelled kind is the unlabelled one plus 1, so 2 becomes 3.
        m_Kind = m_UnlabelledKind + 1;
    }
    else
    {
        m_Kind = m_UnlabelledKind;
    }
    UpdateOffsets();
}

void UID_PolyLineV1::StartPart()
{
    // Each entry costs 2 words, its u32 offset in Serialize.
    m_Boundaries.push_back(static_cast<uint32_t>(m_Points.size()));
    m_Size += 2;
    UpdateOffsets();
}

void UID_PolyLineV1::AddPoint(const UID_PackedPointV1& point)
{
    // A point needs a part to join.
    if (m_Boundaries.empty())
        StartPart();
    m_Points.push_back(point);
    // The last entry is one past the last point of the part being filled.
    ++m_Boundaries.back();
    m_Size += UID_PackedPointV1::WordCount;
    m_Box.Add(point.GetLat(), point.GetLon());
    m_Valid = 1;
    UpdateOffsets();
}

int UID_PolyLineV1::GetBox(double* north, double* south, double* east, double* west) const
{
    return m_Box.Get(north, south, east, west);
}

void UID_PolyLineV1::SetClipExtent(double north, double south, double east, double west)
{
    m_ClipExtent = BoxOfPositions(north, east, south, west);
}

void UID_PolyLineV1::Clear()
{
    m_Size -= UID_PackedPointV1::WordCount * static_cast<uint32_t>(m_Points.size());
    m_Size -= 2 * static_cast<uint32_t>(m_Boundaries.size());
    m_Points.clear();
    m_Boundaries.clear();
    UpdateOffsets();
    m_Box.Clear();
    m_Valid = 0;
}

void UID_PolyLineV1::TakeShape(Shape& shape)
{
    // The lists move out by swap. shape.size keeps the old size, while m_Size drops by their
    // words.
    shape.points.swap(m_Points);
    shape.boundaries.swap(m_Boundaries);
    shape.size = m_Size;
    shape.labelStart = m_LabelStart;
    shape.pointsStart = m_PointsStart;
    shape.box = m_Box;
    shape.valid = m_Valid;
    m_Size -= UID_PackedPointV1::WordCount * static_cast<uint32_t>(shape.points.size()) +
              2 * static_cast<uint32_t>(shape.boundaries.size());
    m_Box.Clear();
    m_Valid = 0;
    UpdateOffsets();
}

void UID_PolyLineV1::RestoreShape(Shape& shape)
{
    m_Points.swap(shape.points);
    m_Boundaries.swap(shape.boundaries);
    m_Size = shape.size;
    m_LabelStart = shape.labelStart;
    m_PointsStart = shape.pointsStart;
    m_Box = shape.box;
    m_Valid = shape.valid;
}

int UID_PolyLineV1::Clip()
{
    // The lists are moved aside rather than copied.
    Shape shape;
    TakeShape(shape);
    const std::vector<UID_PackedPointV1>& points = shape.points;
    const std::vector<uint32_t>& boundaries = shape.boundaries;

    // Clipped points restart unassigned and with role 3.
    const auto add = [this](UID_PackedPointV1 point) {
        point.SetLevel(-1);
        point.SetRole(3);
        AddPoint(point);
    };
    try
    {
        // Most pieces keep few of the points; a whole line keeps them all.
        m_Points.reserve(points.size());
        StartPart();
        for (std::size_t k = 1; k < boundaries.size(); ++k)
        {
            const uint32_t from = boundaries[k - 1];
            const uint32_t to = boundaries[k];
            if (to <= from)
                continue;
            bool open = false;
            const UID_PackedPointV1* prev = &points[from];
            for (uint32_t i = from + 1; i < to; ++i)
            {
                const UID_PackedPointV1* cur = &points[i];
                UID_PackedPointV1 a = *prev;
                UID_PackedPointV1 b = *cur;
                // Works on copies: 0 drops the segment, 1 keeps both ends, 2 moves the start, 3
                // moves the end, 4 moves both.
                const int r = ClipSegment(m_ClipExtent, a, b);
                if (r >= 1)
                {
                    if (!open)
                    {
                        StartPart();
                        open = true;
                    }
                    // An unmoved end is added later, either as the next segment's start or after
                    // the loop.
                    add(a);
                    if (r >= 3)
                    {
                        // A moved end is where the line leaves the extent, so the part closes.
                        // Inside P0, outside P1 and inside P2 give two parts: P0 with the exit
                        // point, then the entry point with P2.
                        add(b);
                        open = false;
                    }
                }
                prev = cur;
            }
            // A one-point part has no segment and adds nothing.
            if (open)
                add(*prev);
        }
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        // The half-built lists go into shape and are dropped, while the old ones come back.
        RestoreShape(shape);
        return 0;
    }
    // Returns the entry count, one more than the number of parts; 1 means nothing survived and the
    // feature stays invalid.
    return static_cast<int>(m_Boundaries.size());
}

int UID_PolyLineV1::ErasePartRange(int first, int last)
{
    const int count = static_cast<int>(m_Boundaries.size());
    // first must be 0 .. count - 1, and last must be -1 or above first and below count; otherwise
    // nothing changes.
    if (!(first < last || last == -1) || first < 0 || first >= count || !(last < count || last == -1))
        return count;
    const uint32_t s = first == 0 ? 0 : m_Boundaries[static_cast<std::size_t>(first - 1)];
    const uint32_t e = last == -1 ? static_cast<uint32_t>(m_Points.size()) : m_Boundaries[static_cast<std::size_t>(last)];
    const int end = last == -1 ? count : last;
    m_Points.erase(m_Points.begin() + s, m_Points.begin() + e);
    m_Boundaries.erase(m_Boundaries.begin() + first, m_Boundaries.begin() + end);
    for (std::size_t k = static_cast<std::size_t>(first); k < m_Boundaries.size(); ++k)
        m_Boundaries[k] -= e - s;
    // 3 words per removed point and 2 per removed entry, which keeps Serialize's size check true.
    m_Size -= UID_PackedPointV1::WordCount * (e - s) + 2 * static_cast<uint32_t>(end - first);
    if (m_Points.empty())
        m_Valid = 0;
    UpdateOffsets();
    return static_cast<int>(m_Boundaries.size());
}

int UID_PolyLineV1::AssignPartDetailLevels()
{
    if (m_Points.empty())
        return 0;
    // Part k runs from entry k - 1 to entry k.
    for (std::size_t k = 1; k < m_Boundaries.size(); ++k)
        AssignDetailLevels(m_Boundaries[k - 1], m_Boundaries[k]);
    return 1;
}

namespace
{
// Single-precision scales; 0 for level 7 chooses nothing by distance.
const float LineScales[8] = {0.00006f, 0.0002f, 0.00062f, 0.002f, 0.00625f, 0.02778f, 0.1f, 0.0f};
const double LineSpacing = 4.5;
} // namespace

void UID_PolyLineV1::AssignDetailLevels(std::size_t first, std::size_t last)
{
    if (last > m_Points.size() || first >= last)
        return;
    UID_PackedPointV1& end = m_Points[last - 1];
    // The part's last point is always level 0.
    end.SetLevel(0);
    // A closed line keeps its closing segment at every level.
    if (last - first >= 2 && end.GetLat() == m_Points[first].GetLat() && end.GetLon() == m_Points[first].GetLon())
        m_Points[last - 2].SetLevel(0);

    // Only points still at -1 take a level; levels set before the call stay.
    for (int level = 0; level < 8; ++level)
    {
        std::size_t start = first;
        while (start < last && m_Points[start].GetLevel() != -1)
            ++start;
        if (start == last)
            break;
        m_Points[start].SetLevel(level);
        std::size_t anchor = start;
        std::size_t i = start + 1;
        // anchor moves over the run of already levelled points that follows start.
        while (i < last && m_Points[i].GetLevel() != -1)
            anchor = i++;
        const double k = LineScales[level];
        for (; i < last; ++i)
        {
            UID_PackedPointV1& point = m_Points[i];
            // Points levelled earlier are skipped without moving the anchor, so spacing is
            // measured from the last point chosen at this level.
            if (point.GetLevel() != -1)
                continue;
            // Chosen when the ground distance is above 4.5 / k: 75 km at level 0 and about 45 m at
            // level 6, with k widened from float.
            if (DetailDistance(m_Box, point, m_Points[anchor], k) > LineSpacing)
            {
                point.SetLevel(level);
                anchor = i;
            }
        }
    }
    for (std::size_t i = first; i < last; ++i)
        if (m_Points[i].GetLevel() == -1)
            m_Points[i].SetLevel(7);
}

uint16_t* UID_PolyLineV1::Serialize(uint16_t* out, int room) const
{
    // Written only with its fixed fields and at least one part.
    if (!CanWrite(room) || m_Boundaries.size() < 2 ||
        m_Size != FixedWords + 2 * m_Boundaries.size() + LabelWordCount() +
                      UID_PackedPointV1::WordCount * m_Points.size())
        return out;
    // Reached only with at least two entries and with m_Size equal to fixed fields, 2 words per
    // entry, label and points.
    uint16_t* p = SerializeHead(out);
    p = PutU32(p, m_LabelStart);
    p = m_Box.Serialize(p);
    // The count written is the number of parts, one less than the entries.
    p = PutU16(p, static_cast<uint16_t>(m_Boundaries.size() - 1));
    for (uint32_t boundary : m_Boundaries)
        p = PutU32(p, boundary * UID_PackedPointV1::WordCount + m_PointsStart);
    if (m_LabelStart != 0)
        p = PutLabel(p, m_Label);
    for (const UID_PackedPointV1& point : m_Points)
        p = point.Serialize(p);
    return p;
}

int ClipSegment(const UID_PosExtent& extent, UID_PackedPointV1& a, UID_PackedPointV1& b)
{
    // An empty extent holds everything.
    double north = 0, south = 0, east = 0, west = 0;
    if (!extent.Get(&north, &south, &east, &west))
        return 1;
    // Longitudes are compared unwrapped, so that an extent ending on the
    // antimeridian (east stored as -pi) still holds what lies west of it.
    const double ue = extent.UnwrapLongitude(east);
    const double uw = extent.UnwrapLongitude(west);
    // Bits: 1 north, 2 south, 4 east, 8 west of the extent.
    const auto outcode = [&](const UID_PackedPointV1& p) {
        int code = 0;
        if (p.GetLat() > north)
            code |= 1;
        else if (p.GetLat() < south)
            code |= 2;
        const double u = extent.UnwrapLongitude(p.GetLon());
        if (u > ue)
            code |= 4;
        else if (u < uw)
            code |= 8;
        return code;
    };
    int ca = outcode(a);
    int cb = outcode(b);
    int result = 1;
    // Each move settles one edge for one end; more moves than edges only
    // come from rounding at a corner.
    for (int moves = 0; moves < 8; ++moves)
    {
        // Both ends lie beyond the same edge, so the segment misses the extent.
        if (ca & cb)
            return 0;
        if ((ca | cb) == 0)
            return result;
        const bool moveStart = ca != 0;
        const int code = moveStart ? ca : cb;
        const double latA = a.GetLat(), latB = b.GetLat();
        const double ua = extent.UnwrapLongitude(a.GetLon());
        const double ub = extent.UnwrapLongitude(b.GetLon());
        double lat, lon;
        if (code & 3)
        {
            lat = (code & 1) ? north : south;
            // The longitude is interpolated in unwrapped form, then wrapped. latB differs from
            // latA here: the moved end is beyond this edge and the other end is not, or the AND
            // test would have returned.
            lon = WrapLongitude(((lat - latA) * ub - (lat - latB) * ua) / (latB - latA));
        }
        else
        {
            lon = (code & 4) ? ue : uw;
            // For the same reason, ub differs from ua on a longitude edge.
            lat = (latB * (lon - ua) - latA * (lon - ub)) / (ub - ua);
        }
        if (moveStart)
        {
            a.SetPosition(lat, lon);
            // With a inside and b north of the extent, b moves once, giving 3.
            result = (result == 3 || result == 4) ? 4 : 2;
            ca = outcode(a);
        }
        else
        {
            b.SetPosition(lat, lon);
            result = (result == 2 || result == 4) ? 4 : 3;
            cb = outcode(b);
        }
    }
    // Eight moves without settling drop the segment.
    return 0;
}
