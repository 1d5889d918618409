// The waypoints of one mission under the numbers 1 to 999.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Valid.h"
#include "mission/DBObservable.h"
#include "mission/NumberCursor.h"
#include "mission/Waypoint.h"

class DBArchiver;
class DBUnarchiver;

// The per-number waypoint interface used by editors and the transfer; the
// waypoint database and the mission database implement it. Setters return 1
// when the value was stored and 0 when refused.
class WaypointDatabaseAccessable
{
public:
    virtual ~WaypointDatabaseAccessable() = default;

    virtual int DeleteAllWaypoints() = 0;
    virtual int DeleteWaypoint(unsigned number) = 0;
    virtual int ClearMagvar(unsigned number) = 0;
    virtual int DeleteWaypoints(unsigned first, unsigned last) = 0;
    virtual int AreWaypointsEqual(unsigned a, unsigned b) = 0;
    virtual int CopyWaypoint(unsigned from, unsigned to) = 0;
    virtual int CopyWaypointToRange(unsigned from, unsigned first, unsigned last) = 0;
    virtual int CreateWaypoint(unsigned number, int notify) = 0;
    // Moves the cursor to the number; the default waypoint when not held.
    virtual Waypoint GetWaypoint(unsigned number) = 0;
    virtual Distance GetAlertRadius(unsigned number) = 0;
    virtual unsigned GetMaxWaypointNumber() = 0;
    virtual PositionError GetEHE(unsigned number) = 0;
    virtual Elevation GetElevation(unsigned number) = 0;
    virtual PositionError GetEPE(unsigned number) = 0;
    virtual GroundSpeed GetGroundSpeed(unsigned number) = 0;
    virtual GroundTrack GetGroundTrack(unsigned number) = 0;
    virtual const WaypointIdentity* GetIdentity(unsigned number) = 0;
    virtual ZuluDateTime GetLastFixTime(unsigned number) = 0;
    virtual ZuluDateTime GetModifiedTime(unsigned number) = 0;
    virtual Magvar GetMagvar(unsigned number) = 0;
    virtual std::string GetName(unsigned number) = 0;
    // Numbering cursor walks; 0 when nothing fits.
    virtual unsigned FindNextUsed(int restart) = 0;
    virtual unsigned FindNextFree(int restart) = 0;
    virtual unsigned NextNumber() = 0;
    virtual unsigned GetWaypointCount() = 0;
    virtual unsigned GetMovingWaypointCount() = 0;
    virtual Position GetPosition(unsigned number) = 0;
    virtual std::string GetRemark(unsigned number) = 0;
    virtual int WaypointExists(unsigned number) = 0;
    virtual int IsMoving(unsigned number) = 0;
    virtual int HasGroundSpeedTrack(unsigned number) = 0;
    virtual int HasPositionError(unsigned number) = 0;
    virtual int GetSAEnabled(unsigned number) = 0;
    // Creates the number when needed; keeps the argument's modification time.
    virtual int SetWaypoint(unsigned number, const Waypoint& waypoint) = 0;
    // The field setters stamp the modification time and notify even when
    // they refuse the value; on a number not held they do nothing.
    virtual int SetAlertRadius(unsigned number, const Distance& alertRadius) = 0;
    virtual int SetEHE(unsigned number, const PositionError& ehe) = 0;
    virtual int SetElevation(unsigned number, const Elevation& elevation) = 0;
    virtual int SetEPE(unsigned number, const PositionError& epe) = 0;
    virtual int SetGroundSpeed(unsigned number, const GroundSpeed& groundSpeed) = 0;
    virtual int SetGroundTrack(unsigned number, const GroundTrack& groundTrack) = 0;
    virtual int SetLastFixTime(unsigned number, const ZuluDateTime& time) = 0;
    // Takes the given time, no stamp.
    virtual int SetModifiedTime(unsigned number, ZuluDateTime time) = 0;
    virtual int SetIdentity(unsigned number, const WaypointIdentity* identity) = 0;
    virtual int SetMagvar(unsigned number, const Magvar& magvar) = 0;
    virtual int SetMoving(unsigned number, int moving) = 0;
    virtual int SetName(unsigned number, const std::string& name) = 0;
    virtual int SetName(unsigned number, const char* name) = 0;
    virtual int SetPosition(unsigned number, const Position& position) = 0;
    virtual int SetRemark(unsigned number, const std::string& remark) = 0;
    virtual int SetSAEnabled(unsigned number, int saEnabled) = 0;
    virtual int SetSAEnabledRange(unsigned first, unsigned last, int flag) = 0;
};

class WaypointDatabase : public DBObservableDatabase, public Valid, public WaypointDatabaseAccessable
{
public:
    static constexpr unsigned MaxWaypoints = 999;
    static constexpr unsigned MaxMovingWaypoints = 5;

