// Records built by hand for the map-set tests, and small helpers around a
// TessarySet.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mapset/document/TessarySet.h"

// Record blocks as the builders make them (AllocateRecordBlock, with the
// spare room of the type); pixel and feature words follow from the seed.
uint16_t* MakeImageRecord(uint32_t columns, uint32_t rows, uint16_t seed, const std::string& name = "IMAGE");
uint16_t* MakeRasterRecord(uint32_t columns, uint32_t rows, uint16_t seed, const std::string& name = "RASTER");
// Tiles given as the sizes of their features in words (each at least 6:
// points and multipoints of one point symbol, their words following from the
// seed); 'droppedTiles' adds the 16 zero words each tile the builder dropped
// leaves. The tiles begin at word VectorFixtureFirstTile, behind the symbol.
constexpr uint32_t VectorFixtureFirstTile = 137 + 25;
uint16_t* MakeVectorRecord(const std::vector<std::vector<uint32_t>>& tiles, uint32_t droppedTiles = 0,
                           uint16_t seed = 1, const std::string& name = "VECTOR");

// The record's words (its stated length).
std::vector<uint16_t> WordsOf(const uint16_t* record);
// Every live record of the set, in order.
std::vector<std::vector<uint16_t>> RecordsOf(const TessarySet& set);
// The object names in order.
std::string NamesOf(const TessarySet& set);

// Inserts a record and places the set as the builders' callers do.
bool AddRecord(TessarySet& set, uint16_t* record, int position = -1);

// Wide form of a UTF-8 path.
std::wstring Wide(const std::string& text);

// A tsm file around a clear payload (padded to whole cipher blocks), and
// the clear payload of a tsm file's bytes, under the current map-data key.
std::vector<uint8_t> MakeTsmFile(std::vector<uint8_t> payload);
std::vector<uint8_t> OpenTsmPayload(const std::vector<uint8_t>& file);

// A run of records as a receiver or a bare payload carries them.
std::vector<uint8_t> RecordRun(const std::vector<uint16_t*>& records);
