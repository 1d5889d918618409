// Synchronous change notification of the mission databases.
#pragma once

#include <vector>

// Event codes handed to DBObserver::OnDatabaseChanged with an item number.
enum DBEvent
{
    DBEventLoadBegin = 0,
    DBEventLoadEnd = 1,
    DBEventClearBegin = 2,
    DBEventClearEnd = 3,
    DBEventMergeBegin = 4,
    DBEventMergeEnd = 5,
    DBEventAllAlertsChanged = 6,
    DBEventAlertChanged = 7,
    DBEventAllRoutesChanged = 8,
    DBEventRouteChanged = 9,
    DBEventAllWaypointsChanged = 10,
    DBEventWaypointChanged = 11
};

class DBObservable;

class DBObserver
{
public:
    virtual void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) = 0;

protected:
    ~DBObserver() = default;
};

// Always the first base of a database, so the database and its observable
// part share one address.
class DBObservable
{
public:
    virtual int IsObserver(DBObserver* observer) = 0;
    virtual int AddObserver(DBObserver* observer) = 0;
    virtual int RemoveObserver(DBObserver* observer) = 0;
    virtual void Notify(int event, unsigned number) = 0;

protected:
    ~DBObservable() = default;
};

// The registration-ordered observer list every database keeps: no null, no
// duplicates, never owns its observers.
class DBObserverList
{
public:
    int Contains(const DBObserver* observer) const;
    int Add(DBObserver* observer);
    int Remove(DBObserver* observer);
    // Drops every registration. Databases call it before they delete their
    // records on destruction: observers may already be gone by then.
    void Clear() { m_Observers.clear(); }
    bool IsEmpty() const { return m_Observers.empty(); }

    // Calls every observer in registration order. An observer removed by an
    // earlier callback of the same round is not called any more.
    void Notify(DBObservable* sender, int event, unsigned number);

private:
    std::vector<DBObserver*> m_Observers;
};

// The observable part of a database: the four operations over its own
// observer list, with the database as the sender.
class DBObservableDatabase : public DBObservable
{
public:
    int IsObserver(DBObserver* observer) override { return m_Observers.Contains(observer); }
    int AddObserver(DBObserver* observer) override { return m_Observers.Add(observer); }
    int RemoveObserver(DBObserver* observer) override { return m_Observers.Remove(observer); }
    void Notify(int event, unsigned number) override { m_Observers.Notify(this, event, number); }

protected:
    ~DBObservableDatabase() = default;

    DBObserverList m_Observers;
};
