/*
 * Implements named integer constants that link themselves, in construction order, into one doubly
 * linked list, and an iterator that walks the part of that list belonging to one class. A
 * vocabulary is the run of neighbouring constants whose dynamic type matches an anchor constant,
 * found by typeid comparison. The iterator moves inside that run, with BeforeFirst and End as
 * sentinel positions one step outside it, and its Find helpers search the run by value or by
 * case-insensitive name or abbreviation. The constants at the bottom are defined with an
 * initialisation priority, so their declaration order fixes the list and every vocabulary's order.
 */
#include "core/Enumeration.h"

#include <mbstring.h>

#include <new>
#include <typeinfo>

// Tail of the list; null until the first constant is built.
Enumeration* Enumeration::LastConstructed = nullptr;

// A null name becomes empty. The new constant is appended after the current tail and becomes the
// tail.
Enumeration::Enumeration(int value, const char* name)
    : m_Value(value), m_Name(name ? name : ""), m_Next(nullptr), m_Previous(LastConstructed)
{
    if (LastConstructed)
        LastConstructed->m_Next = this;
    LastConstructed = this;
}

// The copy takes the original's links but is not linked in: it can step through the list, yet no
// constant points to it.
Enumeration::Enumeration(const Enumeration& other)
    : m_Value(other.m_Value), m_Name(other.m_Name), m_Next(other.m_Next),
      m_Previous(other.m_Previous)
{
}

// Constants stay in the list: they live until the program ends.
Enumeration::~Enumeration() = default;

// Compares value and name only, not class: constants of two classes with equal value and name
// compare equal.
int Enumeration::IsEqual(const Enumeration& other) const
{
    return m_Value == other.m_Value && m_Name == other.m_Name;
}

int Enumeration::IsNotEqual(const Enumeration& other) const
{
    return !IsEqual(other);
}

// Links are copied too, so the target iterates from the source's position in the list.
Enumeration& Enumeration::operator=(const Enumeration& other)
{
    m_Value = other.m_Value;
    m_Name = other.m_Name;
    m_Next = other.m_Next;
    m_Previous = other.m_Previous;
    return *this;
}

AbbreviatedEnumeration::AbbreviatedEnumeration(int value, const char* name,
                                               const char* abbreviation)
    : Enumeration(value, name), m_Abbreviation(abbreviation ? abbreviation : "")
{
}

AbbreviatedEnumeration::AbbreviatedEnumeration(const AbbreviatedEnumeration& other)
    : Enumeration(other), m_Abbreviation(other.m_Abbreviation)
{
}

AbbreviatedEnumeration::~AbbreviatedEnumeration() = default;

// Also requires the abbreviations to match.
int AbbreviatedEnumeration::operator==(const AbbreviatedEnumeration& other) const
{
    return IsEqual(other) && m_Abbreviation == other.m_Abbreviation;
}

int AbbreviatedEnumeration::operator!=(const AbbreviatedEnumeration& other) const
{
    return !(*this == other);
}

AbbreviatedEnumeration& AbbreviatedEnumeration::operator=(const AbbreviatedEnumeration& other)
{
    Enumeration::operator=(other);
    m_Abbreviation = other.m_Abbreviation;
    return *this;
}

// ---------------------------------------------------------------------------

namespace
{
// Equal dynamic types, not merely a common base class; false when either pointer is null, which
// ends walks at both ends of the list.
bool SameClass(const Enumeration* a, const Enumeration* b)
{
    return a && b && typeid(*a) == typeid(*b);
}

// Case-insensitive comparison of multibyte strings through the C runtime's _mbsicmp.
bool EqualsIgnoringCase(const std::string& text, const std::string& other)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(text.c_str()),
                    reinterpret_cast<const unsigned char*>(other.c_str())) == 0;
}
} // namespace

// The cursor starts at the anchor itself, not at either end.
EnumerationIterator::EnumerationIterator(const Enumeration* anchor)
    : m_Current(anchor), m_Anchor(anchor)
{
}

// Nonzero atFirst puts the cursor on the first constant of the anchor's vocabulary, zero on the
// last.
EnumerationIterator::EnumerationIterator(const Enumeration* anchor, int atFirst)
    : m_Current(nullptr), m_Anchor(nullptr)
{
    Reset(anchor, atFirst);
}

// Two cursors are equal only when both position and anchor match.
int EnumerationIterator::operator==(const EnumerationIterator& other) const
{
    return m_Current == other.m_Current && m_Anchor == other.m_Anchor;
}

int EnumerationIterator::operator!=(const EnumerationIterator& other) const
{
    return !(*this == other);
}

