// Resource identifiers of the Routes page of the Mission Data tab.
#pragma once

// The route grid and its in-place editors.
#define IDC_ROUTE_GRID                             200
#define IDC_ROUTE_CELL_EDIT                        194
#define IDC_ROUTE_CELL_COMBO                       215

// Status-bar text of the route page.
#define IDS_ROUTES_USED                            183
