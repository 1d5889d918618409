// Resource identifiers of the raster preview page.
#pragma once

#define IDC_RASTER_TREE                            156
#define IDC_RASTER_PREVIEW                         157
#define IDC_RASTER_SPLITTER                        158

#define IDS_NO_RASTER_MAPS                         410
#define IDS_NO_MAPS_ENABLED_FOR_SCALE              411
