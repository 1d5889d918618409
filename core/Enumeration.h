// Named constants of the mission vocabularies: value, name and, for some,
// an abbreviation. Every constant joins one list of all constants in
// construction order; a vocabulary is the run of neighbours of one class.
#pragma once

#include <string>

class Enumeration
{
public:
    Enumeration(int value, const char* name);
    // A copy takes over value, name and both links but does not join the list.
    Enumeration(const Enumeration& other);
    virtual ~Enumeration();

    // Value and name equal; the class is not compared.
    virtual int IsEqual(const Enumeration& other) const;
    virtual int IsNotEqual(const Enumeration& other) const;
    virtual Enumeration& operator=(const Enumeration& other);

    int GetValue() const { return m_Value; }
    const std::string& GetName() const { return m_Name; }
    const Enumeration* GetNext() const { return m_Next; }
    const Enumeration* GetPrevious() const { return m_Previous; }

    // The constant built most recently (null before the first).
    static Enumeration* LastConstructed;

private:
    int m_Value;
    std::string m_Name;
    // Mutable: each constant sets this link of the one built before it,
    // and the constants are const objects.
    mutable Enumeration* m_Next;
    Enumeration* m_Previous;
};

class AbbreviatedEnumeration : public Enumeration
{
public:
    AbbreviatedEnumeration(int value, const char* name, const char* abbreviation);
    AbbreviatedEnumeration(const AbbreviatedEnumeration& other);
    ~AbbreviatedEnumeration() override;

    const std::string& GetAbbreviation() const { return m_Abbreviation; }
    // Value, name and abbreviation equal.
    int operator==(const AbbreviatedEnumeration& other) const;
    int operator!=(const AbbreviatedEnumeration& other) const;
    AbbreviatedEnumeration& operator=(const AbbreviatedEnumeration& other);

private:
    std::string m_Abbreviation;
};

// Walks the vocabulary of its anchor's class, in construction order.
class EnumerationIterator
{
public:
    explicit EnumerationIterator(const Enumeration* anchor);
    // atFirst non-zero: starts at the first constant, else at the last.
    EnumerationIterator(const Enumeration* anchor, int atFirst);

    int operator==(const EnumerationIterator& other) const;
    int operator!=(const EnumerationIterator& other) const;
    void operator++();
    void operator++(int);
    void operator--();
    void operator--(int);
    // The current constant when it belongs to the vocabulary, else the anchor.
    const Enumeration* operator*() const;

    EnumerationIterator BeforeFirst() const;
    EnumerationIterator End() const;
    void MoveToFirst();
    void MoveToLast();
    void SetAnchor(const Enumeration* anchor);
    void Reset(const Enumeration* anchor, int atFirst);
    void MoveToAnchor();
    const Enumeration* GetCurrent() const { return m_Current; }
    const Enumeration* GetAnchor() const { return m_Anchor; }

    // Null when nothing matches; the cursor is then left at End.
    const Enumeration* FindByValue(int value);
    // Case-insensitive on the name, and on the abbreviation where there is one.
    const Enumeration* FindByName(const std::string& text);
    const Enumeration* FindByName(const char* text);

private:
    using Link = const Enumeration* (Enumeration::*)() const;
    void MoveToEnd(Link link);
    EnumerationIterator PastEnd(Link link) const;
    template <typename Match>
    const Enumeration* Find(Match matches);

    const Enumeration* m_Current;
    const Enumeration* m_Anchor;
};

#define QUENDEL_VOCABULARY(Class, Base)                                         \
public:                                                                         \
    using Base::Base;                                                           \
    Class(const Class& other) : Base(other) {}                                  \
    Class& operator=(const Class& other)                                        \
    {                                                                           \
        Base::operator=(other);                                                 \
        return *this;                                                           \
    }                                                                           \
    ~Class() override {}

// The 18 vocabularies, in the order their constants are built.

