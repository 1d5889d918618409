// What the route and the alert database share: the numbered records they own,
// the numbering cursor, the change event of one number and the observers.
#pragma once

#include <memory>
#include <utility>

#include "core/Valid.h"
#include "mission/DBObservable.h"
#include "mission/NumberCursor.h"
#include "mission/NumberedRecords.h"

// Database is the derived database (the records' owner), ChangedEvent the
// event sent with a record's number.
template <typename Database, typename Record, unsigned Max, int ChangedEvent>
class NumberedDatabase : public DBObservableDatabase, public Valid
{
public:
    static constexpr unsigned MaxNumber = Max;

    static int IsValidNumber(unsigned number) { return number >= 1 && number <= Max ? 1 : 0; }

    unsigned GetCount() const { return m_Records.Count(); }
    int UsesWaypoint(unsigned waypoint) const { return m_Records.Uses(waypoint); }

    // Numbering cursor: start 0 restarts before 1, start ~0u continues from
    // the cursor, any other start puts the cursor there.
    unsigned NextNumber(unsigned start)
    {
        m_Cursor.Start(start);
        return m_Cursor.Advance();
    }
    unsigned FindNextUsed(unsigned start) { return Walk(start, true); }
    unsigned FindNextFree(unsigned start) { return Walk(start, false); }
    void ResetCursor() { m_Cursor.Reset(); }
    unsigned GetCursor() const { return m_Cursor.Get(); }

    // Deletes every record, with an event for each.
    void DeleteAll()
    {
        for (unsigned n = 1; n <= Max; ++n)
            Delete(n);
    }

protected:
    NumberedDatabase() : m_Cursor(Max, 1) {}
    // Deletes every record without notifying: observers may be gone by now.
    ~NumberedDatabase() override
    {
        m_Observers.Clear();
        m_Records.Clear();
    }

    // Moves the cursor to a valid number and returns the record held there.
    Record* Lookup(unsigned number)
    {
        if (!IsValidNumber(number))
            return nullptr;
        m_Cursor.Set(number);
        return m_Records.Get(number);
    }

    // Holds the record under the number, with this database as its owner.
    void Store(unsigned number, std::unique_ptr<Record> record)
    {
        record->SetOwner(static_cast<Database*>(this));
        m_Records.Put(number, std::move(record));
    }

    // Deletes the record held under the number and sends the change event.
    int Delete(unsigned number)
    {
        if (!Lookup(number))
            return 0;
        m_Records.Remove(number);
        this->Notify(ChangedEvent, number);
        return 1;
    }

    // The change event with the record's number (0 for a record not held).
    void RecordChanged(const Record* record) { this->Notify(ChangedEvent, m_Records.NumberOf(record)); }

    int IsEqualRecords(const NumberedDatabase& other) const
    {
        return GetCount() == other.GetCount() && m_Records.IsEqual(other.m_Records) ? 1 : 0;
    }

    NumberedRecords<Record, Max> m_Records;
    NumberCursor m_Cursor;

private:
    unsigned Walk(unsigned start, bool wantHeld)
    {
        return m_Cursor.Walk(start, wantHeld, [this](unsigned n) { return m_Records.Get(n) != nullptr; });
    }
};
