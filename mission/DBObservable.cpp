/*
 * Keeps a database's observer list free of nulls and duplicates, and calls the observers in the
 * order they registered.
 */
#include "mission/DBObservable.h"

#include <algorithm>

int DBObserverList::Contains(const DBObserver* observer) const
{
    if (!observer)
        return 0;
    return std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end() ? 1 : 0;
}

int DBObserverList::Add(DBObserver* observer)
{
    if (!observer || Contains(observer))
        return 0;
    m_Observers.push_back(observer);
    return 1;
}

int DBObserverList::Remove(DBObserver* observer)
{
    auto found = std::find(m_Observers.begin(), m_Observers.end(), observer);
    // A null observer is never stored, so it is reported as not found.
    if (!observer || found == m_Observers.end())
        return 0;
    m_Observers.erase(found);
    return 1;
}

void DBObserverList::Notify(DBObservable* sender, int event, unsigned number)
{
    // A callback may add or remove observers; walk a snapshot and skip the
    // ones that left meanwhile.
    const std::vector<DBObserver*> round(m_Observers);
    for (DBObserver* observer : round)
    {
        // An observer added during the round is not in the snapshot, so it is first called by the
        // next Notify.
        if (Contains(observer))
            observer->OnDatabaseChanged(sender, event, number);
    }
}
