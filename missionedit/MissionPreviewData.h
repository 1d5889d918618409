// The one process-wide record of the mission editor's state on the map
// previews: editor switch, current tool, identity and alert kind of new
// items, and which items the previews draw while the editor is off.
#pragma once

#include <windows.h>
#include <cstdint>

// Which items of a kind the previews draw while the editor is off.
enum DisplaySetting
{
    DisplayNone = 1,
    DisplayAll = 2,
    DisplaySelected = 3,
};

class MissionPreviewData
{
public:
    virtual ~MissionPreviewData() = default;

    static MissionPreviewData* Instance();
    static void DestroyInstance();

    void SetWaypointDisplay(int value) { m_WaypointDisplay = value; }
    int GetWaypointDisplay() const { return m_WaypointDisplay; }
    void SetRouteDisplay(int value) { m_RouteDisplay = value; }
    int GetRouteDisplay() const { return m_RouteDisplay; }
    void SetAlertDisplay(int value) { m_AlertDisplay = value; }
    int GetAlertDisplay() const { return m_AlertDisplay; }
    void SetEditorEnabled(BOOL value) { m_EditorEnabled = value; }
    int IsEditorEnabled() const { return m_EditorEnabled; }
    void SetTool(UINT commandId) { m_Tool = static_cast<int32_t>(commandId); }
    UINT GetTool() const { return static_cast<UINT>(m_Tool); }
    void SetWaypointIdentity(int value) { m_WaypointIdentity = value; }
    int GetWaypointIdentity() const { return m_WaypointIdentity; }
    void SetAlertTool(UINT commandId) { m_AlertTool = static_cast<int32_t>(commandId); }
    UINT GetAlertTool() const { return static_cast<UINT>(m_AlertTool); }

private:
    MissionPreviewData() = default;

    int32_t m_WaypointDisplay = 0;
    int32_t m_RouteDisplay = 0;
    int32_t m_AlertDisplay = 0;
    int32_t m_EditorEnabled = 0;
    int32_t m_Tool = 0;
    int32_t m_WaypointIdentity = 0;
    int32_t m_AlertTool = 0;

    static MissionPreviewData* s_Instance;
};
