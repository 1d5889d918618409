// Resource identifiers of the mission data editor: the context menu, the
// Mission Data tab and its inner pages.
#pragma once

// The mission context menu (pop-up "MissionData") and its commands.
#define IDR_MISSION_MENU                           314
#define ID_MISSION_ZOOM_OUT                        32787
#define ID_MISSION_ZOOM_IN                         23788
#define ID_MISSION_CENTER_HERE                     32782
#define ID_MISSION_APPEND_ROUTE                    32885
#define ID_MISSION_NEW_ROUTE                       32886
#define ID_MISSION_NEW_ALERT                       32887
#define ID_MISSION_FINISH_ROUTE                    32888
#define ID_MISSION_INSERT_LEG                      32889
#define ID_MISSION_REVERSE_ROUTE                   32890
#define ID_MISSION_FINISH_AREA_ALERT               32891
#define ID_MISSION_INSERT_WP                       32892
#define ID_MISSION_PROPERTIES                      32896
#define ID_MISSION_REMOVE_LEG                      32907
#define ID_MISSION_REMOVE_WP                       32909

// Alert palette commands: the kind of alert created on a preview.
#define ID_MISSION_ALERT_ANCHOR                    32823
#define ID_MISSION_ALERT_HAZARD                    32824
#define ID_MISSION_ALERT_BOUNDARY_LINE             32825
#define ID_MISSION_ALERT_PHASE_LINE                32826
#define ID_MISSION_ALERT_BUFFER                    32827
#define ID_MISSION_ALERT_CORRIDOR                  32828
#define ID_MISSION_ALERT_AREA_IN                   32829
#define ID_MISSION_ALERT_AREA_OUT                  32830

// The Mission Data tab's inner tab control and pages.
#define IDC_MISSION_TAB_CONTROL                    1091
#define IDC_WAYPOINT_PAGE                          1097
#define IDC_ROUTE_PAGE                             1098
#define IDC_ALERT_PAGE                             1099

// The waypoint page: its grid and the grid's in-place editors.
#define IDC_WAYPOINT_GRID                          199
#define IDC_WAYPOINT_CELL_EDIT                     193
#define IDC_WAYPOINT_CELL_COMBO                    198
#define IDC_WAYPOINT_CELL_DATE                     203
#define IDC_WAYPOINT_CELL_TIME                     204

// Status-bar texts of the waypoint page.
#define IDS_WAYPOINTS_USED                         181
#define IDS_MOVING_WAYPOINTS_USED                  182

// What uses a waypoint, in the overwrite question.
#define IDS_USED_IN_ROUTES                         187
#define IDS_USED_IN_ALERTS                         188