class AlertAreaMode : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(AlertAreaMode, AbbreviatedEnumeration)
    static const AlertAreaMode Inside, Outside;
};

// Column names of the "Alert" table.
class AlertField : public Enumeration
{
    QUENDEL_VOCABULARY(AlertField, Enumeration)
    static const AlertField AreaMode, CalcType, Date, Distance, DistanceUnits, ErrorLimit,
        ErrorUnits, Mode, Name, Number, Remark, Time, Type;
};

class AlertMode : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(AlertMode, AbbreviatedEnumeration)
    static const AlertMode Disabled, Enabled;
};

// There is no value 7, and 3-D is built before 2-D.
class AlertType : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(AlertType, AbbreviatedEnumeration)
    static const AlertType Corridor, BufferZone, Hazard, Anchor, PositionError3D,
        PositionError2D, PositionError1D, PhaseLine, BoundaryLine, Area, TimeDate;
};

class AngleUnit : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(AngleUnit, AbbreviatedEnumeration)
    static const AngleUnit Degrees;
};

class CoordinateGrid : public Enumeration
{
    QUENDEL_VOCABULARY(CoordinateGrid, Enumeration)
    static const CoordinateGrid MgrsOld, MgrsNew, LatLonDeg;
};

class DatumIdentifier : public Enumeration
{
    QUENDEL_VOCABULARY(DatumIdentifier, Enumeration)
    static const DatumIdentifier WGD;
};

class DistanceUnit : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(DistanceUnit, AbbreviatedEnumeration)
    static const DistanceUnit Meters, Feet, Yards, Kilometers, Miles, NauticalMiles;
};

class ElevationReference : public Enumeration
{
    QUENDEL_VOCABULARY(ElevationReference, Enumeration)
    static const ElevationReference MSL, HAE;
};

class ElevationUnit : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(ElevationUnit, AbbreviatedEnumeration)
    static const ElevationUnit Meters, Feet;
};

class MagvarType : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(MagvarType, AbbreviatedEnumeration)
    static const MagvarType Calculated, Local, None;
};

class MagvarUnit : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(MagvarUnit, AbbreviatedEnumeration)
    static const MagvarUnit Degrees;
};

class NavigationComputation : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(NavigationComputation, AbbreviatedEnumeration)
    static const NavigationComputation GreatCircle, RhumbLine;
};

class NorthReference : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(NorthReference, AbbreviatedEnumeration)
    static const NorthReference TrueNorth;
};

// Column names of the "Route" table.
class RouteField : public Enumeration
{
    QUENDEL_VOCABULARY(RouteField, Enumeration)
    static const RouteField AlertRadius, AlertRadiusUnits, Name, Number, SAEnabled;
};

class SpeedUnit : public Enumeration
{
    QUENDEL_VOCABULARY(SpeedUnit, Enumeration)
    static const SpeedUnit Kph, Mph, Kts;
};

// Column names of the "Waypoint" table, values 0 to 33.
class WaypointField : public Enumeration
{
    QUENDEL_VOCABULARY(WaypointField, Enumeration)
    static const WaypointField AlertRadius, AlertRadiusUnits, CoordGrid, Datum, EHE, EHEUnits,
        Elevation, ElevRef, ElevUnits, EPE, EPEUnits, GS, GSUnits, Track, TrackNorthRef,
        TrackUnits, IFFN, LastFixDate, LastFixTime, ModDate, ModTime, Latitude, Longitude,
        Magvar, MagvarType, MagvarUnits, MovingWP, Name, Number, Remark, SAEnabled, Zone,
        Easting, Northing;
};

class WaypointIdentity : public AbbreviatedEnumeration
{
    QUENDEL_VOCABULARY(WaypointIdentity, AbbreviatedEnumeration)
    static const WaypointIdentity Unknown, Friendly, Hostile, Neutral;
};

#undef QUENDEL_VOCABULARY
