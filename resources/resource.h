// Resource identifiers of Quendel.
#pragma once

// IDR_MAINFRAME and IDS_APP_TITLE take 100 and 101. The string ids continue with
// IDS_WINDOWS_REGISTRY_KEY at 102 and IDS_COMPREFS_REGISTRY_KEY at 103.
#define IDR_MAINFRAME 100
#define IDS_APP_TITLE 101

#include "controls_ids.h"
#include "datatransfer_ids.h"
#include "send_ids.h"
#include "detaildlg_ids.h"

// Numbered messages: 1000 + message number.
#define IDS_MSG_SAVE_CHANGES                       1001
// Message 2 is 1002, and IDS_MSG_MISSING_KEY at 1050 is message 50.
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
// Control ids such as IDC_ABOUT_TEXT (1087) fall in the same numeric range as these messages. Only
// strings compete with strings, so a control there does not clash with a message.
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
// Message 50 stands apart from the rest of this block, which ends at 1043.
#define IDS_MSG_MISSING_KEY                        1050

// Other texts of the core value types: 1100-1199.
#define IDS_UNDEFINED_ANGLE_UNITS                  1100
// Each undefined-units text precedes the range texts that follow it up to the next units text. For
// example, speed units at 1107 come before ground speed at 1108 and ground track at 1109.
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
// The date and time parts use 1120-1125 in alphabetical order (day, hour, minute, month, second,
// year), not calendar order, so they cannot be indexed by field position.
#define IDS_DAY_OUT_OF_RANGE                       1120
#define IDS_HOUR_OUT_OF_RANGE                      1121
#define IDS_MINUTE_OUT_OF_RANGE                    1122
#define IDS_MONTH_OUT_OF_RANGE                     1123
#define IDS_SECOND_OUT_OF_RANGE                    1124
#define IDS_YEAR_OUT_OF_RANGE                      1125

// Registry keys of the preferences (under HKEY_CURRENT_USER).
#define IDS_COMPREFS_REGISTRY_KEY                  103
// 199 is also IDC_WAYPOINT_GRID, which is a control id. Strings and controls are looked up
// separately, so only another string at 199 would clash.
#define IDS_UNITS_REGISTRY_KEY                     199

// Texts of the position checks: 1200-1209.
#define IDS_LATITUDE_OUT_OF_RANGE                  1200
// 1200-1207 also number the waypoint dialog's first controls, such as IDC_WPT_FRAME at 1200. One
// set is strings and the other control ids, so they do not clash.
#define IDS_LONGITUDE_OUT_OF_RANGE                 1201
#define IDS_INVALID_GRID_REFERENCE                 1202
#define IDS_INVALID_DATUM                          1203
#define IDS_INVALID_GRID_ZONE                      1204
#define IDS_EASTING_OUT_OF_RANGE                   1205
#define IDS_NORTHING_OUT_OF_RANGE                  1206
#define IDS_INVALID_GRID_COORDINATES               1207

// Map-set conversion progress dialog: 2500-2599. The receive dialog uses
// the same template.
#define IDD_CONVERT_FILE                           2500
// The receive dialog is built from the same template, so these three controls must fit both uses.
// Changing their ids changes both dialogs.
#define IDC_CONVERT_PROGRESS                       2501
#define IDC_CONVERT_TITLE                          2502
#define IDC_CONVERT_STATUS                         2503
// The two conversion titles and the in-progress text are strings 2510-2512, ten above the dialog
// and control ids 2500-2503.
#define IDS_CONVERTING_MAP_SET_DATA                2510
#define IDS_CONVERTING_DATA                        2511
#define IDS_IN_PROGRESS                            2512

