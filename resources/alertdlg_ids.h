// Resource identifiers of the alert properties dialog and its type panes.
#pragma once

// The area modes' images: 17 of 18 x 18, image 6 Inside, 7 Outside.
#define IDB_AREA_MODE_IMAGES                       220

// Alert Properties (dialog 334).
#define IDD_ALERT_PROPERTIES                       334
#define IDC_ADLG_FRAME                             1400
#define IDC_ADLG_NUMBER                            1401
#define IDC_ADLG_NAME                              1402
#define IDC_ADLG_TYPE                              1403
#define IDC_ADLG_MODE                              1404
#define IDC_ADLG_LINE                              1405
#define IDC_ADLG_APPLY                             1406

// The type panes. Dialogs 330, 336 and 337 share their numbers with bitmaps
// of the previews, which carry other names.
#define IDD_ALERT_RECTANGLE_PANE                   330
#define IDD_ALERT_CIRCLE_PANE                      331
#define IDD_ALERT_LINE_PANE                        332
#define IDD_ALERT_AREA_PANE                        335
#define IDD_ALERT_POSITION_PANE                    336
#define IDD_ALERT_TIME_PANE                        337

// The area pane.
#define IDC_APANE_ALERT_WHEN                       1407
#define IDC_APANE_MODE_ICON                        1408
#define IDC_APANE_GRID                             1409
#define IDC_APANE_WAYPOINT_COMBO                   1410

// The circle, line, position error, rectangle and time panes.
#define IDC_APANE_CIRCLE_WAYPOINT                  1411
#define IDC_APANE_CIRCLE_DISTANCE                  1412
#define IDC_APANE_CIRCLE_UNITS                     1413
#define IDC_APANE_LINE_FIRST                       1414
#define IDC_APANE_LINE_SECOND                      1415
#define IDC_APANE_POSITION_LIMIT                   1416
#define IDC_APANE_POSITION_UNITS                   1417
#define IDC_APANE_RECTANGLE_FIRST                  1418
#define IDC_APANE_RECTANGLE_SECOND                 1419
#define IDC_APANE_RECTANGLE_DISTANCE               1420
#define IDC_APANE_RECTANGLE_UNITS                  1421
#define IDC_APANE_RECTANGLE_CALC                   1422
#define IDC_APANE_TIME_DATE                        1423
#define IDC_APANE_TIME_TIME                        1424
#define IDC_APANE_TIME_REMARK                      1425

// The area panel beside the alert grid (panel 6104 of the host).
#define IDC_AREA_MODE_LABEL                        6120
#define IDC_AREA_MODE                              6121
#define IDC_AREA_MODE_ICON                         6122
#define IDC_AREA_GRID                              6123
#define IDC_AREA_CELL_COMBO                        6124
