// Resources of the reusable controls.
#pragma once

#define IDS_SPLITTER_TOOLTIP                       131
#define IDS_COMPASS_LETTERS                        202
#define IDC_SPLITTER_CURSOR                        230
#define IDB_SPLITTER_PATTERN                       253
