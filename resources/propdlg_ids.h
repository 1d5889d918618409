// Resource identifiers of the waypoint and route property dialogs.
#pragma once

// The waypoint identity symbols and the mission tools: 17 images of 18 x 18.
#define IDB_MISSION_TOOL_IMAGES                    326

// Waypoint Properties (dialog 328; bitmap 328 of the previews is another resource).
#define IDD_WAYPOINT_PROPERTIES                    328
// Control ids only have to be unique within one dialog. That lets 1200-1248 repeat numbers used by
// strings, such as the position-check texts that also start at 1200.
#define IDC_WPT_FRAME                              1200
#define IDC_WPT_NUMBER                             1201
#define IDC_WPT_NAME                               1202
#define IDC_WPT_COORD_GRID                         1203
#define IDC_WPT_POSITION                           1204
#define IDC_WPT_DATUM                              1205
#define IDC_WPT_ELEVATION                          1206
#define IDC_WPT_ELEVATION_UNIT                     1207
#define IDC_WPT_ELEVATION_REFERENCE                1208
#define IDC_WPT_IDENTITY                           1209
#define IDC_WPT_IDENTITY_ICON                      1210
#define IDC_WPT_SA                                 1211
// Route Properties uses id 1213 as well, so renumbering it changes both dialogs.
#define IDC_ALERT_RADIUS_LABEL                     1213
// The radius value and its unit follow the shared label, in the same value-then-unit order as
// IDC_RTE_RADIUS (1303) and IDC_RTE_RADIUS_UNIT (1304).
#define IDC_WPT_RADIUS                             1214
#define IDC_WPT_RADIUS_UNIT                        1215
#define IDC_WPT_REMARKS_LABEL                      1216
#define IDC_WPT_REMARKS                            1217
#define IDC_WPT_MAGVAR_GROUP                       1218
#define IDC_WPT_MAGVAR_TYPE_LABEL                  1219
#define IDC_WPT_MAGVAR_TYPE                        1220
#define IDC_WPT_MAGVAR_VALUE_LABEL                 1221
#define IDC_WPT_MAGVAR                             1222
#define IDC_WPT_MAGVAR_UNIT                        1223
#define IDC_WPT_ERROR_GROUP                        1224
#define IDC_WPT_EPE_LABEL                          1225
#define IDC_WPT_EPE                                1226
#define IDC_WPT_EHE_LABEL                          1227
#define IDC_WPT_EHE                                1228
// Each group's ids run group box, then label, value and unit in that order. For example, motion is
// 1229, the speed label 1230, speed 1231 and the speed unit 1232.
#define IDC_WPT_MOTION_GROUP                       1229
#define IDC_WPT_SPEED_LABEL                        1230
#define IDC_WPT_SPEED                              1231
#define IDC_WPT_SPEED_UNIT                         1232
#define IDC_WPT_TRACK_LABEL                        1233
#define IDC_WPT_TRACK                              1234
#define IDC_WPT_TRACK_UNIT                         1235
// The moving flag is followed by the fix date and time, each as a label-then-field pair (1238/1239
// and 1240/1241).
#define IDC_WPT_MOVING_GROUP                       1236
#define IDC_WPT_MOVING                             1237
#define IDC_WPT_FIX_DATE_LABEL                     1238
#define IDC_WPT_FIX_DATE                           1239
#define IDC_WPT_FIX_TIME_LABEL                     1240
#define IDC_WPT_FIX_TIME                           1241
#define IDC_WPT_EDITED_LABEL                       1243
#define IDC_WPT_EDITED                             1244
#define IDC_WPT_USAGE                              1245
#define IDC_WPT_ADVANCED                           1246
#define IDC_WPT_SIMPLE                             1247
#define IDC_WPT_APPLY                              1248

// Route Properties (dialog 333); its alert radius label is 1213 as above.
#define IDD_ROUTE_PROPERTIES                       333
// The route dialog's ids run 1300-1308, a separate hundred from the waypoint dialog's 1200s, so
// either set can grow without meeting the other.
#define IDC_RTE_FRAME                              1300
#define IDC_RTE_NUMBER                             1301
#define IDC_RTE_NAME                               1302
#define IDC_RTE_RADIUS                             1303
#define IDC_RTE_RADIUS_UNIT                        1304
#define IDC_RTE_SA                                 1305
#define IDC_RTE_LEGS                               1306
#define IDC_RTE_APPLY                              1307
#define IDC_RTE_LEG_COMBO                          1308

// The waypoint dialog's usage line.
#define IDS_WAYPOINT_USED_IN                       196
// String ids must be unique across the whole string table, unlike control ids. These two therefore
// must not be reused by any other string, even though 196 and 197 may appear as control numbers
// elsewhere.
#define IDS_WAYPOINT_NOT_USED                      197
