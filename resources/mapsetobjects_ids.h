// Resource identifiers of the Map Set Objects tab: its object list and
// its information pane.
#pragma once

#define IDC_OBJECT_LIST                            150
#define IDC_MAP_INFORMATION                        151
#define IDC_OBJECTS_SPLITTER                       152

#define IDS_NOT_AVAILABLE                          132
#define IDS_MULTIPLE_ITEMS_SELECTED                133
#define IDS_INFORMATION_NOT_AVAILABLE              134
#define IDS_SPACE_REMAINING                        150
#define IDS_NO_MAP_SET_LOADED                      421
