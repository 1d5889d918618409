// The receiver's map memory: equal banks of 16-bit words, records placed in
// list order, the one record that crosses the end of bank 0 cut at a pixel
// row or a vector feature.
//
// The placement is a pure function of the records and a model, and a bank
// image is built from copies, so a send worker can place the map set under
// its own receiver's model while other workers do the same with theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Words of every bank that objects cannot use.
constexpr uint32_t BankReservedWords = 27;

struct MemoryModel
{
    uint16_t Banks = 2;
    uint32_t BankWords = 16u * 1048576u / 2u - BankReservedWords;  // 8,388,581
    uint32_t CapacityWords = 2u * (16u * 1048576u / 2u - BankReservedWords);
    uint16_t MaxObjects = 100;
};

// The model of a receiver that reports its banks, its megabytes per bank and
// its object limit. False, with 'model' unchanged, when there are no banks,
// a bank holds no more than its reserved words, or a count does not fit
// the model's fields (capacity above 32 bits, more than 65535 banks or objects).
bool MakeMemoryModel(unsigned banks, unsigned megabytesPerBank, unsigned maxObjects, MemoryModel& model);

// Where the records go. Objects [0, Bank0End) start in bank 0; when Cut is
// not -1 the object at Cut (the last of them) is cut at CutOffset and goes
// on in bank 1; when Closer is not -1 that object is the last in bank 0 and
// its split offset is its length, because the next did not fit at all.
// Every object from Bank0End on lies whole in bank 1.
struct Placement
{
    uint32_t UsedWords = 0;
    std::size_t Bank0End = 0;
    int Cut = -1;
    uint32_t LeftAtCut = 0;  // words of bank 0 left for the cut object
    uint32_t CutOffset = 0;  // its split offset
    uint32_t WordsAfterCut = 0;
    int Closer = -1;
};

// Places the records (each of type 1 to 3, whole and consistent, joined or
// cut) in order. Raises the fatal placement error (see ThrowPlacementError)
// for a raster or image whose kind code is not of the accepted family, and
// for a record that no cut fits.
Placement PlaceObjects(const std::vector<const uint16_t*>& records, const MemoryModel& model);

// Sets the thread's last error to 0x20000000 + code and throws
// QuendelError::FatalInternalError. Codes: 1 image cut, 2 raster cut,
// 3 image join, 4 raster join, 0 a vector.
[[noreturn]] void ThrowPlacementError(int code);

// The last-error value the last fatal placement error on this thread set
// (0x20000000 + code), or 0. Kept apart from GetLastError: unwinding the
// 32-bit program's exception reads thread-local storage, which clears it.
uint32_t LastPlacementError();

// The raw records of one bank under the placement: bank 0 the records that
// start in it (the cut one up to its split offset), bank 1 the rest of the
// cut record and every later record, as the records would read after
// cutting them in place; banks 2 and above nothing. The stored records are
// only read. Returns the byte count and a zero-filled global memory block
// (free it with GlobalFree), or 0 and null when the bank is empty; error 15
// is reported when the block cannot be allocated.
uint32_t BuildBankImage(const std::vector<const uint16_t*>& records, const Placement& placement,
                        uint32_t bank, void** out);

// In-place cut and join of one record held in a block of 'blockBytes'.
// SplitRecord returns the words after the cut, 0 when nothing of the record
// fits, -1 when it cannot be cut, -2 for an unknown type; a raster or image
// with a kind code outside the accepted family raises the fatal error (2
// raster, 1 image). JoinRecord undoes any cut (fatal 4 raster, 3 image for a
// wrong kind code or pieces that do not describe the record) and returns 0
// when something was undone, -1 when there was nothing to undo.
int SplitRecord(uint16_t* record, std::size_t blockBytes, uint32_t left);
int JoinRecord(uint16_t* record, std::size_t blockBytes);
