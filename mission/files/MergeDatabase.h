// Merges a second mission into the open one, number by number: items only the
// incoming mission has are copied; for an item both have, the user decides in
// the conflict dialog (Yes, Yes to All, No, Cancel).
#pragma once

#include <memory>
#include <string>

#include "core/QuendelError.h"

class MergeDatabaseDlg;
class MissionDatabase;

class MergeDatabase : public QuendelError
{
public:
    // The open mission, not owned.
    explicit MergeDatabase(MissionDatabase* target);
    ~MergeDatabase() override;
    MergeDatabase(const MergeDatabase&) = delete;
    MergeDatabase& operator=(const MergeDatabase&) = delete;

    // Waypoints, then routes, then alerts, until the user cancels. Items of the
    // incoming mission that the user declines are deleted from it. Never
    // throws: running out of memory shows message 15 and stops.
    void Merge(MissionDatabase* incoming);

    // One pass each: 1 when the merge is to stop (Cancel, out of memory).
    int MergeWaypoints();
    int MergeRoutes();
    int MergeAlerts();

protected:
    // Shows the filled dialog over the active window and returns its answer.
    virtual int AskUser(MergeDatabaseDlg& dialog);

private:
    enum class Decision
    {
        Copy,
        Decline,
        Stop
    };

    // For an item both missions hold: asks, unless Yes to All was chosen.
    Decision Decide(int kind, unsigned number, const std::string& existing, const std::string& incoming,
                    int usage);
    // The route or alert pass: get finds an item of a mission, decline
    // deletes the incoming one, copy puts it into the target.
    template <typename Get, typename Decline, typename Copy>
    int MergeNumbered(int kind, unsigned last, Get get, Decline decline, Copy copy);
    // Runs one pass, turning exceptions into its result.
    template <typename Pass>
    int Guarded(Pass pass);

    MissionDatabase* m_Target;
    MissionDatabase* m_Incoming;
    int m_ReplaceAll;
    std::unique_ptr<MergeDatabaseDlg> m_Dialog;
};
