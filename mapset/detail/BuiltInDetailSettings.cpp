// The built-in detail settings: 16 display-range schemes and 448 feature
// settings with their attribute filters, restored at start-up and on request.
#include <memory>

#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/Product.h"

namespace {

struct BuiltInScheme
{
    float Least, Less, Some, More, Most;
};

const BuiltInScheme BuiltInSchemes[DetailSettings::DefaultSchemeCount] = {
    {1000000, 1000000, 1000000, 1000000, 1000000},  // 0
    {400, 1000, 2500, 5000, 10000},                 // 1
    {100, 500, 1000, 2500, 5000},                   // 2
    {100, 250, 400, 500, 1000},                     // 3
    {25, 250, 400, 500, 1000},                      // 4
    {25, 100, 250, 400, 500},                       // 5
    {5, 50, 100, 250, 400},                         // 6
    {5, 50, 100, 250, 250},                         // 7
    {5, 25, 50, 100, 250},                          // 8
    {0, 5, 40, 50, 100},                            // 9
    {0, 10, 25, 50, 250},                           // 10
    {0, 2.5f, 10, 25, 50},                          // 11
    {0, 2.5f, 10, 25, 25},                          // 12
    {2.5f, 4, 5, 10, 25},                           // 13
    {0, 2.5f, 5, 10, 25},                           // 14
    {0, 0, 2.5f, 5, 10},                            // 15
};

// A feature row, or one filter of the row above it.
struct BuiltInEntry
{
    const char* Code;  // null on a filter line
    int StringId;
    int FeatureType;
    int SymbolClass;
    int Symbol;
    int Scheme[5];  // VMAP Level 0, 1, 2, UVMAP, Annotation / Overlay; -1 not shown
    int FilterProduct;
    const char* FilterCodes;
    const char* FilterValues;
};

#define ROW(code, stringId, type, symbolClass, symbol, vmap0, vmap1, vmap2, uvmap, annotation) \
    {code, stringId, type, symbolClass, symbol, {vmap0, vmap1, vmap2, uvmap, annotation}, 0, nullptr, nullptr}
#define FILTER(product, codes, values) {nullptr, 0, 0, 0, 0, {0, 0, 0, 0, 0}, product, codes, values}

constexpr int Area = GeometryArea;
constexpr int Line = GeometryLine;
constexpr int Point = GeometryPoint;
constexpr int Vmap0 = ProductVmap0;
constexpr int Vmap1 = ProductVmap1;
constexpr int Vmap2 = ProductVmap2;
constexpr int Uvmap = ProductUvmap;

// Columns: code, description string id, feature type, symbol class, symbol,
// schemes for VMAP Level 0, 1, 2, UVMAP and Annotation / Overlay; comment:
// row number and description. Rows come in four blocks by the first product
// with a scheme, each block areas, lines, points in code order.
const BuiltInEntry BuiltInFeatures[] = {
    // Generic entries: no code, "UNKNOWN"; the only rows shown from Annotation / Overlay.
    ROW("",      127, Area,  Area,    0,  9,  9,  9,  9,  9),  // 0
    ROW("",      127, Line,  Line,    0,  9,  9,  9,  9,  9),  // 1
    ROW("",      127, Point, Point,   0,  9,  9,  9,  9,  9),  // 2

    // First product VMAP Level 0, area rows (39).
    ROW("AA010", 4001, Area,  Line,  221,  8,  8,  8, -1, -1),  // 3 MINE/QUARRY
    ROW("AA052", 4002, Area,  Area,  392, 10, 10, 10, 10, -1),  // 4 OIL/GAS FIELD
    ROW("AK040", 4003, Area,  Line,  221, 10, 10, 10, 10, -1),  // 5 ATHLETIC FIELD
    ROW("AK130", 4004, Area,  Line,  221,  8,  8,  8,  8, -1),  // 6 RACE TRACK
    ROW("AL020", 4005, Area,  Area,  392,  2,  2,  2,  2, -1),  // 7 BUILT-UP AREA
    ROW("AL135", 4006, Area,  Area,  392, 10, 10, 10, 10, -1),  // 8 NATIVE SETTLEMENT
    ROW("BA040", 4007, Area,  Area,  374,  0,  0,  0,  0, -1),  // 9 WATER (EXCEPT INLAND)
    ROW("BH000", 4008, Area,  Area,  374,  3,  3,  3,  3, -1),  // 10 INLAND WATER
    ROW("BH015", 4009, Area,  Area,  392, 11, 11, 11, 11, -1),  // 11 BOG
    ROW("BH050", 4011, Area,  Area,  392, 10, 10, 10, 10, -1),  // 12 FISH/MARINE HATCHERY/FARM
    ROW("BH077", 4012, Area,  Line,  221, 10, 10, 10, 10, -1),  // 13 HUMMOCK
    ROW("BH090", 4013, Area,  Area,  392, 11, 11, 11, 11, -1),  // 14 LAND SUBJECT TO INUNDATION
    ROW("BH095", 4014, Area,  Area,  392, 11, 11, 11, 11, -1),  // 15 MARSH/SWAMP
    ROW("BH135", 4015, Area,  Area,  392, 10, 10, 10, 10, -1),  // 16 RICE FIELD
    ROW("BH155", 4016, Area,  Area,  392, 10, 10, 10, 10, -1),  // 17 SALT EVAPORATOR
    ROW("BJ065", 4017, Area,  Area,  392,  4,  4,  4,  4, -1),  // 18 ICE SHELF
    ROW("BJ070", 4018, Area,  Area,  392,  4,  4,  4,  4, -1),  // 19 PACK ICE
    ROW("BJ080", 4019, Area,  Area,  392,  4,  4,  4,  4, -1),  // 20 POLAR ICE
    ROW("BJ100", 4020, Area,  Line,  221,  8,  8,  8,  8, -1),  // 21 SNOW/ICE FIELD
    ROW("BJ110", 4021, Area,  Area,  392, 11, 11, 11, 11, -1),  // 22 TUNDRA
    ROW("DA010", 4022, Area,  Area,  392, 11, 11, 11, 11, -1),  // 23 LAVA
        FILTER(Vmap0, "SMC", "52"),
        FILTER(Vmap1, "MCC", "52"),
        FILTER(Vmap2, "MCC", "52"),
        FILTER(Uvmap, "MCC", "52"),
    ROW("DA010", 4023, Area,  Area,  379, 11, 11, 11, 11, -1),  // 24 SAND
        FILTER(Vmap0, "SMC", "88"),
        FILTER(Vmap1, "MCC", "88"),
        FILTER(Vmap2, "MCC", "88"),
        FILTER(Uvmap, "MCC", "88"),
    ROW("DA010", 4024, Area,  Area,  392, 10, 10, 10, 10, -1),  // 25 GROUND SURFACE ELEMENT, UNKNOWN
        FILTER(Vmap0, "SMC", "-52:88"),
        FILTER(Vmap1, "MCC", "-8:46:52:88"),
        FILTER(Vmap2, "MCC", "-8:46:52:88"),
        FILTER(Uvmap, "MCC", "-8:46:52:84:88"),
    ROW("EA010", 4025, Area,  Area,  392, 11, 11, 11, 11, -1),  // 26 CROPLAND
    ROW("EA030", 4026, Area,  Area,  392, 10, 10, 10, 10, -1),  // 27 NURSERY
    ROW("EA040", 4027, Area,  Area,  392, 11, 11, 11, 11, -1),  // 28 ORCHARD/PLANTATION
    ROW("EA050", 4028, Area,  Area,  392, 10, 10, 10, 10, -1),  // 29 VINEYARDS
    ROW("EB010", 4029, Area,  Area,  392, 11, 11, 11, 11, -1),  // 30 GRASSLAND
    ROW("EB020", 4030, Area,  Area,  392, 11, 11, 11, 11, -1),  // 31 SCRUB/BRUSH
    ROW("EC010", 4031, Area,  Area,  392, 11, 11, 11, 11, -1),  // 32 BAMBOO/CANE
    ROW("EC020", 4032, Area,  Area,  392, 10, 10, 10, 10, -1),  // 33 OASIS
    ROW("EC030", 4033, Area,  Area,  392, 11, 11, 11, -1, -1),  // 34 TREES, NIPA-PALM/MANGROVE
        FILTER(Vmap0, "VEG", "16:19"),
        FILTER(Vmap1, "VEG", "16:19"),
        FILTER(Vmap2, "VEG", "16:19"),
    ROW("EC030", 4034, Area,  Area,  392, 11, 11, 11, 11, -1),  // 35 TREES, DECIDUOUS/MIXED/UNKNOWN
        FILTER(Vmap0, "VEG", "0:24:50:999"),
        FILTER(Vmap1, "VEG", "0:24:50:999"),
        FILTER(Vmap2, "VEG", "0:24:50:999"),
        FILTER(Uvmap, "TRE", "0:1:3"),
    ROW("EC030", 4035, Area,  Area,  392, 11, 11, 11, -1, -1),  // 36 TREES, OTHER
        FILTER(Vmap0, "VEG", "11:12:17:18:25:29:38"),
        FILTER(Vmap1, "VEG", "11:12:17:18:29:38"),
        FILTER(Vmap2, "VEG", "11:12:17:18:25:29:38"),
    ROW("FA001", 4036, Area,  Line,  221,  5,  5,  5,  5, -1),  // 37 ADMINISTRATIVE AREA
    ROW("FA070", 4037, Area,  Line,  221,  5,  5,  5,  5, -1),  // 38 DEMILITARIZED ZONE
    ROW("FA170", 4038, Area,  Line,  221,  5,  5,  5,  5, -1),  // 39 ZONE OF OCCUPATION
    ROW("SU001", 4039, Area,  Line,  221,  5,  5,  5,  5, -1),  // 40 MILITARY BASE
    ROW("ZD020", 4040, Area,  Area,  392,  6,  6,  6,  6, -1),  // 41 VOID COLLECTION AREA

    // First product VMAP Level 0, line rows (55).
    ROW("AL210", 4041, Line,  Line,  221, 10, 10, 10, 10, -1),  // 42 SNOW/ROCK SHED
    ROW("AL260", 4042, Line,  Line,  221, 10, 10, 10, 10, -1),  // 43 WALL
    ROW("AN010", 4043, Line,  Line,  401,  5, -1, -1, -1, -1),  // 44 RR OP UNKNOWN/SINGLE TRACK
        FILTER(Vmap0, "EXS,FCO", " 28, 0:3"),
    ROW("AN010", 4044, Line,  Line,  401,  5, -1, -1, -1, -1),  // 45 RR OPERATIONAL MULTI-TRACK
        FILTER(Vmap0, "EXS,FCO", " 28,-0:3"),
    ROW("AN010", 4045, Line,  Line,  401,  5, -1, -1, -1, -1),  // 46 RR NON-OP UNKNOWN/SINGLE TRACK
        FILTER(Vmap0, "EXS,FCO", "-28, 0:3"),
    ROW("AN010", 4046, Line,  Line,  401,  5, -1, -1, -1, -1),  // 47 RR NON-OPERATIONAL MULTI-TRACK
        FILTER(Vmap0, "EXS,FCO", "-28,-0:3"),
    ROW("AP030", 4047, Line,  Line,  400,  2, -1, -1, -1, -1),  // 48 ROAD OPERATIONAL, WITH MEDIAN
        FILTER(Vmap0, "EXS,MED", " 28, 1"),
    ROW("AP030", 4048, Line,  Line,  400,  5, -1, -1, -1, -1),  // 49 ROAD OPERATIONAL
        FILTER(Vmap0, "EXS,MED", " 28,-1"),
    ROW("AP030", 4049, Line,  Line,  400,  8, -1, -1, -1, -1),  // 50 ROAD NON-OP, WITH MEDIAN
        FILTER(Vmap0, "EXS,MED", "-28, 1"),
    ROW("AP030", 4050, Line,  Line,  400,  8, -1, -1, -1, -1),  // 51 ROAD NON-OPERATIONAL
        FILTER(Vmap0, "EXS,MED", "-28,-1"),
    ROW("AP050", 4051, Line,  Line,  221,  8,  8,  8,  8, -1),  // 52 TRAIL
    ROW("AQ010", 4052, Line,  Line,  221, 10, 10, 10, 10, -1),  // 53 AERIAL CABLEWAY/SKI LIFT LINES
    ROW("AQ040", 4053, Line,  Line,  221, 10, 10, 10, 10, -1),  // 54 BRIDGE/OVERPASS/VIADUCT
    ROW("AQ064", 4054, Line,  Line,  221, 10, 10, 10, 10, -1),  // 55 CAUSEWAY
    ROW("AQ070", 4055, Line,  Line,  221,  5,  5,  5,  5, -1),  // 56 FERRY CROSSING
    ROW("AQ113", 4056, Line,  Line,  221,  8, -1, -1, -1, -1),  // 57 PIPELINE UNDERGROUND
        FILTER(Vmap0, "LOC", "4:40"),
    ROW("AQ113", 4057, Line,  Line,  221,  8, -1, -1, -1, -1),  // 58 PIPELINE NOT UNDERGROUND
        FILTER(Vmap0, "LOC", "-4:40"),
    ROW("AQ130", 4058, Line,  Line,  221, 10, 10, 10, 10, -1),  // 59 TUNNEL
    ROW("AT030", 4059, Line,  Line,  221,  8,  8,  8,  8, -1),  // 60 POWER TRANSMISSION LINE
    ROW("AT060", 4060, Line,  Line,  221,  8,  8,  8,  8, -1),  // 61 TELEPHONE/TELEGRAPH LINE
    ROW("BA010", 4061, Line,  Line,  221,  2, -1, -1, -1, -1),  // 62 COAST/SHORE LINE
    ROW("BB040", 4062, Line,  Line,  221, 10, 10, 10, 10, -1),  // 63 BREAK WATER / GROYNE
    ROW("BB190", 4063, Line,  Line,  221, 10, 10, 10, 10, -1),  // 64 PIER/WHARF/QUAY
    ROW("BB230", 4064, Line,  Line,  221, 10, 10, 10, 10, -1),  // 65 SEAWALL
    ROW("BD000", 4065, Line,  Line,  221, 10, 10, 10, 10, -1),  // 66 UNDERWATER DANGER/HAZARD
    ROW("BD120", 4066, Line,  Line,  221, 10, 10, 10, 10, -1),  // 67 REEF
    ROW("BE015", 4067, Line,  Line,  394,  8,  8,  8,  8, -1),  // 68 DEPTH CONTOUR
    ROW("BH000", 4008, Line,  Line,  393,  5,  5,  5,  5, -1),  // 69 INLAND WATER
    ROW("BH070", 4068, Line,  Line,  221, 10, 10, 10, 10, -1),  // 70 FORD
    ROW("BH140", 4069, Line,  Line,  393,  5,  5,  5,  5, -1),  // 71 RIVER/STREAM, PERENNIAL/UNKNOWN
        FILTER(Vmap0, "HYC", "0:8"),
        FILTER(Vmap1, "HYC", "0:8"),
        FILTER(Vmap2, "HYC", "0:8"),
        FILTER(Uvmap, "HYC", "0:8"),
    ROW("BH140", 4070, Line,  Line,  393,  8,  8,  8,  8, -1),  // 72 RIVER/STREAM, DRY/INTERMITTENT
        FILTER(Vmap0, "HYC", "3:6"),
        FILTER(Vmap1, "HYC", "3:6"),
        FILTER(Vmap2, "HYC", "3:6"),
        FILTER(Uvmap, "HYC", "3:6"),
    ROW("BI020", 4071, Line,  Line,  221, 10, 10, 10, 10, -1),  // 73 DAM/WEIR
    ROW("BJ040", 4072, Line,  Line,  221, 10, 10, 10, 10, -1),  // 74 ICE CLIFF
    ROW("CA010", 4073, Line,  Line,  394,  8, -1, -1, -1, -1),  // 75 CONTOUR, INTERMEDIATE DEPRESSION
        FILTER(Vmap0, "HQC", "4"),
    ROW("CA010", 4074, Line,  Line,  394,  8, -1, -1, -1, -1),  // 76 CONTOUR, INTERMEDIATE APPROXIMATE
        FILTER(Vmap0, "HQC", "8"),
    ROW("CA010", 4075, Line,  Line,  394,  8, -1, -1, -1, -1),  // 77 CONTOUR, INTMD DEPRESSION APPROX
        FILTER(Vmap0, "HQC", "11"),
    ROW("CA010", 4076, Line,  Line,  394,  8, -1, -1, -1, -1),  // 78 CONTOUR, CARRYING (COINCIDENT)
        FILTER(Vmap0, "HQC", "9"),
    ROW("CA010", 4077, Line,  Line,  394,  8, -1, -1, -1, -1),  // 79 CONTOUR, INTERMEDIATE UNKNOWN
        FILTER(Vmap0, "HQC", "0:01"),
    ROW("CA010", 4078, Line,  Line,  394,  8, -1, -1, -1, -1),  // 80 CONTOUR, SUPPLEMENTAL DEPRESSION
        FILTER(Vmap0, "HQC", "10"),
    ROW("CA010", 4079, Line,  Line,  394,  8, -1, -1, -1, -1),  // 81 CONTOUR, SUPPLE/APPROX/CRYG/FORM
        FILTER(Vmap0, "HQC", "-0:1:4:8:9:10:11"),
    ROW("DB010", 4080, Line,  Line,  221,  8,  8,  8,  8, -1),  // 82 BLUFF/CLIFF/ESCARPMENT
    ROW("DB080", 4081, Line,  Line,  221, 10, 10, 10, 10, -1),  // 83 DEPRESSION
    ROW("DB090", 4082, Line,  Line,  221, 10, 10, 10, 10, -1),  // 84 EMBANKMENT/FILL
    ROW("DB110", 4083, Line,  Line,  221, 10, 10, 10, 10, -1),  // 85 FAULT
    ROW("DB160", 4084, Line,  Line,  221, 10, 10, 10, 10, -1),  // 86 ROCK STRATA/FORMATION
    ROW("EA020", 4085, Line,  Line,  221, 10, 10, 10, 10, -1),  // 87 HEDGEROW
    ROW("EC040", 4086, Line,  Line,  221, 10, 10, 10, 10, -1),  // 88 CLEARED WAY / CUT LINE / FIREBREAK
    ROW("FA000", 4087, Line,  Line,  395,  0,  0,  0,  0, -1),  // 89 INTERNATIONAL BOUNDARY
        FILTER(Vmap0, "USE", "23"),
        FILTER(Vmap1, "USE", "23"),
        FILTER(Vmap2, "USE", "23"),
        FILTER(Uvmap, "USE", "23"),
    ROW("FA000", 4088, Line,  Line,  219,  0,  0,  0, -1, -1),  // 90 PRIMARY/UNKNOWN/OTHER BOUNDARY
        FILTER(Vmap0, "USE", "-23"),
        FILTER(Vmap1, "USE", "-23:32:33"),
        FILTER(Vmap2, "USE", "-23:32"),
    ROW("FA020", 4089, Line,  Line,  221,  5,  5,  5,  5, -1),  // 91 ARMISTICE LINE
    ROW("FA030", 4090, Line,  Line,  221,  5,  5,  5,  5, -1),  // 92 CEASE-FIRE LINE
    ROW("FA040", 4091, Line,  Line,  221,  5,  5,  5,  5, -1),  // 93 CLAIM LINE
    ROW("FA050", 4092, Line,  Line,  221,  5,  5,  5,  5, -1),  // 94 MANDATE/CONVENTION LINE
    ROW("FA060", 4093, Line,  Line,  221,  5,  5,  5,  5, -1),  // 95 DEFACTO BOUNDARY
    ROW("FA110", 4094, Line,  Line,  215,  0,  0,  0,  0, -1),  // 96 INTERNATIONAL DATE LINE

    // First product VMAP Level 0, point rows (49).
    ROW("AA010", 4001, Point, Point, 236,  8,  8,  8, -1, -1),  // 97 MINE/QUARRY
    ROW("AA050", 4095, Point, Point, 238, 14, -1, -1, -1, -1),  // 98 WELL
    ROW("AA052", 4002, Point, Point, 240,  8,  8,  8,  8, -1),  // 99 OIL/GAS FIELD
    ROW("AC000", 4096, Point, Point, 242,  8,  8,  8,  8, -1),  // 100 PROCESSING/TREATMENT PLANT
    ROW("AC040", 4097, Point, Point, 240,  8,  8,  8,  8, -1),  // 101 OIL/GAS FACILITY
    ROW("AD010", 4098, Point, Point, 242,  8,  8,  8,  8, -1),  // 102 POWER PLANT
    ROW("AD030", 4099, Point, Point, 242,  9,  9,  9,  9, -1),  // 103 SUBSTATION/TRANSFORMER YARD
    ROW("AI030", 4101, Point, Point, 230,  9,  9,  9,  9, -1),  // 104 CAMP
    ROW("AK160", 4102, Point, Point, 230,  9,  9,  9,  9, -1),  // 105 STADIUM/AMPHITHEATER
    ROW("AL015", 4103, Point, Point, 250, 14, 14, 14, -1, -1),  // 106 BUILDING
        FILTER(Vmap1, "BFC", "-7:20:21:36:37:38:41"),
        FILTER(Vmap2, "BFC", "-7:14:20:21:36:37:38:41"),
    ROW("AL020", 4005, Point, Point, 252,  4,  4,  4,  4, -1),  // 107 BUILT-UP AREA
    ROW("AL025", 4104, Point, Point, 230, 14, 14, 14, 14, -1),  // 108 CAIRN
    ROW("AL105", 4105, Point, Point, 252,  6,  6,  6,  6, -1),  // 109 SETTLEMENT
    ROW("AL130", 4106, Point, Point, 256,  8,  8,  8,  8, -1),  // 110 MONUMENT
    ROW("AL135", 4006, Point, Point, 252,  6,  6,  6,  6, -1),  // 111 NATIVE SETTLEMENT
    ROW("AL200", 4107, Point, Point, 258,  8,  8,  8,  8, -1),  // 112 RUINS
    ROW("AL210", 4041, Point, Point, 230, 14, 14, 14, 14, -1),  // 113 SNOW/ROCK SHED
    ROW("AL240", 4108, Point, Point, 260,  8,  8,  8,  8, -1),  // 114 TOWER, NON-COMMUNICATION
    ROW("AL260", 4042, Point, Point, 230, 14, 14, 14, 14, -1),  // 115 WALL
    ROW("AM010", 4109, Point, Point, 262,  9,  9,  9,  9, -1),  // 116 DEPOT (STORAGE)
    ROW("AM070", 4110, Point, Point, 262, 14, 14, 14, 14, -1),  // 117 TANK
    ROW("AM080", 4111, Point, Point, 260,  8,  8,  8,  8, -1),  // 118 WATER TOWER
    ROW("AN060", 4112, Point, Point, 264,  8,  8,  8,  8, -1),  // 119 RAILROAD/MARSHALING YARD
    ROW("AQ040", 4053, Point, Point, 230,  8,  8,  8,  8, -1),  // 120 BRIDGE/OVERPASS/VIADUCT
    ROW("AQ064", 4054, Point, Point, 230,  9,  9,  9,  9, -1),  // 121 CAUSEWAY
    ROW("AQ070", 4055, Point, Point, 230,  9,  9,  9,  9, -1),  // 122 FERRY CROSSING
    ROW("AQ116", 4113, Point, Point, 242,  9,  9,  9,  9, -1),  // 123 PUMPING STATION
    ROW("AQ130", 4058, Point, Point, 230,  8,  8,  8,  8, -1),  // 124 TUNNEL
    ROW("AT050", 4114, Point, Point, 272,  9,  9,  9,  9, -1),  // 125 COMMUNICATION BUILDING
    ROW("AT080", 4115, Point, Point, 272,  8,  8,  8,  8, -1),  // 126 COMMUNICATION TOWER
    ROW("BA030", 4116, Point, Point, 230,  8,  8,  8,  8, -1),  // 127 ISLAND
    ROW("BC050", 4117, Point, Point, 274,  8,  8,  8,  8, -1),  // 128 LIGHTHOUSE
    ROW("BD130", 4118, Point, Point, 276, 14, 14, 14, 14, -1),  // 129 ROCK
    ROW("BD180", 4119, Point, Point, 276,  8,  8,  8,  8, -1),  // 130 WRECK
    ROW("BH070", 4068, Point, Point, 230,  9,  9,  9,  9, -1),  // 131 FORD
    ROW("BH120", 4120, Point, Point, 282,  9,  9,  9,  9, -1),  // 132 RAPIDS
    ROW("BH155", 4016, Point, Point, 230,  9,  9,  9,  9, -1),  // 133 SALT EVAPORATOR
    ROW("BH170", 4121, Point, Point, 284,  9,  9,  9,  9, -1),  // 134 SPRING/WATER-HOLE
    ROW("BH180", 4122, Point, Point, 282,  8,  8,  8,  8, -1),  // 135 WATERFALL
    ROW("BI020", 4071, Point, Point, 286,  8,  8,  8,  8, -1),  // 136 DAM/WEIR
    ROW("BI030", 4123, Point, Point, 286,  9,  9,  9,  9, -1),  // 137 LOCK
    ROW("BI040", 4124, Point, Point, 286,  9,  9,  9,  9, -1),  // 138 SLUICE GATE
    ROW("CA030", 4125, Point, Point, 319,  7,  7,  7,  7, -1),  // 139 SPOT ELEVATION, ACCURATE
        FILTER(Vmap0, "ELA", " 1"),
        FILTER(Vmap1, "ELA", " 1"),
        FILTER(Vmap2, "ELA", " 1"),
        FILTER(Uvmap, "ELA", " 1"),
    ROW("CA030", 4126, Point, Point, 319,  7,  7,  7,  7, -1),  // 140 SPOT ELEVATION, NOT ACCURATE
        FILTER(Vmap0, "ELA", "-1"),
        FILTER(Vmap1, "ELA", "-1"),
        FILTER(Vmap2, "ELA", "-1"),
        FILTER(Uvmap, "ELA", "-1"),
    ROW("CA035", 4127, Point, Point, 319,  7,  7,  7,  7, -1),  // 141 INLAND WATER ELEVATION
    ROW("FA001", 4036, Point, Point, 230,  6,  6,  6,  6, -1),  // 142 ADMINISTRATIVE AREA
    ROW("GB005", 4128, Point, Point, 331,  4, -1, -1, -1, -1),  // 143 AIRPORT/AIRFIELD, MILITARY
        FILTER(Vmap0, "USE", " 8:22"),
    ROW("GB005", 4129, Point, Point, 331,  4, -1, -1, -1, -1),  // 144 AIRPORT/AIRFIELD, NON-MILITARY
        FILTER(Vmap0, "USE", "-8:22"),
    ROW("SU001", 4039, Point, Point, 290,  5,  5,  5,  5, -1),  // 145 MILITARY BASE

    // First product VMAP Level 1, area rows (37).
    ROW("AB000", 4130, Area,  Area,  392, -1, 10, 10, 10, -1),  // 146 DISPOSAL SITE / WASTE PILE
    ROW("AC000", 4096, Area,  Line,  221, -1, 10, 10, 10, -1),  // 147 PROCESSING/TREATMENT PLANT
    ROW("AC030", 4131, Area,  Area,  392, -1, 10, 10, 10, -1),  // 148 SETTLING BASIN / SLUDGE POND
    ROW("AD010", 4098, Area,  Area,  392, -1, 10, 10, 10, -1),  // 149 POWER PLANT
    ROW("AH050", 4132, Area,  Line,  221, -1, 10, 10, 10, -1),  // 150 FORTIFICATION
    ROW("AK120", 4133, Area,  Area,  392, -1, 10, 10, 10, -1),  // 151 PARK
    ROW("AL015", 4134, Area,  Area,  392, -1, 10, 10, 10, -1),  // 152 HOUSE OF WORSHIP
        FILTER(Vmap1, "BFC", "7"),
        FILTER(Vmap2, "BFC", "7"),
        FILTER(Uvmap, "BFC", "7:50:114"),
    ROW("AL015", 4135, Area,  Area,  392, -1, 10, 10, 10, -1),  // 153 SCHOOL/COLLEGE/SEMINARY
        FILTER(Vmap1, "BFC", "36:37:38"),
        FILTER(Vmap2, "BFC", "36:37:38"),
        FILTER(Uvmap, "BFC", "36:37:38"),
    ROW("AL015", 4103, Area,  Area,  392, -1, 10, 10, 10, -1),  // 154 BUILDING
        FILTER(Vmap1, "BFC", "-7:36:37:38"),
        FILTER(Vmap2, "BFC", "-7:14:36:37:38"),
        FILTER(Uvmap, "BFC", "-7:14:20:21:36:37:38:50:114"),
    ROW("AL105", 4105, Area,  Area,  392, -1,  4,  4,  4, -1),  // 155 SETTLEMENT
    ROW("AL200", 4107, Area,  Line,  221, -1, 10, 10, 10, -1),  // 156 RUINS
    ROW("AN060", 4112, Area,  Area,  392, -1, 10, 10, 10, -1),  // 157 RAILROAD/MARSHALING YARD
    ROW("BA020", 4136, Area,  Area,  392, -1, 11, 11, 11, -1),  // 158 FORESHORE
    ROW("BA030", 4116, Area,  Area,  392, -1, 11, 11, 11, -1),  // 159 ISLAND
    ROW("BB190", 4063, Area,  Line,  221, -1,  8,  8,  8, -1),  // 160 PIER/WHARF/QUAY
    ROW("BD120", 4066, Area,  Line,  221, -1,  8,  8,  8, -1),  // 161 REEF
    ROW("BH040", 4137, Area,  Area,  392, -1, 10, 10, 10, -1),  // 162 FILTRATION/AERATION BEDS
    ROW("BH080", 4138, Area,  Area,  374, -1,  5,  5,  5, -1),  // 163 LAKE/POND, DRY/INTERMITTENT
        FILTER(Vmap1, "HYC", "3:6"),
        FILTER(Vmap2, "HYC", "3:6"),
        FILTER(Uvmap, "HYC", "3:6"),
    ROW("BH080", 4139, Area,  Area,  374, -1,  4,  4,  4, -1),  // 164 LAKE/POND, PERENNIAL/UNKNOWN
        FILTER(Vmap1, "HYC", "0:8"),
        FILTER(Vmap2, "HYC", "0:8"),
        FILTER(Uvmap, "HYC", "0:8"),
    ROW("BH130", 4140, Area,  Area,  374, -1,  4,  4,  4, -1),  // 165 RESERVOIR
    ROW("BH140", 4069, Area,  Area,  374, -1,  2,  2,  2, -1),  // 166 RIVER/STREAM, PERENNIAL/UNKNOWN
        FILTER(Vmap1, "HYC", "0:8"),
        FILTER(Vmap2, "HYC", "0:8"),
        FILTER(Uvmap, "HYC", "0:8"),
    ROW("BH140", 4070, Area,  Area,  374, -1,  3,  3,  3, -1),  // 167 RIVER/STREAM, DRY/INTERMITTENT
        FILTER(Vmap1, "HYC", "3:6"),
        FILTER(Vmap2, "HYC", "3:6"),
        FILTER(Uvmap, "HYC", "3:6"),
    ROW("BH150", 4141, Area,  Area,  392, -1, 11, 11, 11, -1),  // 168 SALT PAN
    ROW("BH160", 4142, Area,  Area,  392, -1, 11, 11, 11, -1),  // 169 SEBKHA
    ROW("BH190", 4143, Area,  Area,  374, -1,  5,  5,  5, -1),  // 170 LAGOON / REEF POOL
    ROW("BJ020", 4144, Area,  Area,  392, -1, 10, 10, 10, -1),  // 171 MORAINE
    ROW("BJ030", 4145, Area,  Area,  392, -1,  4,  4,  4, -1),  // 172 GLACIER
    ROW("DA005", 4146, Area,  Area,  392, -1, 11, 11, 11, -1),  // 173 ASPHALT LAKE
    ROW("DA010", 4147, Area,  Area,  392, -1, 11, 11, 11, -1),  // 174 BOULDER/GRAVEL/ROCK
        FILTER(Vmap1, "MCC", "8:46"),
        FILTER(Vmap2, "MCC", "8:46"),
        FILTER(Uvmap, "MCC", "8:46:84"),
    ROW("DB170", 4148, Area,  Area,  379, -1, 11, 11, 11, -1),  // 175 SAND DUNES/HILLS, UNKNOWN
        FILTER(Vmap1, "SSC", "-25:40:55:61:67:80"),
        FILTER(Vmap2, "SSC", "-25:40:55:61:67:80"),
        FILTER(Uvmap, "SSC", "-25:40:55:61:67:80"),
    ROW("DB170", 4149, Area,  Area,  379, -1, 11, 11, 11, -1),  // 176 SAND DUNES/HILLS, CRESCENT
        FILTER(Vmap1, "SSC", "25"),
        FILTER(Vmap2, "SSC", "25"),
        FILTER(Uvmap, "SSC", "25"),
    ROW("DB170", 4150, Area,  Area,  379, -1, 11, 11, 11, -1),  // 177 SAND DUNES/HILLS, LATERAL
        FILTER(Vmap1, "SSC", "40"),
        FILTER(Vmap2, "SSC", "40"),
        FILTER(Uvmap, "SSC", "40"),
    ROW("DB170", 4151, Area,  Area,  379, -1, 11, 11, 11, -1),  // 178 SAND DUNES/HILLS, MOUNDS
        FILTER(Vmap1, "SSC", "55"),
        FILTER(Vmap2, "SSC", "55"),
        FILTER(Uvmap, "SSC", "55"),
    ROW("DB170", 4152, Area,  Area,  379, -1, 11, 11, 11, -1),  // 179 SAND DUNES/HILLS, RIPPLE
        FILTER(Vmap1, "SSC", "61"),
        FILTER(Vmap2, "SSC", "61"),
        FILTER(Uvmap, "SSC", "61"),
    ROW("DB170", 4153, Area,  Area,  379, -1, 11, 11, 11, -1),  // 180 SAND DUNES/HILLS, STAR
        FILTER(Vmap1, "SSC", "67"),
        FILTER(Vmap2, "SSC", "67"),
        FILTER(Uvmap, "SSC", "67"),
    ROW("DB170", 4154, Area,  Area,  379, -1, 11, 11, 11, -1),  // 181 SAND DUNES/HILLS, TRANSVERSE
        FILTER(Vmap1, "SSC", "80"),
        FILTER(Vmap2, "SSC", "80"),
        FILTER(Uvmap, "SSC", "80"),
    ROW("ZC040", 4155, Area,  Line,  221, -1,  8,  8,  8, -1),  // 182 MAGNETIC DISTURBANCE AREA

    // First product VMAP Level 1, line rows (59).
    ROW("AF020", 4156, Line,  Line,  221, -1, 10, 10, 10, -1),  // 183 CONVEYOR
    ROW("AK130", 4004, Line,  Line,  221, -1, 10, 10, 10, -1),  // 184 RACE TRACK
    ROW("AL070", 4157, Line,  Line,  221, -1, 10, 10, 10, -1),  // 185 FENCE
    ROW("AN010", 4158, Line,  Line,  401, -1,  5,  5, -1, -1),  // 186 RR OP UNKNOWN/SINGLE NARROW
        FILTER(Vmap1, "EXS,FCO,RGC", " 28,0:3,2"),
        FILTER(Vmap2, "EXS,FCO,RGC", " 28,0:3,2"),
    ROW("AN010", 4159, Line,  Line,  401, -1,  5,  5, -1, -1),  // 187 RR OP UNKNOWN/SINGLE/NORMAL/BROAD
        FILTER(Vmap1, "EXS,FCO,RGC", " 28,0:3,-2"),
        FILTER(Vmap2, "EXS,FCO,RGC", " 28,0:3,-2"),
    ROW("AN010", 4160, Line,  Line,  401, -1,  5,  5, -1, -1),  // 188 RR OP MULTI-TRACK, NARROW
        FILTER(Vmap1, "EXS,FCO,RGC", " 28,-0:3,2"),
        FILTER(Vmap2, "EXS,FCO,RGC", " 28,-0:3,2"),
    ROW("AN010", 4161, Line,  Line,  401, -1,  5,  5, -1, -1),  // 189 RR OP MULTI-TRACK UNK/NORMAL/BROAD
        FILTER(Vmap1, "EXS,FCO,RGC", " 28,-0:3,-2"),
        FILTER(Vmap2, "EXS,FCO,RGC", " 28,-0:3,-2"),
    ROW("AN010", 4162, Line,  Line,  401, -1,  8,  8, -1, -1),  // 190 RR NON-OP SINGLE/UNK NARROW
        FILTER(Vmap1, "EXS,FCO,RGC", "-28,0:3,2"),
        FILTER(Vmap2, "EXS,FCO,RGC", "-28,0:3,2"),
    ROW("AN010", 4163, Line,  Line,  401, -1,  8,  8, -1, -1),  // 191 RR NON-OP UNK/SINGLE/NORMAL/BROAD
        FILTER(Vmap1, "EXS,FCO,RGC", "-28,0:3,-2"),
        FILTER(Vmap2, "EXS,FCO,RGC", "-28,0:3,-2"),
    ROW("AN010", 4164, Line,  Line,  401, -1,  8,  8, -1, -1),  // 192 RR NON-OP MULTI-TRACK NARROW
        FILTER(Vmap1, "EXS,FCO,RGC", "-28,-0:3,2"),
        FILTER(Vmap2, "EXS,FCO,RGC", "-28,-0:3,2"),
    ROW("AN010", 4165, Line,  Line,  401, -1,  8,  8, -1, -1),  // 193 RR NON-OP MULTI UNK/NORMAL/BROAD
        FILTER(Vmap1, "EXS,FCO,RGC", "-28,-0:3,-2"),
        FILTER(Vmap2, "EXS,FCO,RGC", "-28,-0:3,-2"),
    ROW("AN050", 4166, Line,  Line,  401, -1,  8,  8,  8, -1),  // 194 RR SIDING/SPUR, NARROW
        FILTER(Vmap1, "RGC", "2"),
        FILTER(Vmap2, "RGC", "2"),
        FILTER(Uvmap, "RGC", "2"),
    ROW("AN050", 4167, Line,  Line,  401, -1,  8,  8,  8, -1),  // 195 RR SIDING/SPUR, NORMAL/BROAD/UNK
        FILTER(Vmap1, "RGC", "-2"),
        FILTER(Vmap2, "RGC", "-2"),
        FILTER(Uvmap, "RGC", "-2"),
    ROW("AP010", 4168, Line,  Line,  221, -1,  8,  8,  8, -1),  // 196 CART TRACK
    ROW("AP030", 4169, Line,  Line,  400, -1,  5,  5,  5, -1),  // 197 ROAD, UNK SURFACE/WEATHERABILITY
        FILTER(Vmap1, "RST", "0"),
        FILTER(Vmap1, "WTC", "0"),
        FILTER(Vmap2, "RST", "0"),
        FILTER(Vmap2, "WTC", "0"),
        FILTER(Uvmap, "RST", "0"),
        FILTER(Uvmap, "WTC", "0"),
    ROW("AP030", 4170, Line,  Line,  400, -1,  5,  5,  5, -1),  // 198 ROAD, LOOSE, FAIR/DRY/WINTER
        FILTER(Vmap1, "RST,WTC", "2,2:3"),
        FILTER(Vmap2, "RST,WTC", "2,2:3"),
        FILTER(Uvmap, "RST,WTC", "2,2:3"),
    ROW("AP030", 4172, Line,  Line,  400, -1,  5,  5,  5, -1),  // 199 ROAD OP, HARD, PRIVATE/OTHER
        FILTER(Vmap1, "EXS,RST,LTN,WTC", " 28,1,0:1,1"),
        FILTER(Vmap2, "EXS,RST,LTN,WTC", " 28,1,0:1,1"),
        FILTER(Uvmap, "EXS,RST,LTN,WTC", " 28,1,0:1,1"),
    ROW("AP030", 4173, Line,  Line,  400, -1,  5,  5,  5, -1),  // 200 ROAD OP, LOOSE
        FILTER(Vmap1, "EXS,RST,LTN,WTC", " 28,2,0:1,1"),
        FILTER(Vmap2, "EXS,RST,LTN,WTC", " 28,2,0:1,1"),
        FILTER(Uvmap, "EXS,RST,LTN,WTC", " 28,2,0:1,1"),
    ROW("AP030", 4174, Line,  Line,  400, -1,  8,  8,  8, -1),  // 201 ROAD NON-OP, HARD
        FILTER(Vmap1, "EXS,RST,LTN,WTC", "-28,1,0:1,1"),
        FILTER(Vmap2, "EXS,RST,LTN,WTC", "-28,1,0:1,1"),
        FILTER(Uvmap, "EXS,RST,LTN,WTC", "-28,1,0:1,1"),
    ROW("AP030", 4175, Line,  Line,  400, -1,  8,  8,  8, -1),  // 202 ROAD NON-OP, LOOSE
        FILTER(Vmap1, "EXS,RST,LTN,WTC", "-28,2,0:1,1"),
        FILTER(Vmap2, "EXS,RST,LTN,WTC", "-28,2,0:1,1"),
        FILTER(Uvmap, "EXS,RST,LTN,WTC", "-28,2,0:1,1"),
    ROW("AP030", 4176, Line,  Line,  400, -1,  2,  2,  2, -1),  // 203 ROAD OP, HARD, NATIONAL/STATE
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"),
    ROW("AP030", 4177, Line,  Line,  400, -1,  5,  5,  5, -1),  // 204 ROAD OP, LOOSE, MEDIAN
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", " 28,1,2,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", " 28,1,2,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", " 28,1,2,-0:1,1"),
    ROW("AP030", 4178, Line,  Line,  400, -1,  5,  5,  5, -1),  // 205 ROAD OP, HARD, INTERSTATE/INTL
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", " 28,2,1,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", " 28,2,1,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", " 28,2,1,-0:1,1"),
    ROW("AP030", 4179, Line,  Line,  400, -1,  5,  5,  5, -1),  // 206 ROAD OP, LOOSE, NO MEDIAN
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", " 28,2,2,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", " 28,2,2,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", " 28,2,2,-0:1,1"),
    ROW("AP030", 4180, Line,  Line,  400, -1,  8,  8,  8, -1),  // 207 ROAD NON-OP, HARD, NATIONAL/STATE
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", "-28,1,1,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", "-28,1,1,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", "-28,1,1,-0:1,1"),
    ROW("AP030", 4181, Line,  Line,  400, -1,  8,  8,  8, -1),  // 208 ROAD NON-OP, LOOSE, MEDIAN
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", "-28,1,2,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", "-28,1,2,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", "-28,1,2,-0:1,1"),
    ROW("AP030", 4182, Line,  Line,  400, -1,  8,  8,  8, -1),  // 209 ROAD NON-OP, HARD, NO MEDIAN
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", "-28,2,1,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", "-28,2,1,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", "-28,2,1,-0:1,1"),
    ROW("AP030", 4183, Line,  Line,  400, -1,  8,  8,  8, -1),  // 210 ROAD NON-OP, LOOSE, NO MEDIAN
        FILTER(Vmap1, "EXS,MED,RST,LTN,WTC", "-28,2,2,-0:1,1"),
        FILTER(Vmap2, "EXS,MED,RST,LTN,WTC", "-28,2,2,-0:1,1"),
        FILTER(Uvmap, "EXS,MED,RST,LTN,WTC", "-28,2,2,-0:1,1"),
    ROW("AQ113", 4184, Line,  Line,  221, -1,  8,  8,  8, -1),  // 211 PIPELINE UNDERGROUND, WATER
        FILTER(Vmap1, "LOC,PRO", "4:40,116"),
        FILTER(Vmap2, "LOC,PRO", "4:40,116"),
        FILTER(Uvmap, "LOC,PRO", "4:40,116"),
    ROW("AQ113", 4185, Line,  Line,  221, -1,  8,  8,  8, -1),  // 212 PIPELINE UNDERGROUND, NOT WATER
        FILTER(Vmap1, "LOC,PRO", "4:40,-116"),
        FILTER(Vmap2, "LOC,PRO", "4:40,-116"),
        FILTER(Uvmap, "LOC,PRO", "4:40,-116"),
    ROW("AQ113", 4186, Line,  Line,  221, -1,  8,  8,  8, -1),  // 213 PIPELINE NOT UNDERGROUND, WATER
        FILTER(Vmap1, "LOC,PRO", "-4:40,116"),
        FILTER(Vmap2, "LOC,PRO", "-4:40,116"),
        FILTER(Uvmap, "LOC,PRO", "-4:40,116"),
    ROW("AQ113", 4187, Line,  Line,  221, -1,  8,  8,  8, -1),  // 214 PIPELINE NOT UNDERGROUND, NOT WATER
        FILTER(Vmap1, "LOC,PRO", "-4:40,-116"),
        FILTER(Vmap2, "LOC,PRO", "-4:40,-116"),
        FILTER(Uvmap, "LOC,PRO", "-4:40,-116"),
    ROW("BA010", 4188, Line,  Line,  221, -1,  2,  2,  2, -1),  // 215 COAST/SHORE LINE, MANGROVE/MARSH
        FILTER(Vmap1, "SLT", "6:8"),
        FILTER(Vmap2, "SLT", "6:8"),
        FILTER(Uvmap, "SLT", "6:8"),
    ROW("BA010", 4189, Line,  Line,  221, -1,  2,  2,  2, -1),  // 216 COAST/SHORE LINE, NO MANGROVE/MARSH
        FILTER(Vmap1, "SLT", "-6:8"),
        FILTER(Vmap2, "SLT", "-6:8"),
        FILTER(Uvmap, "SLT", "-6:8"),
    ROW("BB140", 4190, Line,  Line,  221, -1, 10, -1, -1, -1),  // 217 JETTY COVERS/UNCOVERS
        FILTER(Vmap1, "VRR", "4"),
    ROW("BB140", 4191, Line,  Line,  221, -1, 10, -1, -1, -1),  // 218 JETTY UNKNOWN
        FILTER(Vmap1, "VRR", "-4"),
    ROW("BH010", 4192, Line,  Line,  393, -1, 10, 10, 10, -1),  // 219 AQUEDUCT, ELEVATED
        FILTER(Vmap1, "LOC", "25"),
        FILTER(Vmap2, "LOC", "25"),
        FILTER(Uvmap, "LOC", "25"),
    ROW("BH010", 4193, Line,  Line,  393, -1, 10, 10, 10, -1),  // 220 AQUEDUCT, NOT ELEVATED
        FILTER(Vmap1, "LOC", "-25"),
        FILTER(Vmap2, "LOC", "-25"),
        FILTER(Uvmap, "LOC", "-25"),
    ROW("BH020", 4194, Line,  Line,  393, -1,  5,  5,  5, -1),  // 221 CANAL, PERENNIAL
        FILTER(Vmap1, "HYC", "8"),
        FILTER(Vmap2, "HYC", "8"),
        FILTER(Uvmap, "HYC", "8"),
    ROW("BH020", 4195, Line,  Line,  393, -1,  8,  8,  8, -1),  // 222 CANAL, NOT PERENNIAL
        FILTER(Vmap1, "HYC", "-8"),
        FILTER(Vmap2, "HYC", "-8"),
        FILTER(Uvmap, "HYC", "-8"),
    ROW("BH030", 4196, Line,  Line,  393, -1,  8,  8,  8, -1),  // 223 DITCH, PERENNIAL/UNKNOWN
        FILTER(Vmap1, "HYC", "0:8"),
        FILTER(Vmap2, "HYC", "0:8"),
        FILTER(Uvmap, "HYC", "0:8"),
    ROW("BH030", 4197, Line,  Line,  393, -1,  8,  8,  8, -1),  // 224 DITCH, INTERMITTENT
        FILTER(Vmap1, "HYC", "-0:8"),
        FILTER(Vmap2, "HYC", "-0:8"),
        FILTER(Uvmap, "HYC", "-0:8"),
    ROW("BH060", 4198, Line,  Line,  221, -1, 10, 10, 10, -1),  // 225 FLUME, ELEVATED
        FILTER(Vmap1, "LOC", "25"),
        FILTER(Vmap2, "LOC", "25"),
        FILTER(Uvmap, "LOC", "25"),
    ROW("BH060", 4199, Line,  Line,  221, -1, 10, 10, 10, -1),  // 226 FLUME, NOT ELEVATED
        FILTER(Vmap1, "LOC", "-25"),
        FILTER(Vmap2, "LOC", "-25"),
        FILTER(Uvmap, "LOC", "-25"),
    ROW("BH110", 4200, Line,  Line,  221, -1, 10, 10, 10, -1),  // 227 PENSTOCK, ELEVATED
        FILTER(Vmap1, "LOC", "25"),
        FILTER(Vmap2, "LOC", "25"),
        FILTER(Uvmap, "LOC", "25"),
    ROW("BH110", 4201, Line,  Line,  221, -1, 10, 10, 10, -1),  // 228 PENSTOCK, NOT ELEVATED
        FILTER(Vmap1, "LOC", "-25"),
        FILTER(Vmap2, "LOC", "-25"),
        FILTER(Uvmap, "LOC", "-25"),
    ROW("BH120", 4120, Line,  Line,  221, -1, 10, 10, 10, -1),  // 229 RAPIDS
    ROW("BH180", 4122, Line,  Line,  221, -1, 10, 10, 10, -1),  // 230 WATERFALL
    ROW("BI030", 4123, Line,  Line,  221, -1, 10, 10, 10, -1),  // 231 LOCK
    ROW("CA010", 4202, Line,  Line,  394, -1,  8, -1, -1, -1),  // 232 CONTOUR LINE
    ROW("DB060", 4203, Line,  Line,  221, -1, 10, 10, -1, -1),  // 233 CREVICE/CREVASSE SNOW/ICE
        FILTER(Vmap1, "MCC", "107:129"),
        FILTER(Vmap2, "MCC", "107:129"),
    ROW("DB060", 4204, Line,  Line,  221, -1, 10, 10, -1, -1),  // 234 CREVICE/CREVASSE EARTHEN
        FILTER(Vmap1, "MCC", "-107:129"),
        FILTER(Vmap2, "MCC", "-107:129"),
    ROW("DB070", 4205, Line,  Line,  221, -1, 10, 10, 10, -1),  // 235 CUT
    ROW("DB100", 4206, Line,  Line,  221, -1, 10, 10, 10, -1),  // 236 ESKER
    ROW("EC030", 4207, Line,  Line,  221, -1, 10, 10, 10, -1),  // 237 TREES
    ROW("FA000", 4208, Line,  Line,  219, -1,  5,  5, -1, -1),  // 238 SECONDARY BOUNDARY
        FILTER(Vmap1, "USE", "32"),
        FILTER(Vmap2, "USE", "32"),
    ROW("FA000", 4209, Line,  Line,  219, -1,  8, -1, -1, -1),  // 239 TERTIARY BOUNDARY
        FILTER(Vmap1, "USE", "33"),
    ROW("FA090", 4210, Line,  Line,  221, -1, 10, 10, 10, -1),  // 240 GEOPHYSICAL PROSPECTING GRID
    ROW("GB055", 4211, Line,  Line,  221, -1,  8,  8,  8, -1),  // 241 RUNWAY

    // First product VMAP Level 1, point rows (41).
    ROW("AA040", 4212, Point, Point, 240, -1,  9,  9,  9, -1),  // 242 RIG/SUPERSTRUCTURE
    ROW("AA050", 4213, Point, Point, 238, -1, 14, 14, 14, -1),  // 243 WELL, WATER
        FILTER(Vmap1, "PRO", "116"),
        FILTER(Vmap2, "PRO", "116"),
        FILTER(Uvmap, "PRO", "116"),
    ROW("AA050", 4214, Point, Point, 238, -1, 14, 14, 14, -1),  // 244 WELL, NOT WATER
        FILTER(Vmap1, "PRO", "-116"),
        FILTER(Vmap2, "PRO", "-116"),
        FILTER(Uvmap, "PRO", "-116"),
    ROW("AF010", 4215, Point, Point, 260, -1,  9,  9,  9, -1),  // 245 CHIMNEY/SMOKESTACK
    ROW("AF030", 4216, Point, Point, 260, -1,  9,  9,  9, -1),  // 246 COOLING TOWER
    ROW("AF040", 4217, Point, Point, 230, -1, 14, 14, 14, -1),  // 247 CRANE
    ROW("AF070", 4218, Point, Point, 240, -1,  9,  9,  9, -1),  // 248 FLARE PIPE
    ROW("AH050", 4132, Point, Point, 290, -1,  9,  9,  9, -1),  // 249 FORTIFICATION
    ROW("AJ050", 4219, Point, Point, 260, -1, 14, 14, 14, -1),  // 250 WINDMILL
    ROW("AK020", 4220, Point, Point, 230, -1, 14, 14, 14, -1),  // 251 AMUSEMENT PARK ATTRACTION
    ROW("AK150", 4221, Point, Point, 230, -1,  9,  9,  9, -1),  // 252 SKI JUMP
    ROW("AL015", 4135, Point, Point, 250, -1,  8,  8,  8, -1),  // 253 SCHOOL/COLLEGE/SEMINARY
        FILTER(Vmap1, "BFC", "36:37:38"),
        FILTER(Vmap2, "BFC", "36:37:38"),
        FILTER(Uvmap, "BFC", "36:37:38"),
    ROW("AL015", 4117, Point, Point, 274, -1,  8,  8,  8, -1),  // 254 LIGHTHOUSE
        FILTER(Vmap1, "BFC", "41"),
        FILTER(Vmap2, "BFC", "41"),
        FILTER(Uvmap, "BFC", "41"),
    ROW("AL015", 4222, Point, Point, 250, -1,  8,  8,  8, -1),  // 255 GOVERNMENT BUILDING
        FILTER(Vmap1, "BFC", "20:21"),
        FILTER(Vmap2, "BFC", "20:21"),
        FILTER(Uvmap, "BFC", "20:21"),
    ROW("AL015", 4134, Point, Point, 278, -1,  8,  8,  8, -1),  // 256 HOUSE OF WORSHIP
        FILTER(Vmap1, "BFC,HWT", "7,5:6:9"),
        FILTER(Vmap1, "BFC,HWT", "7,11:14:15:16"),
        FILTER(Vmap1, "BFC,HWT", "7,0:2:3:4:7:20:21"),
        FILTER(Vmap2, "BFC,HWT", "7,20"),
        FILTER(Vmap2, "BFC,HWT", "7,21"),
        FILTER(Vmap2, "BFC,HWT", "7,5:6:9"),
        FILTER(Vmap2, "BFC,HWT", "7,11:14:15:16"),
        FILTER(Vmap2, "BFC,HWT", "7,0:2:3:4:7"),
        FILTER(Uvmap, "BFC", "50"),
        FILTER(Uvmap, "BFC,HWT", "7:114,20"),
        FILTER(Uvmap, "BFC,HWT", "7:114,21"),
        FILTER(Uvmap, "BFC,HWT", "7:114,5:6:9"),
        FILTER(Uvmap, "BFC,HWT", "7:114,11:14:15:16"),
        FILTER(Uvmap, "BFC,HWT", "7:114,0:2:3:4:7"),
    ROW("AL100", 4223, Point, Point, 250, -1, 14, 14, 14, -1),  // 257 HUT
    ROW("AL140", 4224, Point, Point, 242, -1,  9,  9,  9, -1),  // 258 PARTICLE ACCELERATOR
    ROW("AM020", 4225, Point, Point, 262, -1,  9,  9,  9, -1),  // 259 GRAIN BIN/SILO
    ROW("AM030", 4226, Point, Point, 262, -1,  9,  9,  9, -1),  // 260 GRAIN ELEVATOR
    ROW("AP020", 4227, Point, Point, 296, -1,  9,  9,  9, -1),  // 261 INTERCHANGE
    ROW("AQ060", 4228, Point, Point, 300, -1,  8,  8,  8, -1),  // 262 CONTROL TOWER
    ROW("AQ110", 4229, Point, Point, 230, -1, 14, 14, 14, -1),  // 263 MOORING MAST
    ROW("AQ135", 4230, Point, Point, 296, -1,  9,  9,  9, -1),  // 264 VEHICLE STOPPING/REST AREA
    ROW("AT010", 4231, Point, Point, 272, -1,  9,  9,  9, -1),  // 265 DISK/DISH
    ROW("BH010", 4232, Point, Point, 230, -1,  9,  9,  9, -1),  // 266 AQUEDUCT
    ROW("BH145", 4233, Point, Point, 282, -1,  9,  9,  9, -1),  // 267 RIVER/STREAM, VANISHING POINT
    ROW("BI010", 4234, Point, Point, 284, -1, 14, 14, 14, -1),  // 268 CISTERN
    ROW("BI050", 4235, Point, Point, 260, -1,  9,  9,  9, -1),  // 269 WATER INTAKE TOWER
    ROW("BJ060", 4236, Point, Point, 302, -1,  8,  8,  8, -1),  // 270 ICE PEAK / NUNATAK
    ROW("DB030", 4237, Point, Point, 302, -1,  9,  9,  9, -1),  // 271 CAVE
    ROW("DB115", 4238, Point, Point, 284, -1,  9,  9,  9, -1),  // 272 GEOTHERMAL FEATURE
    ROW("DB150", 4239, Point, Point, 302, -1,  8,  8,  8, -1),  // 273 MOUNTAIN PASS
    ROW("DB160", 4084, Point, Point, 276, -1,  9,  9,  9, -1),  // 274 ROCK STRATA/FORMATION
    ROW("EC020", 4032, Point, Point, 306, -1,  8,  8,  8, -1),  // 275 OASIS
    ROW("GB005", 4240, Point, Point, 331, -1,  4,  4,  4, -1),  // 276 AIRPORT/AIRFIELD, NOT OPERATIONAL
        FILTER(Vmap1, "EXS", "-28"),
        FILTER(Vmap2, "EXS", "-28"),
        FILTER(Uvmap, "EXS", "-28"),
    ROW("GB005", 4241, Point, Point, 331, -1,  4,  4,  4, -1),  // 277 AIRPORT/AIRFIELD, OP, MILITARY
        FILTER(Vmap1, "USE,EXS", " 8:22,28"),
        FILTER(Vmap2, "USE,EXS", " 8:22,28"),
        FILTER(Uvmap, "USE,EXS", " 8:22,28"),
    ROW("GB005", 4242, Point, Point, 331, -1,  4,  4,  4, -1),  // 278 AIRPORT/AIRFIELD, OP, NON-MILITARY
        FILTER(Vmap1, "USE,EXS", "-8:22,28"),
        FILTER(Vmap2, "USE,EXS", "-8:22,28"),
        FILTER(Uvmap, "USE,EXS", "-8:22,28"),
    ROW("GB010", 4243, Point, Point, 300, -1, 14, 14, 14, -1),  // 279 AIRPORT LIGHTING
    ROW("GB055", 4244, Point, Point, 300, -1,  9, -1, -1, -1),  // 280 RUNWAY, OPERATIONAL
        FILTER(Vmap1, "EXS", " 28"),
    ROW("GB055", 4245, Point, Point, 300, -1,  9, -1, -1, -1),  // 281 RUNWAY, NOT OPERATIONAL
        FILTER(Vmap1, "EXS", "-28"),
    ROW("ZB035", 4246, Point, Point, 310, -1,  9,  9,  9, -1),  // 282 CONTROL POINT/STATION

    // First product VMAP Level 2, area rows (46).
    ROW("AB010", 4247, Area,  Area,  392, -1, -1, 10, 10, -1),  // 283 WRECKING/SCRAP YARD
    ROW("AD030", 4099, Area,  Area,  392, -1, -1, 10, 10, -1),  // 284 SUBSTATION/TRANSFORMER YARD
    ROW("AI020", 4248, Area,  Line,  221, -1, -1, 10, 10, -1),  // 285 MOBILE HOME/PARK
    ROW("AJ030", 4249, Area,  Line,  221, -1, -1, 10, 10, -1),  // 286 FEEDLOT/STOCKYARD/HOLDING PEN
    ROW("AK030", 4250, Area,  Area,  392, -1, -1, 10, 10, -1),  // 287 AMUSEMENT PARK
    ROW("AK060", 4251, Area,  Area,  392, -1, -1, 10, 10, -1),  // 288 CAMPGROUND/CAMPSITE
    ROW("AK070", 4252, Area,  Line,  221, -1, -1, 10, 10, -1),  // 289 DRIVE IN THEATER
    ROW("AK090", 4253, Area,  Line,  221, -1, -1, 10, 10, -1),  // 290 FAIRGROUNDS
    ROW("AK100", 4254, Area,  Line,  221, -1, -1, 10, 10, -1),  // 291 GOLF COURSE
    ROW("AK160", 4102, Area,  Line,  221, -1, -1, 10, 10, -1),  // 292 STADIUM/AMPHITHEATER
    ROW("AK170", 4255, Area,  Area,  374, -1, -1, 15, 15, -1),  // 293 SWIMMING POOL
    ROW("AK180", 4256, Area,  Area,  392, -1, -1, 10, 10, -1),  // 294 ZOO/SAFARI PARK
    ROW("AL015", 4257, Area,  Area,  392, -1, -1, 10, 10, -1),  // 295 HOSPITAL
        FILTER(Vmap2, "BFC", "14"),
        FILTER(Uvmap, "BFC", "14"),
    ROW("AL030", 4258, Area,  Area,  392, -1, -1, 10, 10, -1),  // 296 CEMETERY
    ROW("AL060", 4259, Area,  Line,  221, -1, -1, 10, 10, -1),  // 297 DRAGON TEETH
    ROW("AL140", 4224, Area,  Area,  392, -1, -1, 10, 10, -1),  // 298 PARTICLE ACCELERATOR
    ROW("AL170", 4260, Area,  Area,  392, -1, -1, 10, 10, -1),  // 299 PLAZA / CITY SQUARE
    ROW("AM010", 4109, Area,  Area,  392, -1, -1, 10, 10, -1),  // 300 DEPOT (STORAGE)
    ROW("AM020", 4225, Area,  Area,  392, -1, -1, 10, 10, -1),  // 301 GRAIN BIN/SILO
    ROW("AM030", 4226, Area,  Area,  392, -1, -1, 10, 10, -1),  // 302 GRAIN ELEVATOR
    ROW("AM060", 4261, Area,  Area,  392, -1, -1, 10, 10, -1),  // 303 STORAGE BUNKER/MOUND
    ROW("AM070", 4110, Area,  Area,  392, -1, -1, 10, 10, -1),  // 304 TANK
    ROW("AQ116", 4113, Area,  Line,  221, -1, -1, 10, 10, -1),  // 305 PUMPING STATION
    ROW("AQ135", 4230, Area,  Area,  392, -1, -1, 10, 10, -1),  // 306 VEHICLE STOPPING/REST AREA
    ROW("AQ140", 4262, Area,  Area,  392, -1, -1, 10, 10, -1),  // 307 VEHICLE STORAGE/PARKING AREA
    ROW("AT050", 4114, Area,  Area,  392, -1, -1, 10, 10, -1),  // 308 COMMUNICATION BUILDING
    ROW("BB010", 4263, Area,  Area,  392, -1, -1, 10, 10, -1),  // 309 ANCHORAGE
    ROW("BB040", 4062, Area,  Line,  221, -1, -1, 10, 10, -1),  // 310 BREAK WATER / GROYNE
    ROW("BB090", 4265, Area,  Line,  221, -1, -1, 10, 10, -1),  // 311 DRYDOCK
    ROW("BB140", 4266, Area,  Line,  221, -1, -1, 10, 10, -1),  // 312 JETTY
    ROW("BB240", 4267, Area,  Line,  221, -1, -1, 10, 10, -1),  // 313 SLIPWAY / PATENT SLIP
    ROW("BD100", 4268, Area,  Area,  392, -1, -1, 10, 10, -1),  // 314 PILE/PILING/POST
    ROW("BH020", 4269, Area,  Area,  374, -1, -1, 11, 11, -1),  // 315 CANAL, NAVIGABLE, PERENNIAL
        FILTER(Vmap2, "EXS,HYC", " 28,8"),
        FILTER(Uvmap, "EXS,HYC", " 28,8"),
    ROW("BH020", 4270, Area,  Area,  374, -1, -1, 12, 12, -1),  // 316 CANAL, NOT NAVIGABLE, NOT PERENNIAL
        FILTER(Vmap2, "EXS,HYC", "-28,-8"),
        FILTER(Uvmap, "EXS,HYC", "-28,-8"),
    ROW("BH030", 4271, Area,  Area,  374, -1, -1, 12, 12, -1),  // 317 DITCH
    ROW("BI020", 4071, Area,  Area,  392, -1, -1, 10, 10, -1),  // 318 DAM/WEIR
    ROW("BI030", 4123, Area,  Area,  392, -1, -1, 10, 10, -1),  // 319 LOCK
    ROW("BI050", 4235, Area,  Line,  221, -1, -1, 10, 10, -1),  // 320 WATER INTAKE TOWER
    ROW("DB060", 4204, Area,  Area,  392, -1, -1, 10, 10, -1),  // 321 CREVICE/CREVASSE EARTHEN
    ROW("DB090", 4082, Area,  Line,  221, -1, -1, 10, 10, -1),  // 322 EMBANKMENT/FILL
    ROW("DB160", 4084, Area,  Area,  392, -1, -1, 10, 10, -1),  // 323 ROCK STRATA/FORMATION
    ROW("GB005", 4272, Area,  Line,  221, -1, -1,  5,  5, -1),  // 324 AIRPORT/AIRFIELD
    ROW("GB015", 4273, Area,  Line,  221, -1, -1, 10, 10, -1),  // 325 APRON / HARD STAND
    ROW("GB045", 4274, Area,  Area,  392, -1, -1, 10, 10, -1),  // 326 OVERRUN/STOPWAY
    ROW("GB055", 4211, Area,  Area,  392, -1, -1, 10, 10, -1),  // 327 RUNWAY
    ROW("GB075", 4275, Area,  Line,  221, -1, -1, 10, 10, -1),  // 328 TAXIWAY

    // First product VMAP Level 2, line rows (25).
    ROW("AK150", 4221, Line,  Line,  221, -1, -1, 10, 10, -1),  // 329 SKI JUMP
    ROW("AL015", 4257, Line,  Line,  221, -1, -1, 10, 10, -1),  // 330 HOSPITAL
        FILTER(Vmap2, "BFC", "14"),
        FILTER(Uvmap, "BFC", "14"),
    ROW("AL015", 4134, Line,  Line,  221, -1, -1, 10, 10, -1),  // 331 HOUSE OF WORSHIP
        FILTER(Vmap2, "BFC", "7"),
        FILTER(Uvmap, "BFC", "7:50:114"),
    ROW("AL015", 4135, Line,  Line,  221, -1, -1, 10, 10, -1),  // 332 SCHOOL/COLLEGE/SEMINARY
        FILTER(Vmap2, "BFC", "36:37:38"),
        FILTER(Uvmap, "BFC", "36:37:38"),
    ROW("AL015", 4103, Line,  Line,  221, -1, -1, 10, 10, -1),  // 333 BUILDING
        FILTER(Vmap2, "BFC", "-7:14:36:37:38"),
        FILTER(Uvmap, "BFC", "-7:14:20:21:36:37:38:50:114"),
    ROW("AL060", 4259, Line,  Line,  221, -1, -1, 10, 10, -1),  // 334 DRAGON TEETH
    ROW("AP020", 4227, Line,  Line,  221, -1, -1, 10, 10, -1),  // 335 INTERCHANGE
    ROW("BB140", 4266, Line,  Line,  221, -1, -1, 10, 10, -1),  // 336 JETTY
    ROW("BB240", 4267, Line,  Line,  221, -1, -1, 10, 10, -1),  // 337 SLIPWAY / PATENT SLIP
    ROW("BI040", 4124, Line,  Line,  221, -1, -1, 10, 10, -1),  // 338 SLUICE GATE
    ROW("CA010", 4276, Line,  Line,  394, -1, -1,  8,  8, -1),  // 339 CONTOUR, SNOW/ICE, INTERMEDIATE
        FILTER(Vmap2, "MCC,HQC", "107:129,1"),
        FILTER(Uvmap, "MCC,HQC", "107:129,1"),
    ROW("CA010", 4277, Line,  Line,  394, -1, -1,  8,  8, -1),  // 340 CONTOUR, SNOW/ICE, INDEX APPROX
        FILTER(Vmap2, "MCC,HQC", "107:129,7"),
        FILTER(Uvmap, "MCC,HQC", "107:129,7"),
    ROW("CA010", 4278, Line,  Line,  394, -1, -1,  8,  8, -1),  // 341 CONTOUR, SNOW/ICE, INTMD APPROX
        FILTER(Vmap2, "MCC,HQC", "107:129,8"),
        FILTER(Uvmap, "MCC,HQC", "107:129,8"),
    ROW("CA010", 4279, Line,  Line,  394, -1, -1,  8,  8, -1),  // 342 CONTOUR, SNOW/ICE, SUPPL 1/4
        FILTER(Vmap2, "MCC,HQC", "107:129,6"),
        FILTER(Uvmap, "MCC,HQC", "107:129,6"),
    ROW("CA010", 4280, Line,  Line,  394, -1, -1,  8,  8, -1),  // 343 CONTOUR, SNOW/ICE, INDEX UNKNOWN
        FILTER(Vmap2, "MCC,HQC", "107:129,0:2"),
        FILTER(Uvmap, "MCC,HQC", "107:129,0:2"),
    ROW("CA010", 4281, Line,  Line,  394, -1, -1,  8,  8, -1),  // 344 CONTOUR, SNOW/ICE, INDEX DEPRESS
        FILTER(Vmap2, "MCC,HQC", "107:129,3"),
        FILTER(Uvmap, "MCC,HQC", "107:129,3"),
    ROW("CA010", 4282, Line,  Line,  394, -1, -1,  8,  8, -1),  // 345 CONTOUR, SNOW/ICE, INTMD DEPRESS
        FILTER(Vmap2, "MCC,HQC", "107:129,4"),
        FILTER(Uvmap, "MCC,HQC", "107:129,4"),
    ROW("CA010", 4283, Line,  Line,  394, -1, -1,  8,  8, -1),  // 346 CONTOUR, SNOW/ICE, SUPPL 1/2
        FILTER(Vmap2, "MCC,HQC", "107:129,5"),
        FILTER(Uvmap, "MCC,HQC", "107:129,5"),
    ROW("CA010", 4284, Line,  Line,  394, -1, -1,  8,  8, -1),  // 347 CONTOUR, INTERMEDIATE
        FILTER(Vmap2, "MCC,HQC", "-107:129,0:01"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,0:01"),
    ROW("CA010", 4285, Line,  Line,  394, -1, -1,  8,  8, -1),  // 348 CONTOUR, INDEX APPROXIMATE
        FILTER(Vmap2, "MCC,HQC", "-107:129,7"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,7"),
    ROW("CA010", 4286, Line,  Line,  394, -1, -1,  8,  8, -1),  // 349 CONTOUR, SUPPLEMENTARY 1/4
        FILTER(Vmap2, "MCC,HQC", "-107:129,6"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,6"),
    ROW("CA010", 4287, Line,  Line,  394, -1, -1,  8,  8, -1),  // 350 CONTOUR, DEPRESSION MOUND
        FILTER(Vmap2, "MCC,HQC", "-107:129,14"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,14"),
    ROW("CA010", 4288, Line,  Line,  394, -1, -1,  8,  8, -1),  // 351 CONTOUR, INTMD DEPRESSION MOUND
        FILTER(Vmap2, "MCC,HQC", "-107:129,4:15"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,4:15"),
    ROW("CA010", 4289, Line,  Line,  394, -1, -1,  8,  8, -1),  // 352 CONTOUR, INDEX
        FILTER(Vmap2, "MCC,HQC", "-107:129,2:03"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,2"),
    ROW("CA010", 4290, Line,  Line,  394, -1, -1,  8,  8, -1),  // 353 CONTOUR, SUPPLE 1/2 /APPROX/FORM
        FILTER(Vmap2, "MCC,HQC", "-107:129,5:8:12:13"),
        FILTER(Uvmap, "MCC,HQC", "-107:129,8:12:13"),

    // First product VMAP Level 2, point rows (13).
    ROW("AC020", 4291, Point, Point, 242, -1, -1,  9,  9, -1),  // 354 CATALYTIC CRACKER
    ROW("AD020", 4292, Point, Point, 242, -1, -1,  9,  9, -1),  // 355 SOLAR PANELS
    ROW("AL015", 4257, Point, Point, 312, -1, -1,  8,  8, -1),  // 356 HOSPITAL
        FILTER(Vmap2, "BFC", "14"),
        FILTER(Uvmap, "BFC", "14"),
    ROW("AL030", 4258, Point, Point, 230, -1, -1,  9,  9, -1),  // 357 CEMETERY
    ROW("AL250", 4293, Point, Point, 230, -1, -1,  9,  9, -1),  // 358 UNDERGROUND DWELLING
    ROW("AM060", 4261, Point, Point, 262, -1, -1,  9,  9, -1),  // 359 STORAGE BUNKER/MOUND
    ROW("AN075", 4294, Point, Point, 264, -1, -1,  9,  9, -1),  // 360 RAILROAD TURNTABLE
    ROW("AQ065", 4295, Point, Point, 230, -1, -1,  9,  9, -1),  // 361 CULVERT
    ROW("BB010", 4263, Point, Point, 274, -1, -1,  9,  9, -1),  // 362 ANCHORAGE
    ROW("BD100", 4268, Point, Point, 230, -1, -1, 14, 14, -1),  // 363 PILE/PILING/POST
    ROW("DB180", 4296, Point, Point, 302, -1, -1,  8,  8, -1),  // 364 VOLCANO
    ROW("EC030", 4207, Point, Point, 306, -1, -1,  9,  9, -1),  // 365 TREES
    ROW("ZB030", 4297, Point, Point, 310, -1, -1,  9,  9, -1),  // 366 MONUMENT BOUNDARY

    // First product UVMAP, area rows (38).
    ROW("AA010", 4000, Area,  Line,  221, -1, -1, -1,  8, -1),  // 367 MINE
    ROW("AA012", 4298, Area,  Line,  221, -1, -1, -1,  8, -1),  // 368 QUARRY
    ROW("AF030", 4216, Area,  Area,  392, -1, -1, -1, 10, -1),  // 369 COOLING TOWER
    ROW("AH010", 4299, Area,  Line,  221, -1, -1, -1, 10, -1),  // 370 BASTION/RAMPART/FORTIFICATION
    ROW("AH060", 4300, Area,  Area,  392, -1, -1, -1, 10, -1),  // 371 UNDERGROUND BUNKER
    ROW("AK110", 4301, Area,  Area,  392, -1, -1, -1, 10, -1),  // 372 GRANDSTAND
    ROW("AL015", 4222, Area,  Area,  392, -1, -1, -1, 10, -1),  // 373 GOVERNMENT BUILDING
        FILTER(Uvmap, "BFC", "20:21"),
    ROW("AL045", 4302, Area,  Line,  221, -1, -1, -1, 10, -1),  // 374 COMPLEX OUTLINE
    ROW("AL120", 4303, Area,  Line,  221, -1, -1, -1, 10, -1),  // 375 MISSILE SITE
    ROW("AL130", 4106, Area,  Area,  392, -1, -1, -1, 10, -1),  // 376 MONUMENT
    ROW("AL250", 4293, Area,  Area,  392, -1, -1, -1, 10, -1),  // 377 UNDERGROUND DWELLING
    ROW("AM040", 4304, Area,  Area,  392, -1, -1, -1, 10, -1),  // 378 MINERAL PILE
    ROW("AM080", 4111, Area,  Area,  392, -1, -1, -1, 10, -1),  // 379 WATER TOWER
    ROW("AN075", 4294, Area,  Area,  392, -1, -1, -1, 10, -1),  // 380 RAILROAD TURNTABLE
    ROW("AP020", 4227, Area,  Area,  392, -1, -1, -1, 10, -1),  // 381 INTERCHANGE
    ROW("AP030", 4050, Area,  Area,  392, -1, -1, -1, 10, -1),  // 382 ROAD NON-OPERATIONAL
        FILTER(Uvmap, "EXS", "-28"),
    ROW("AP030", 4048, Area,  Area,  392, -1, -1, -1, 10, -1),  // 383 ROAD OPERATIONAL
        FILTER(Uvmap, "EXS", " 28"),
    ROW("AQ040", 4053, Area,  Line,  221, -1, -1, -1, 10, -1),  // 384 BRIDGE/OVERPASS/VIADUCT
    ROW("AQ065", 4295, Area,  Line,  221, -1, -1, -1, 10, -1),  // 385 CULVERT
    ROW("AQ125", 4305, Area,  Area,  392, -1, -1, -1, 10, -1),  // 386 STATION (MISCELLANEOUS)
    ROW("AQ130", 4058, Area,  Line,  221, -1, -1, -1, 10, -1),  // 387 TUNNEL
    ROW("AQ150", 4306, Area,  Area,  392, -1, -1, -1, 10, -1),  // 388 FLIGHT OF STEPS
    ROW("AT010", 4231, Area,  Area,  392, -1, -1, -1, 10, -1),  // 389 DISK/DISH
    ROW("AT020", 4307, Area,  Line,  221, -1, -1, -1, 10, -1),  // 390 EARLY WARNING RADAR SITE
    ROW("AT045", 4308, Area,  Line,  221, -1, -1, -1, 10, -1),  // 391 RADAR TRANSMITTER
    ROW("BA050", 4309, Area,  Area,  392, -1, -1, -1, 12, -1),  // 392 BEACH
    ROW("BH075", 4310, Area,  Area,  392, -1, -1, -1, 10, -1),  // 393 FOUNTAIN
    ROW("BH100", 4311, Area,  Area,  374, -1, -1, -1, 12, -1),  // 394 MOAT
    ROW("BH165", 4312, Area,  Area,  392, -1, -1, -1, 10, -1),  // 395 SPILLWAY
    ROW("DB030", 4237, Area,  Area,  392, -1, -1, -1, 10, -1),  // 396 CAVE
    ROW("DB200", 4313, Area,  Area,  392, -1, -1, -1, 10, -1),  // 397 GULLY/GORGE
    ROW("EA055", 4314, Area,  Area,  392, -1, -1, -1, 12, -1),  // 398 HOPS
    ROW("EC030", 4315, Area,  Area,  392, -1, -1, -1, 11, -1),  // 399 TREES, EVERGREEN
        FILTER(Uvmap, "TRE", "2"),
    ROW("EE000", 4316, Area,  Area,  392, -1, -1, -1, 11, -1),  // 400 MISCELLANEOUS VEGETATION
    ROW("FA015", 4317, Area,  Line,  221, -1, -1, -1,  5, -1),  // 401 FIRING/GUNNERY RANGE
    ROW("GB030", 4318, Area,  Area,  392, -1, -1, -1, 10, -1),  // 402 HELICOPTER LANDING PAD
    ROW("GB035", 4319, Area,  Line,  221, -1, -1, -1, 10, -1),  // 403 HELIPORT
    ROW("GB050", 4320, Area,  Line,  221, -1, -1, -1, 10, -1),  // 404 REVETMENT (AIRFIELD)

    // First product UVMAP, line rows (24).
    ROW("AA010", 4000, Line,  Line,  221, -1, -1, -1, 10, -1),  // 405 MINE
    ROW("AA012", 4298, Line,  Line,  221, -1, -1, -1, 10, -1),  // 406 QUARRY
    ROW("AH010", 4299, Line,  Line,  221, -1, -1, -1, 10, -1),  // 407 BASTION/RAMPART/FORTIFICATION
    ROW("AH050", 4132, Line,  Line,  221, -1, -1, -1, 10, -1),  // 408 FORTIFICATION
    ROW("AH060", 4300, Line,  Line,  221, -1, -1, -1, 10, -1),  // 409 UNDERGROUND BUNKER
    ROW("AL015", 4222, Line,  Line,  221, -1, -1, -1, 10, -1),  // 410 GOVERNMENT BUILDING
        FILTER(Uvmap, "BFC", "20:21"),
    ROW("AL120", 4303, Line,  Line,  221, -1, -1, -1, 10, -1),  // 411 MISSILE SITE
    ROW("AN010", 4321, Line,  Line,  401, -1, -1, -1,  5, -1),  // 412 RR OPERATIONAL NARROW
        FILTER(Uvmap, "EXS,RGC", " 28,2"),
    ROW("AN010", 4322, Line,  Line,  401, -1, -1, -1,  5, -1),  // 413 RR OP UNKNOWN/NORMAL/BROAD
        FILTER(Uvmap, "EXS,RGC", " 28,-2"),
    ROW("AN010", 4323, Line,  Line,  401, -1, -1, -1,  8, -1),  // 414 RR NON-OPERATIONAL NARROW
        FILTER(Uvmap, "EXS,RGC", "-28,2"),
    ROW("AN010", 4324, Line,  Line,  401, -1, -1, -1,  8, -1),  // 415 RR NON-OP UNKNOWN/NORMAL/BROAD
        FILTER(Uvmap, "EXS,RGC", "-28,-2"),
    ROW("AQ065", 4295, Line,  Line,  221, -1, -1, -1, 10, -1),  // 416 CULVERT
    ROW("AT020", 4307, Line,  Line,  221, -1, -1, -1, 10, -1),  // 417 EARLY WARNING RADAR SITE
    ROW("AT045", 4308, Line,  Line,  221, -1, -1, -1, 10, -1),  // 418 RADAR TRANSMITTER
    ROW("BH165", 4312, Line,  Line,  221, -1, -1, -1, 10, -1),  // 419 SPILLWAY
    ROW("BH210", 4325, Line,  Line,  393, -1, -1, -1,  8, -1),  // 420 INLAND SHORELINE, MANGROVE/MARSH
        FILTER(Uvmap, "SLT", "6:8"),
    ROW("BH210", 4326, Line,  Line,  393, -1, -1, -1,  8, -1),  // 421 INLAND SHORELINE, UNK/ROCKY/OTHER
        FILTER(Uvmap, "SLT", "-6:8"),
    ROW("CA010", 4327, Line,  Line,  394, -1, -1, -1,  8, -1),  // 422 CONTOUR, SUPPLEMENTARY 1/2
        FILTER(Uvmap, "MCC,HQC", "-107:129,5"),
    ROW("CA010", 4328, Line,  Line,  394, -1, -1, -1,  8, -1),  // 423 CONTOUR, DEPRESSION INDEX
        FILTER(Uvmap, "MCC,HQC", "-107:129,3"),
    ROW("FA000", 4329, Line,  Line,  219, -1, -1, -1,  5, -1),  // 424 CITY BOUNDARY
        FILTER(Uvmap, "USE", "16"),
    ROW("FA015", 4317, Line,  Line,  221, -1, -1, -1, 10, -1),  // 425 FIRING/GUNNERY RANGE
    ROW("GB045", 4274, Line,  Line,  221, -1, -1, -1, 10, -1),  // 426 OVERRUN/STOPWAY
    ROW("GB050", 4320, Line,  Line,  221, -1, -1, -1, 10, -1),  // 427 REVETMENT (AIRFIELD)
    ROW("GB075", 4275, Line,  Line,  221, -1, -1, -1, 10, -1),  // 428 TAXIWAY

    // First product UVMAP, point rows (19).
    ROW("AA010", 4000, Point, Point, 236, -1, -1, -1,  9, -1),  // 429 MINE
    ROW("AA012", 4298, Point, Point, 236, -1, -1, -1,  9, -1),  // 430 QUARRY
    ROW("AH010", 4299, Point, Point, 290, -1, -1, -1,  9, -1),  // 431 BASTION/RAMPART/FORTIFICATION
    ROW("AH060", 4300, Point, Point, 290, -1, -1, -1,  9, -1),  // 432 UNDERGROUND BUNKER
    ROW("AL015", 4330, Point, Point, 242, -1, -1, -1, 14, -1),  // 433 INDUSTRIAL BUILDING
        FILTER(Uvmap, "BFC", "1:2:3"),
    ROW("AL015", 4331, Point, Point, 250, -1, -1, -1, 14, -1),  // 434 POPULATION BUILDING
        FILTER(Uvmap, "BFC", "80:81"),
    ROW("AL120", 4303, Point, Point, 290, -1, -1, -1,  9, -1),  // 435 MISSILE SITE
    ROW("AP040", 4332, Point, Point, 230, -1, -1, -1, 14, -1),  // 436 GATE
    ROW("AQ090", 4333, Point, Point, 230, -1, -1, -1, 14, -1),  // 437 ENTRANCE/EXIT
    ROW("AQ125", 4305, Point, Point, 264, -1, -1, -1,  9, -1),  // 438 STATION (MISCELLANEOUS)
    ROW("AT020", 4307, Point, Point, 272, -1, -1, -1,  9, -1),  // 439 EARLY WARNING RADAR SITE
    ROW("AT040", 4334, Point, Point, 318, -1, -1, -1, 14, -1),  // 440 POWER TRANSMISSION PYLON
    ROW("AT045", 4308, Point, Point, 272, -1, -1, -1,  9, -1),  // 441 RADAR TRANSMITTER
    ROW("AT070", 4335, Point, Point, 318, -1, -1, -1, 14, -1),  // 442 TELEPHONE/TELEGRAPH PYLON/POLE
    ROW("BH075", 4310, Point, Point, 284, -1, -1, -1, 14, -1),  // 443 FOUNTAIN
    ROW("BH165", 4312, Point, Point, 286, -1, -1, -1,  9, -1),  // 444 SPILLWAY
    ROW("FA015", 4317, Point, Point, 290, -1, -1, -1,  9, -1),  // 445 FIRING/GUNNERY RANGE
    ROW("GB030", 4318, Point, Point, 300, -1, -1, -1,  9, -1),  // 446 HELICOPTER LANDING PAD
    ROW("ZB020", 4336, Point, Point, 310, -1, -1, -1, 14, -1),  // 447 BENCHMARK
};

#undef ROW
#undef FILTER

}  // namespace

void DetailSettings::BuildDefaultSchemes(SchemeTable& schemes)
{
    schemes.clear();
    schemes.reserve(DefaultSchemeCount);
    for (const BuiltInScheme& s : BuiltInSchemes)
        schemes.push_back(std::make_unique<DisplayRangeScheme>(s.Least, s.Less, s.Some, s.More, s.Most));
}

void DetailSettings::BuildDefaultFeatures(FeatureTable& features)
{
    features.clear();
    features.reserve(DefaultFeatureCount);
    for (const BuiltInEntry& entry : BuiltInFeatures) {
        if (entry.Code) {
            features.push_back(std::make_unique<FeatureSetting>(
                entry.Code, entry.StringId, entry.FeatureType, entry.SymbolClass, entry.Symbol, entry.Scheme[0],
                entry.Scheme[1], entry.Scheme[2], entry.Scheme[3], entry.Scheme[4]));
        } else {
            features.back()->AddFilter(entry.FilterProduct, entry.FilterCodes, entry.FilterValues);
        }
    }
}
