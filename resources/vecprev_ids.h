// Resource identifiers of the vector preview page, the mission data list,
// the mission editor tool bar and the overlay's line styles.
#pragma once

// Controls of the vector preview page.
#define IDC_VECTOR_TREE                            153
#define IDC_VECTOR_PREVIEW                         154
#define IDC_VECTOR_SPLITTER                        155
#define IDC_MISSION_TOOLBAR                        217
#define IDC_WAYPOINT_PALETTE                       218
#define IDC_ALERT_PALETTE                          220
#define IDC_MISSION_DATA_LIST                      227

// The mission data list's three display settings.
#define IDB_MISSION_LIST_STATES                    322

// The mission editor tool-bar strip of 22-pixel images (the 18-pixel one is
// bitmap 326 of the property dialogs, in the same order).
#define IDB_MISSION_TOOLS_120DPI                   330

// Line styles of routes and alert outlines.
#define IDB_STYLE_ROUTE_FORWARD                    336
#define IDB_STYLE_ALERT_MARK_A                     337
#define IDB_STYLE_ALERT_MARK_B                     338
#define IDB_STYLE_ALERT_PLAIN                      340
#define IDB_STYLE_ALERT_PLAIN_RASTER               343
#define IDB_STYLE_ROUTE_REVERSE                    344
#define IDB_STYLE_ALERT_MARK_B_RASTER              345
#define IDB_STYLE_ALERT_MARK_A_RASTER              346
#define IDB_STYLE_ROUTE_FORWARD_RASTER             347
#define IDB_STYLE_ROUTE_REVERSE_RASTER             348

// Tooltips of the mission editor tool bar and its palettes (the command ids).
#define IDS_TIP_WAYPOINT_UNKNOWN                   32819
#define IDS_TIP_WAYPOINT_FRIENDLY                  32820
#define IDS_TIP_WAYPOINT_HOSTILE                   32821
#define IDS_TIP_WAYPOINT_NEUTRAL                   32822
#define IDS_TIP_ALERT_ANCHOR                       32823
#define IDS_TIP_ALERT_HAZARD                       32824
#define IDS_TIP_ALERT_BOUNDARY_LINE                32825
#define IDS_TIP_ALERT_PHASE_LINE                   32826
#define IDS_TIP_ALERT_BUFFER                       32827
#define IDS_TIP_ALERT_CORRIDOR                     32828
#define IDS_TIP_ALERT_AREA_IN                      32829
#define IDS_TIP_ALERT_AREA_OUT                     32830

// Commands of the waypoint palette.
#define ID_MISSION_WAYPOINT_UNKNOWN                32819
#define ID_MISSION_WAYPOINT_FRIENDLY               32820
#define ID_MISSION_WAYPOINT_HOSTILE                32821
#define ID_MISSION_WAYPOINT_NEUTRAL                32822
