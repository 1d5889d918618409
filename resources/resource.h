// Resource identifiers of Quendel.
#pragma once

#define IDR_MAINFRAME 100
#define IDS_APP_TITLE 101

// Numbered messages: 1000 + message number.
#define IDS_MSG_SAVE_CHANGES                       1001
#define IDS_MSG_ADD_TO_MAP_SET                     1002
#define IDS_MSG_TOTAL_SIZE_TOO_LARGE               1003
#define IDS_MSG_OBJECT_COUNT_EXCEEDED              1004
#define IDS_MSG_UNSUPPORTED_FILE_TYPE              1005
#define IDS_MSG_CONFIRM_MAP_INFORMATION            1006
#define IDS_MSG_PROCESSING_ERROR                   1007
#define IDS_MSG_INCOMPATIBLE_VERSION               1008
#define IDS_MSG_INVALID_MAP                        1009
#define IDS_MSG_UNKNOWN_MAP_FEATURE                1010
#define IDS_MSG_EMPTY_MAP                          1011
#define IDS_MSG_COM_PORT_NOT_AVAILABLE             1012
#define IDS_MSG_SAVE_ERROR                         1013
#define IDS_MSG_CORRUPT_FILE                       1014
#define IDS_MSG_MEMORY_ALLOCATION_FAILED           1015
#define IDS_MSG_FILE_OPEN_ERROR                    1016
#define IDS_MSG_MISSING_APPLICATION                1017
#define IDS_MSG_PATH_TOO_LONG                      1018
#define IDS_MSG_MAP_TOO_LARGE                      1019
#define IDS_MSG_INITIALIZATION_FAILURE             1021
#define IDS_MSG_MODIFY_DETAIL_SETTINGS             1022
#define IDS_MSG_CONFIRM_DEFAULT_SETTINGS           1023
#define IDS_MSG_HELP_ERROR                         1024
#define IDS_MSG_UNSUPPORTED_VERSION                1025
#define IDS_MSG_FILE_DIALOG_FAILED                 1026
#define IDS_MSG_ERROR_LOADING_DETAIL_SETTINGS      1027
#define IDS_MSG_INVALID_MAP_LATITUDE               1028
#define IDS_MSG_MERGE_DATA                         1029
#define IDS_MSG_MISSION_DATA_LIMITATIONS           1030
#define IDS_MSG_WAYPOINT_DELETE_CONFIRMATION       1031
#define IDS_MSG_WAYPOINT_OVERWRITE_USED            1032
#define IDS_MSG_WAYPOINT_PASTE_CONFIRMATION        1033
#define IDS_MSG_WAYPOINT_DATABASE_FULL             1034
#define IDS_MSG_ROUTE_DATABASE_FULL                1035
#define IDS_MSG_ALERT_DATABASE_FULL                1036
#define IDS_MSG_POSITION_ADJUSTED                  1037
#define IDS_MSG_INVALID_MISSION_DATA               1038
#define IDS_MSG_WAYPOINT_OVERWRITE_CONFIRMATION    1039
#define IDS_MSG_ROUTE_OVERWRITE_CONFIRMATION       1040
#define IDS_MSG_ALERT_OVERWRITE_CONFIRMATION       1041
#define IDS_MSG_FATAL_INTERNAL_ERROR               1042
#define IDS_MSG_UNSUPPORTED_OBJECT_VERSION         1043
#define IDS_MSG_MISSING_KEY                        1050

// Other texts of the core value types: 1100-1199.
#define IDS_UNDEFINED_ANGLE_UNITS                  1100
#define IDS_ANGLE_OUT_OF_RANGE                     1101
#define IDS_UNDEFINED_DISTANCE_UNITS               1102
#define IDS_DISTANCE_OUT_OF_RANGE                  1103
#define IDS_POSITION_ERROR_OUT_OF_RANGE            1104
#define IDS_UNDEFINED_ELEVATION_UNIT               1105
#define IDS_ELEVATION_OUT_OF_RANGE                 1106
#define IDS_UNDEFINED_SPEED_UNITS                  1107
#define IDS_GROUND_SPEED_OUT_OF_RANGE              1108
#define IDS_GROUND_TRACK_OUT_OF_RANGE              1109
#define IDS_UNDEFINED_MAGVAR_UNITS                 1110
#define IDS_MAGVAR_OUT_OF_RANGE                    1111
#define IDS_DAY_OUT_OF_RANGE                       1120
#define IDS_HOUR_OUT_OF_RANGE                      1121
#define IDS_MINUTE_OUT_OF_RANGE                    1122
#define IDS_MONTH_OUT_OF_RANGE                     1123
#define IDS_SECOND_OUT_OF_RANGE                    1124
#define IDS_YEAR_OUT_OF_RANGE                      1125

// Registry keys of the preferences (under HKEY_CURRENT_USER).
#define IDS_COMPREFS_REGISTRY_KEY                  103
#define IDS_UNITS_REGISTRY_KEY                     199

// Texts of the position checks: 1200-1209.
#define IDS_LATITUDE_OUT_OF_RANGE                  1200
#define IDS_LONGITUDE_OUT_OF_RANGE                 1201
#define IDS_INVALID_GRID_REFERENCE                 1202
#define IDS_INVALID_DATUM                          1203
#define IDS_INVALID_GRID_ZONE                      1204
#define IDS_EASTING_OUT_OF_RANGE                   1205
#define IDS_NORTHING_OUT_OF_RANGE                  1206
#define IDS_INVALID_GRID_COORDINATES               1207
