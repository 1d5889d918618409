// Resource identifiers of the mission overlay's editing on the map.
#pragma once

// Pattern of the rubber-band pen.
#define IDB_RUBBER_BAND_PATTERN                    320
