// The numbered entries 1..Max of a route or alert database; entry n holds
// record n or nothing, and owns its record.
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <typename Record, unsigned Max>
class NumberedRecords
{
public:
    static bool IsValidNumber(unsigned number) { return number >= 1 && number <= Max; }

    // The record held under the number, or null (also outside 1..Max).
    Record* Get(unsigned number) const { return IsValidNumber(number) ? m_Entries[number - 1].get() : nullptr; }
    void Put(unsigned number, std::unique_ptr<Record> record) { m_Entries[number - 1] = std::move(record); }
    void Remove(unsigned number) { m_Entries[number - 1].reset(); }
    void Clear()
    {
        for (auto& entry : m_Entries)
            entry.reset();
    }

    unsigned Count() const
    {
        unsigned count = 0;
        for (const auto& entry : m_Entries)
            count += entry ? 1 : 0;
        return count;
    }

    // 0 when the record is not held.
    unsigned NumberOf(const Record* record) const
    {
        for (unsigned n = 1; record && n <= Max; ++n)
        {
            if (m_Entries[n - 1].get() == record)
                return n;
        }
        return 0;
    }

    // Appends the numbers of the records that use the waypoint, ascending.
    int FindUsing(unsigned waypoint, std::vector<unsigned>& out) const
    {
        int found = 0;
        for (unsigned n = 1; n <= Max; ++n)
        {
            if (m_Entries[n - 1] && m_Entries[n - 1]->UsesWaypoint(waypoint))
            {
                out.push_back(n);
                found = 1;
            }
        }
        return found;
    }

    int Uses(unsigned waypoint) const
    {
        std::vector<unsigned> users;
        return FindUsing(waypoint, users);
    }

    // Number by number both empty, or both held and equal.
    int IsEqual(const NumberedRecords& other) const
    {
        for (unsigned n = 1; n <= Max; ++n)
        {
            const Record* mine = m_Entries[n - 1].get();
            const Record* theirs = other.m_Entries[n - 1].get();
            if (!mine != !theirs || (mine && !mine->IsEqual(*theirs)))
                return 0;
        }
        return 1;
    }

private:
    std::unique_ptr<Record> m_Entries[Max];
};