    WaypointDatabase();
    WaypointDatabase(const WaypointDatabase&) = delete;
    WaypointDatabase& operator=(const WaypointDatabase&) = delete;
    // Deletes every waypoint without notifying: observers may be gone by now.
    ~WaypointDatabase() override;

    ValidationResponse Validate() const override;
    int Export(DBArchiver& archiver) const;
    ValidationResponse Import(DBUnarchiver& unarchiver);

    int IsEqual(const WaypointDatabase& other) const;
    int operator==(const WaypointDatabase& other) const { return IsEqual(other); }
    int operator!=(const WaypointDatabase& other) const { return !IsEqual(other); }

    // "WP" and the number as "%03i".
    static int MakeDefaultName(unsigned number, std::string& out);
    static int IsValidNumber(unsigned number) { return number != 0 && number <= MaxWaypoints ? 1 : 0; }
    void ResetCursor();
    unsigned GetCursor() const { return m_Cursor.Get(); }
    // The default waypoint, overwritten by waypoint n when it is held.
    Waypoint GetWaypointCopy(unsigned number) const;
    // Stamps waypoint n with the current time; sends no event.
    void StampModifiedTime(unsigned number);
    // The held record, or null; for read access without a copy.
    const Waypoint* Find(unsigned number) const;

    int DeleteAllWaypoints() override;
    int DeleteWaypoint(unsigned number) override;
    int ClearMagvar(unsigned number) override;
    int DeleteWaypoints(unsigned first, unsigned last) override;
    int AreWaypointsEqual(unsigned a, unsigned b) override;
    int CopyWaypoint(unsigned from, unsigned to) override;
    int CopyWaypointToRange(unsigned from, unsigned first, unsigned last) override;
    int CreateWaypoint(unsigned number, int notify) override;
    Waypoint GetWaypoint(unsigned number) override;
    Distance GetAlertRadius(unsigned number) override;
    unsigned GetMaxWaypointNumber() override;
    PositionError GetEHE(unsigned number) override;
    Elevation GetElevation(unsigned number) override;
    PositionError GetEPE(unsigned number) override;
    GroundSpeed GetGroundSpeed(unsigned number) override;
    GroundTrack GetGroundTrack(unsigned number) override;
    const WaypointIdentity* GetIdentity(unsigned number) override;
    ZuluDateTime GetLastFixTime(unsigned number) override;
    ZuluDateTime GetModifiedTime(unsigned number) override;
    Magvar GetMagvar(unsigned number) override;
    std::string GetName(unsigned number) override;
    unsigned FindNextUsed(int restart) override;
    unsigned FindNextFree(int restart) override;
    unsigned NextNumber() override;
    unsigned GetWaypointCount() override;
    unsigned GetMovingWaypointCount() override;
    Position GetPosition(unsigned number) override;
    std::string GetRemark(unsigned number) override;
    int WaypointExists(unsigned number) override;
    int IsMoving(unsigned number) override;
    int HasGroundSpeedTrack(unsigned number) override;
    int HasPositionError(unsigned number) override;
    int GetSAEnabled(unsigned number) override;
    int SetWaypoint(unsigned number, const Waypoint& waypoint) override;
    int SetAlertRadius(unsigned number, const Distance& alertRadius) override;
    int SetEHE(unsigned number, const PositionError& ehe) override;
    int SetElevation(unsigned number, const Elevation& elevation) override;
    int SetEPE(unsigned number, const PositionError& epe) override;
    int SetGroundSpeed(unsigned number, const GroundSpeed& groundSpeed) override;
    int SetGroundTrack(unsigned number, const GroundTrack& groundTrack) override;
    int SetLastFixTime(unsigned number, const ZuluDateTime& time) override;
    int SetModifiedTime(unsigned number, ZuluDateTime time) override;
    int SetIdentity(unsigned number, const WaypointIdentity* identity) override;
    int SetMagvar(unsigned number, const Magvar& magvar) override;
    int SetMoving(unsigned number, int moving) override;
    int SetName(unsigned number, const std::string& name) override;
    int SetName(unsigned number, const char* name) override;
    int SetPosition(unsigned number, const Position& position) override;
    int SetRemark(unsigned number, const std::string& remark) override;
    int SetSAEnabled(unsigned number, int saEnabled) override;
    int SetSAEnabledRange(unsigned first, unsigned last, int flag) override;

private:
    Waypoint* Held(unsigned number);
    // The setter pattern: refused on a number not held; otherwise the
    // record's setter, then stamp and event whatever the setter returned.
    template <typename Setter>
    int ApplySetter(unsigned number, Setter setter);
    unsigned Walk(int restart, bool wantHeld);

    NumberCursor m_Cursor;
    std::map<unsigned, std::unique_ptr<Waypoint>> m_Waypoints;
};