void EnumerationIterator::operator++()
{
    // Each comparison walks the run from the anchor to build the sentinel, so a step costs time
    // proportional to the vocabulary's size.
    if (*this == End())
        return;
    if (*this == BeforeFirst())
        MoveToFirst();
    else if (m_Current)
        m_Current = m_Current->GetNext();
}

// Returns nothing, so the postfix form cannot be used inside an expression.
void EnumerationIterator::operator++(int)
{
    ++*this;
}

void EnumerationIterator::operator--()
{
    if (*this == BeforeFirst())
        return;
    if (*this == End())
        MoveToLast();
    else if (m_Current)
        m_Current = m_Current->GetPrevious();
}

void EnumerationIterator::operator--(int)
{
    --*this;
}

const Enumeration* EnumerationIterator::operator*() const
{
    // At a sentinel the cursor sits on another class's constant or on null, so the anchor is
    // returned instead; for example, at End of AlertAreaMode the cursor holds
    // AlertField::AreaMode.
    return SameClass(m_Current, m_Anchor) ? m_Current : m_Anchor;
}

// The vocabulary's end in the direction of the link: from the anchor along
// the link while the neighbour is of the same class.
void EnumerationIterator::MoveToEnd(Link link)
{
    m_Current = m_Anchor;
    // A null anchor leaves the cursor null.
    while (m_Current && SameClass((m_Current->*link)(), m_Current))
        m_Current = (m_Current->*link)();
}

// The constant one step past the vocabulary's end in the link's direction.
EnumerationIterator EnumerationIterator::PastEnd(Link link) const
{
    EnumerationIterator it(*this);
    it.MoveToEnd(link);
    // When the run ends at the list's head or tail, the sentinel's cursor is null.
    if (it.m_Current)
        it.m_Current = (it.m_Current->*link)();
    return it;
}

EnumerationIterator EnumerationIterator::BeforeFirst() const
{
    return PastEnd(&Enumeration::GetPrevious);
}

EnumerationIterator EnumerationIterator::End() const
{
    return PastEnd(&Enumeration::GetNext);
}

void EnumerationIterator::MoveToFirst()
{
    MoveToEnd(&Enumeration::GetPrevious);
}

void EnumerationIterator::MoveToLast()
{
    MoveToEnd(&Enumeration::GetNext);
}

void EnumerationIterator::SetAnchor(const Enumeration* anchor)
{
    // Moves the cursor to the new anchor as well.
    m_Current = m_Anchor = anchor;
}

void EnumerationIterator::Reset(const Enumeration* anchor, int atFirst)
{
    SetAnchor(anchor);
    MoveToEnd(atFirst ? &Enumeration::GetPrevious : &Enumeration::GetNext);
}

void EnumerationIterator::MoveToAnchor()
{
    m_Current = m_Anchor;
}

// The first constant of the vocabulary, in walking order, that matches; the
// cursor is put back then, and left at End when nothing matches.
template <typename Match>
const Enumeration* EnumerationIterator::Find(Match matches)
{
    // Without an anchor nothing is searched and the cursor stays as it is.
    if (!m_Anchor)
        return nullptr;
    const Enumeration* remembered = m_Current;
    const EnumerationIterator end = End();
    for (MoveToFirst(); *this != end; ++*this)
    {
        // Inside the run, dereferencing gives the cursor's constant itself.
        const Enumeration* constant = **this;
        if (matches(*constant))
        {
            m_Current = remembered;
            return constant;
        }
    }
    return nullptr;
}

const Enumeration* EnumerationIterator::FindByValue(int value)
{
    // AlertType values 7 and above 11 do not exist, so FindByValue(7) on that vocabulary returns
    // null.
    return Find([value](const Enumeration& constant) { return constant.GetValue() == value; });
}

const Enumeration* EnumerationIterator::FindByName(const std::string& text)
{
    return Find([&text](const Enumeration& constant) {
        const auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(&constant);
        // Example: "in" or "inside" both find AlertAreaMode::Inside when the anchor is in that
        // vocabulary.
        return EqualsIgnoringCase(text, constant.GetName()) ||
               (abbreviated && EqualsIgnoringCase(text, abbreviated->GetAbbreviation()));
    });
}

