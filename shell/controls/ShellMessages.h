// Private messages of the main window and its tab control. Pages and dialogs
// send the getters to their top-level window (GetAncestor(hwnd, GA_ROOT), or
// for a dialog the main window at the end of its owner chain); wParam and
// lParam are 0 and the result is the pointer.
#pragma once

#include <windows.h>

// From the map-service client: a delivered map's bracket and its object.
constexpr UINT WM_MAPDATA_RECEIVE_BEGIN = WM_APP + 1;
constexpr UINT WM_MAPDATA_RECEIVE_END = WM_APP + 2;
constexpr UINT WM_MAPDATA_INSERT = WM_APP + 3;

// Result: the main window's TessarySet*.
constexpr UINT WM_GET_MAPSET = WM_APP + 14;
// To a TabControl: wParam = tab index, lParam = a value for the page (the
// map-set object to show). The control passes it to that page, then selects
// the page; -1 when the index is outside the tabs.
constexpr UINT WM_SHOW_TAB_PAGE = WM_APP + 15;
// Result: the main window's QuendelStatusBar*.
constexpr UINT WM_GET_STATUSBAR = WM_APP + 16;
// The main window recomputes its menu and tool-bar states.
constexpr UINT WM_UPDATE_UI = WM_APP + 17;
// Result: the main window's MissionDatabase* (null once Exit deleted it).
constexpr UINT WM_GET_MISSIONDATABASE = WM_APP + 29;