// Texts of the mission data model: 3700-3999.
// Names and remarks of every mission record: 3700-3709.
#define IDS_MISSION_NAME_INVALID_CHARACTERS        3700
// The mission model's strings are grouped in fixed spans, one per record kind or database. A new
// text belongs inside the span of the record it describes.
#define IDS_MISSION_NAME_TOO_LONG                  3701
#define IDS_MISSION_NAME_EMPTY                     3702
#define IDS_MISSION_REMARK_INVALID_CHARACTERS      3703
// Waypoint and alert remarks each have their own too-long text (3704, 3705), while both share the
// invalid-characters text 3703.
#define IDS_WAYPOINT_REMARK_TOO_LONG               3704
#define IDS_ALERT_REMARK_TOO_LONG                  3705
#define IDS_MISSION_INVALID_NAME                   3706
#define IDS_MISSION_INVALID_ALERT_RADIUS           3707
#define IDS_MISSION_INVALID_ALERT_RADIUS_UNITS     3708
// Reading a waypoint row: 3710-3749.
#define IDS_WP_INVALID_EHE                         3710
// A waypoint field that carries units has its invalid-units text right after its invalid-value
// text: EHE is 3710 and EHE units 3711.
#define IDS_WP_INVALID_EHE_UNITS                   3711
#define IDS_WP_INVALID_EPE                         3712
#define IDS_WP_INVALID_EPE_UNITS                   3713
// 3714 and 3723 are the texts for paired fields: EPE with EHE, and ground speed with ground track.
#define IDS_WP_EPE_EHE_PAIR                        3714
#define IDS_WP_INVALID_ELEVATION                   3715
#define IDS_WP_INVALID_ELEVATION_UNITS             3716
#define IDS_WP_INVALID_ELEVATION_REFERENCE         3717
#define IDS_WP_INVALID_GROUND_SPEED                3718
#define IDS_WP_INVALID_GROUND_SPEED_UNITS          3719
#define IDS_WP_INVALID_GROUND_TRACK                3720
#define IDS_WP_INVALID_GROUND_TRACK_UNITS          3721
#define IDS_WP_INVALID_TRACK_NORTH_REFERENCE       3722
#define IDS_WP_SPEED_TRACK_PAIR                    3723
#define IDS_WP_INVALID_IDENTITY                    3724
#define IDS_WP_INVALID_MOVING_FLAG                 3725
#define IDS_WP_INVALID_SA_FLAG                     3726
#define IDS_WP_INVALID_LAST_FIX                    3727
#define IDS_WP_INVALID_MODIFICATION_TIME           3728
#define IDS_WP_INVALID_MAGVAR_TYPE                 3729
#define IDS_WP_INVALID_MAGVAR_VALUE                3730
#define IDS_WP_INVALID_REMARK                      3731
// The position texts 3732-3738 cover both the grid form and the latitude/longitude form of a
// waypoint's position.
#define IDS_WP_INVALID_GRID                        3732
#define IDS_WP_INVALID_DATUM                       3733
#define IDS_WP_INVALID_LATITUDE                    3734
#define IDS_WP_INVALID_LONGITUDE                   3735
#define IDS_WP_INVALID_EASTING                     3736
#define IDS_WP_INVALID_NORTHING                    3737
#define IDS_WP_INVALID_GRID_ZONE                   3738
// The waypoint database: 3750-3759.
#define IDS_WP_MOVING_EXCEEDED                     3750
// The waypoint, route and alert databases each have a prefix text (3751, 3764, 3810). After it
// come data-not-found, missing-column, invalid-number, out-of-range and repeated-number texts in
// that same order. The route block inserts its two leg texts after its missing-column text, and
// the alert block puts areas-exceeded first.
#define IDS_WP_PREFIX                              3751
#define IDS_WP_DATA_NOT_FOUND                      3752
#define IDS_WP_TABLE_MISSING_COLUMN                3753
#define IDS_WP_INVALID_NUMBER                      3754
#define IDS_WP_NUMBER_OUT_OF_RANGE                 3755
#define IDS_WP_NUMBER_REPEATED                     3756
// Routes and the route database: 3760-3779.
#define IDS_RTE_NEEDS_WAYPOINT                     3760
// 3760-3763 are route record texts and 3764 onward are the route database's texts. Both sit in the
// 3760-3779 span.
#define IDS_RTE_INVALID_SA_FLAG                    3761
#define IDS_RTE_INVALID_ALERT_RADIUS_UNITS         3762
#define IDS_RTE_INVALID_LEG                        3763
#define IDS_RTE_PREFIX                             3764
#define IDS_RTE_DATA_NOT_FOUND                     3765
#define IDS_RTE_TABLE_MISSING_COLUMN               3766
#define IDS_RTE_LEG_DATA_NOT_FOUND                 3767
#define IDS_RTE_LEG_TABLE_MISSING_COLUMN           3768
#define IDS_RTE_INVALID_NUMBER                     3769
#define IDS_RTE_NUMBER_OUT_OF_RANGE                3770
#define IDS_RTE_NUMBER_REPEATED                    3771
// Alert records: 3780-3809.
#define IDS_ALERT_INVALID_DISTANCE                 3780
#define IDS_ALERT_INVALID_DISTANCE_UNITS           3781
#define IDS_MISSION_UNDEFINED_WAYPOINT             3782
#define IDS_ALERT_INVALID_MODE                     3783
#define IDS_ALERT_INVALID_TYPE                     3784
#define IDS_ALERT_AREA_TOO_FEW_WAYPOINTS           3785
#define IDS_ALERT_INVALID_AREA_MODE                3786
#define IDS_ALERT_AREA_LIST_TOO_LONG               3787
#define IDS_ALERT_NEEDS_WAYPOINT                   3788
#define IDS_ALERT_INVALID_WAYPOINT                 3789
#define IDS_ALERT_WAYPOINT_NUMBER_INVALID          3790
#define IDS_ALERT_TYPE_NOT_CIRCLE                  3791
#define IDS_ALERT_TYPE_NOT_LINE                    3792
#define IDS_ALERT_NEEDS_TWO_WAYPOINTS              3793
#define IDS_ALERT_INVALID_FIRST_WAYPOINT           3794
#define IDS_ALERT_INVALID_SECOND_WAYPOINT          3795
#define IDS_ALERT_INVALID_CALC_TYPE                3796
#define IDS_ALERT_TYPE_NOT_RECTANGLE               3797
#define IDS_ALERT_INVALID_ERROR_LIMIT              3798
#define IDS_ALERT_INVALID_ERROR_LIMIT_UNITS        3799
#define IDS_ALERT_TYPE_NOT_POSITION                3800
#define IDS_ALERT_TYPE_NOT_TIME                    3801
#define IDS_ALERT_INVALID_REMARK                   3802
#define IDS_ALERT_INVALID_DATE_TIME                3803
// The alert database: 3810-3819.
#define IDS_ALERT_PREFIX                           3810
// 3811 holds the place in the alert block that 3750 holds for waypoints: a count-exceeded text
// next to the database's prefix.
#define IDS_ALERT_AREAS_EXCEEDED                   3811
#define IDS_ALERT_DATA_NOT_FOUND                   3812
#define IDS_ALERT_TABLE_MISSING_COLUMN             3813
#define IDS_ALERT_INVALID_NUMBER                   3814
#define IDS_ALERT_NUMBER_OUT_OF_RANGE              3815
#define IDS_ALERT_NUMBER_REPEATED                  3816

