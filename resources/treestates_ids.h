// Resource identifiers of the preview trees' state pictures.
#pragma once

// The state pictures: a blank placeholder, radio circles and check boxes.
// The radio circles' own numbers (240, 238) are taken by receiver symbol
// bitmaps of the same module, so they are stored under these.
#define IDB_TREE_STATE_NONE                        263
#define IDB_TREE_RADIO_EMPTY                       1240
#define IDB_TREE_RADIO_FILLED                      1238
#define IDB_TREE_CHECK_EMPTY                       241
#define IDB_TREE_CHECK_TICKED                      239

#define IDS_NO_IMAGES                              420
