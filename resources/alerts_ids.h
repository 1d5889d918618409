// Resource identifiers of the Alerts page of the Mission Data tab and of its
// alert detail panels.
#pragma once

// The alert grid, its in-place editors and the panel host beside it.
#define IDC_ALERT_GRID                             201
#define IDC_ALERT_CELL_EDIT                        195
#define IDC_ALERT_CELL_COMBO                       216
#define IDC_ALERT_PANEL_HOST                       1

// Texts of the page and of the panel host.
#define IDS_MULTIPLE_ALERTS_SELECTED               105
#define IDS_ALERTS_USED                            184
#define IDS_AREAS_ENABLED                          185

// Children of the panel host.
#define IDC_ALERT_MULTIPLE_TEXT                    6101
#define IDC_ALERT_COMMON_PANEL                     6102
#define IDC_ALERT_SEPARATOR                        6103
#define IDC_ALERT_AREA_PANEL                       6104
#define IDC_ALERT_CIRCLE_PANEL                     6105
#define IDC_ALERT_LINE_PANEL                       6106
#define IDC_ALERT_POSITION_PANEL                   6107
#define IDC_ALERT_RECTANGLE_PANEL                  6108
#define IDC_ALERT_TIME_PANEL                       6109

// The common fields panel.
#define IDC_ALERT_NUMBER_LABEL                     6110
#define IDC_ALERT_NUMBER                           6112
#define IDC_ALERT_NAME_LABEL                       6113
#define IDC_ALERT_NAME                             6114
#define IDC_ALERT_MODE_LABEL                       6115
#define IDC_ALERT_MODE                             6116
#define IDC_ALERT_TYPE_LABEL                       6117
#define IDC_ALERT_TYPE                             6118

// The circle panel.
#define IDC_CIRCLE_WAYPOINT_LABEL                  6130
#define IDC_CIRCLE_WAYPOINT                        6131
#define IDC_CIRCLE_RADIUS_LABEL                    6132
#define IDC_CIRCLE_RADIUS                          6133
#define IDC_CIRCLE_UNITS                           6134

// The line panel.
#define IDC_LINE_FIRST_LABEL                       6140
#define IDC_LINE_FIRST                             6141
#define IDC_LINE_SECOND_LABEL                      6142
#define IDC_LINE_SECOND                            6143

// The position error panel.
#define IDC_POSITION_LIMIT_LABEL                   6150
#define IDC_POSITION_LIMIT                         6151
#define IDC_POSITION_UNITS                         6152

// The rectangle panel.
#define IDC_RECTANGLE_FIRST_LABEL                  6160
#define IDC_RECTANGLE_FIRST                        6161
#define IDC_RECTANGLE_SECOND_LABEL                 6162
#define IDC_RECTANGLE_SECOND                       6163
#define IDC_RECTANGLE_DISTANCE_LABEL               6164
#define IDC_RECTANGLE_DISTANCE                     6165
#define IDC_RECTANGLE_UNITS                        6166
#define IDC_RECTANGLE_CALC_LABEL                   6167
#define IDC_RECTANGLE_CALC                         6168

// The time panel.
#define IDC_TIME_DATE_LABEL                        6170
#define IDC_TIME_DATE                              6171
#define IDC_TIME_TIME_LABEL                        6172
#define IDC_TIME_TIME                              6173
#define IDC_TIME_REMARK_LABEL                      6174
#define IDC_TIME_REMARK                            6175
