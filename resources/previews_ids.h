// Resource identifiers of the map previews and the mission overlay.
#pragma once

// Cursors of the preview tool modes.
#define IDC_PREVIEW_PAN                            231
#define IDC_PREVIEW_PAN_DRAG                       232
#define IDC_PREVIEW_DRAG_FRIENDLY                  349
#define IDC_PREVIEW_DRAG_HOSTILE                   352
#define IDC_PREVIEW_DRAG_NEUTRAL                   353
#define IDC_PREVIEW_DRAG_UNKNOWN                   354

// Waypoint frames by identity (4 x 18 x 18) and digits (10 x 5 x 7).
#define IDB_WAYPOINT_DIGITS                        324
#define IDB_WAYPOINT_SYMBOLS                       328

// Status texts and messages of the previews.
#define IDS_NORTH_POLAR_REGION                     135
#define IDS_SOUTH_POLAR_REGION                     136
#define IDS_NO_VECTOR_MAPS                         400
#define IDS_NO_MAPS_ENABLED                        401