// Mission files: the merge conflict dialog, 3000-3999.
#define IDD_MERGE_DATABASE                         3000
// The merge ids in use run 3000-3012. Because string ids must be unique, merge strings must stay
// below 3700, where the mission model's texts begin.
#define IDC_MERGE_YES_TO_ALL                       3001
#define IDC_MERGE_ICON                             3002
#define IDC_MERGE_EXISTS                           3003
#define IDC_MERGE_WARNING                          3004
#define IDC_MERGE_REPLACE                          3005
#define IDC_MERGE_EXISTING                         3006
#define IDC_MERGE_NEW                              3007
// Strings 3010-3012 sit ten above the dialog's ids 3000-3007, the same layout as the conversion
// dialog's texts at 2510.
#define IDS_MERGE_WAYPOINT_IN_USE                  3010
#define IDS_MERGE_ROUTES                           3011
#define IDS_MERGE_ALERTS                           3012

#include "shell_ids.h"
#include "previews_ids.h"
#include "shellui_ids.h"
#include "missionedit_ids.h"
#include "routes_ids.h"
#include "mapsetobjects_ids.h"
#include "alerts_ids.h"
#include "treestates_ids.h"
#include "propdlg_ids.h"
#include "vecprev_ids.h"
#include "rasterprev_ids.h"
#include "alertdlg_ids.h"
#include "overlay_ids.h"