const Enumeration* EnumerationIterator::FindByName(const char* text)
{
    // A null text, or a failed allocation of its string copy, gives null.
    if (!text)
        return nullptr;
    try
    {
        return FindByName(std::string(text));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// The 96 constants. They form one list in this order, and the vocabularies are
// found as runs of it, so they are built here, together and before every other
// static object of the program (measurements test their units' classes).

#define QUENDEL_CONSTANT __attribute__((init_priority(1000)))

// AlertAreaMode is built first, so its BeforeFirst cursor is null.
const AlertAreaMode AlertAreaMode::Inside QUENDEL_CONSTANT(0, "Inside", "IN");
const AlertAreaMode AlertAreaMode::Outside QUENDEL_CONSTANT(1, "Outside", "OUT");

const AlertField AlertField::AreaMode QUENDEL_CONSTANT(0, "AreaMode");
const AlertField AlertField::CalcType QUENDEL_CONSTANT(1, "CalcType");
const AlertField AlertField::Date QUENDEL_CONSTANT(2, "Date");
const AlertField AlertField::Distance QUENDEL_CONSTANT(3, "Distance");
const AlertField AlertField::DistanceUnits QUENDEL_CONSTANT(4, "DistanceUnits");
const AlertField AlertField::ErrorLimit QUENDEL_CONSTANT(5, "ErrorLimit");
const AlertField AlertField::ErrorUnits QUENDEL_CONSTANT(6, "ErrorUnits");
const AlertField AlertField::Mode QUENDEL_CONSTANT(7, "Mode");
const AlertField AlertField::Name QUENDEL_CONSTANT(8, "Name");
const AlertField AlertField::Number QUENDEL_CONSTANT(9, "Number");
const AlertField AlertField::Remark QUENDEL_CONSTANT(10, "Remark");
const AlertField AlertField::Time QUENDEL_CONSTANT(11, "Time");
const AlertField AlertField::Type QUENDEL_CONSTANT(12, "Type");

const AlertMode AlertMode::Disabled QUENDEL_CONSTANT(0, "Disabled", "DIS");
const AlertMode AlertMode::Enabled QUENDEL_CONSTANT(1, "Enabled", "EN");

const AlertType AlertType::Corridor QUENDEL_CONSTANT(0, "Corridor", "CORR");
const AlertType AlertType::BufferZone QUENDEL_CONSTANT(1, "Buffer Zone", "BZ");
const AlertType AlertType::Hazard QUENDEL_CONSTANT(2, "Hazard", "HAZ");
const AlertType AlertType::Anchor QUENDEL_CONSTANT(3, "Anchor", "ANCH");
// List order follows declaration, not value: walking AlertType gives 3-D (5) before 2-D (4).
const AlertType AlertType::PositionError3D QUENDEL_CONSTANT(5, "Position Error 3-D", "3D-E");
const AlertType AlertType::PositionError2D QUENDEL_CONSTANT(4, "Position Error 2-D", "2D-E");
const AlertType AlertType::PositionError1D QUENDEL_CONSTANT(6, "Position Error 1-D", "1D-E");
const AlertType AlertType::PhaseLine QUENDEL_CONSTANT(8, "Phase Line", "PL");
const AlertType AlertType::BoundaryLine QUENDEL_CONSTANT(9, "Boundary Line", "BL");
const AlertType AlertType::Area QUENDEL_CONSTANT(10, "Area", "AREA");
const AlertType AlertType::TimeDate QUENDEL_CONSTANT(11, "Time/Date", "TIME");

// A one-constant vocabulary: its first and last constants are the same.
const AngleUnit AngleUnit::Degrees QUENDEL_CONSTANT(1, "Degrees", "DEG");

const CoordinateGrid CoordinateGrid::MgrsOld QUENDEL_CONSTANT(0, "MGRS-Old");
const CoordinateGrid CoordinateGrid::MgrsNew QUENDEL_CONSTANT(1, "MGRS-New");
const CoordinateGrid CoordinateGrid::LatLonDeg QUENDEL_CONSTANT(3, "Lat/Lon Deg");

const DatumIdentifier DatumIdentifier::WGD QUENDEL_CONSTANT(47, "WGD");

const DistanceUnit DistanceUnit::Meters QUENDEL_CONSTANT(0, "m", "m");
const DistanceUnit DistanceUnit::Feet QUENDEL_CONSTANT(1, "ft", "ft");
const DistanceUnit DistanceUnit::Yards QUENDEL_CONSTANT(2, "yd", "yd");
const DistanceUnit DistanceUnit::Kilometers QUENDEL_CONSTANT(3, "km", "km");
const DistanceUnit DistanceUnit::Miles QUENDEL_CONSTANT(4, "mi", "mi");
const DistanceUnit DistanceUnit::NauticalMiles QUENDEL_CONSTANT(5, "nm", "nm");

const ElevationReference ElevationReference::MSL QUENDEL_CONSTANT(0, "MSL");
const ElevationReference ElevationReference::HAE QUENDEL_CONSTANT(1, "HAE");

const ElevationUnit ElevationUnit::Meters QUENDEL_CONSTANT(0, "Meters", "m");
const ElevationUnit ElevationUnit::Feet QUENDEL_CONSTANT(1, "Feet", "ft");

const MagvarType MagvarType::Calculated QUENDEL_CONSTANT(0, "Calculated", "CALC");
const MagvarType MagvarType::Local QUENDEL_CONSTANT(1, "Local", "LCL");
const MagvarType MagvarType::None QUENDEL_CONSTANT(2, "None", "N/A");

const MagvarUnit MagvarUnit::Degrees QUENDEL_CONSTANT(1, "Degrees", "DEG");

const NavigationComputation NavigationComputation::GreatCircle QUENDEL_CONSTANT(0, "Great Circle", "GC");
const NavigationComputation NavigationComputation::RhumbLine QUENDEL_CONSTANT(1, "Rhumb Line", "RL");

const NorthReference NorthReference::TrueNorth QUENDEL_CONSTANT(0, "True", "T");

const RouteField RouteField::AlertRadius QUENDEL_CONSTANT(0, "AlertRadius");
const RouteField RouteField::AlertRadiusUnits QUENDEL_CONSTANT(1, "AlertRadiusUnits");
const RouteField RouteField::Name QUENDEL_CONSTANT(2, "Name");
const RouteField RouteField::Number QUENDEL_CONSTANT(3, "Number");
const RouteField RouteField::SAEnabled QUENDEL_CONSTANT(4, "SAEnabled");

const SpeedUnit SpeedUnit::Kph QUENDEL_CONSTANT(0, "kph");
const SpeedUnit SpeedUnit::Mph QUENDEL_CONSTANT(1, "mph");
const SpeedUnit SpeedUnit::Kts QUENDEL_CONSTANT(2, "kts");

// #Field makes each field's name the same as its identifier.
#define QUENDEL_WAYPOINT_FIELD(Field, Value) \
    const WaypointField WaypointField::Field QUENDEL_CONSTANT(Value, #Field);
QUENDEL_WAYPOINT_FIELD(AlertRadius, 0)
QUENDEL_WAYPOINT_FIELD(AlertRadiusUnits, 1)
QUENDEL_WAYPOINT_FIELD(CoordGrid, 2)
QUENDEL_WAYPOINT_FIELD(Datum, 3)
QUENDEL_WAYPOINT_FIELD(EHE, 4)
QUENDEL_WAYPOINT_FIELD(EHEUnits, 5)
QUENDEL_WAYPOINT_FIELD(Elevation, 6)
QUENDEL_WAYPOINT_FIELD(ElevRef, 7)
QUENDEL_WAYPOINT_FIELD(ElevUnits, 8)
QUENDEL_WAYPOINT_FIELD(EPE, 9)
QUENDEL_WAYPOINT_FIELD(EPEUnits, 10)
QUENDEL_WAYPOINT_FIELD(GS, 11)
QUENDEL_WAYPOINT_FIELD(GSUnits, 12)
QUENDEL_WAYPOINT_FIELD(Track, 13)
QUENDEL_WAYPOINT_FIELD(TrackNorthRef, 14)
QUENDEL_WAYPOINT_FIELD(TrackUnits, 15)
QUENDEL_WAYPOINT_FIELD(IFFN, 16)
QUENDEL_WAYPOINT_FIELD(LastFixDate, 17)
QUENDEL_WAYPOINT_FIELD(LastFixTime, 18)
QUENDEL_WAYPOINT_FIELD(ModDate, 19)
QUENDEL_WAYPOINT_FIELD(ModTime, 20)
QUENDEL_WAYPOINT_FIELD(Latitude, 21)
QUENDEL_WAYPOINT_FIELD(Longitude, 22)
QUENDEL_WAYPOINT_FIELD(Magvar, 23)
QUENDEL_WAYPOINT_FIELD(MagvarType, 24)
QUENDEL_WAYPOINT_FIELD(MagvarUnits, 25)
QUENDEL_WAYPOINT_FIELD(MovingWP, 26)
QUENDEL_WAYPOINT_FIELD(Name, 27)
QUENDEL_WAYPOINT_FIELD(Number, 28)
QUENDEL_WAYPOINT_FIELD(Remark, 29)
QUENDEL_WAYPOINT_FIELD(SAEnabled, 30)
QUENDEL_WAYPOINT_FIELD(Zone, 31)
QUENDEL_WAYPOINT_FIELD(Easting, 32)
QUENDEL_WAYPOINT_FIELD(Northing, 33)
#undef QUENDEL_WAYPOINT_FIELD

const WaypointIdentity WaypointIdentity::Unknown QUENDEL_CONSTANT(0, "Unknown", "UNK");
// WaypointIdentity ends the list, so its End cursor is null.
const WaypointIdentity WaypointIdentity::Friendly QUENDEL_CONSTANT(1, "Friendly", "FRN");
const WaypointIdentity WaypointIdentity::Hostile QUENDEL_CONSTANT(2, "Hostile", "HOS");
const WaypointIdentity WaypointIdentity::Neutral QUENDEL_CONSTANT(3, "Neutral", "NEU");
