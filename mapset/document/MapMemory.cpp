/*
 * Places map object records into two memory banks and builds each bank's image. MakeMemoryModel
 * derives a bank's usable words and the total capacity. PlaceObjects walks the records in order,
 * filling bank 0 until one record no longer fits; that record is either cut across the banks or
 * moved whole to bank 1. BuildBankImage then copies the records of the chosen bank, joining
 * two-piece pictures and re-cutting the record that was cut, and it must be given the same records
 * that PlaceObjects saw. SplitRecord and JoinRecord change a record in place, and a mismatch
 * stores a code for the thread and throws FatalInternalError.
 */
#include "mapset/document/MapMemory.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "core/QuendelError.h"
#include "mapset/document/RecordLayout.h"

namespace {

// Only rasters and images have pieces and kind codes, so only they are checked and joined.
bool IsPicture(uint16_t type)
{
    return type == MapObjectRaster || type == MapObjectImage;
}

// The Pieces field sits in a different record struct for each picture type, chosen by the type in
// the head.
uint32_t PiecesOf(const uint16_t* record)
{
    return HeadOf(record).Type == MapObjectRaster ? reinterpret_cast<const RasterRecord*>(record)->Pieces
                                                  : reinterpret_cast<const ImageRecord*>(record)->Pieces;
}

// Fatal codes of a picture: cut (image 1, raster 2), join (image 3, raster 4).
int CutErrorCode(uint16_t type)
{
    // Other types give 0.
    return type == MapObjectRaster ? 2 : type == MapObjectImage ? 1 : 0;
}

int JoinErrorCode(uint16_t type)
{
    // Every type that is not a raster gives the image code 3.
    return type == MapObjectRaster ? 4 : 3;
}

// A joined copy of a record, in a block with room for one piece header.
class JoinedCopy
{
public:
    // False (error 15 reported) when the memory cannot be had.
    bool Make(const uint16_t* record)
    {
        const uint16_t type = HeadOf(record).Type;
        // The block is the joined length plus the type's spare bytes in words: 1000 joined words
        // with 8 spare bytes gives 1004 words.
        const std::size_t blockWords = JoinedLength(record) + RecordSpareBytes(type) / 2;
        try
        {
            // Zero-filled, so the spare words past the copied record are defined.
            m_Words.assign(blockWords, 0);
        }
        catch (const std::bad_alloc&)
        {
            ReportError(nullptr, QuendelError::MemoryAllocationFailed);
            return false;
        }
        // Only the stored length is copied; JoinRecord then rejoins the pieces inside the larger
        // block.
        std::memcpy(m_Words.data(), record, std::size_t(HeadOf(record).Length) * 2);
        JoinRecord(m_Words.data(), m_Words.size() * 2);
        return true;
    }

    uint16_t* Get() { return m_Words.data(); }
    std::size_t GetBlockBytes() const { return m_Words.size() * 2; }

private:
    std::vector<uint16_t> m_Words;
};

// Appends the record as it reads joined, with the given split offset.
bool AppendWhole(const uint16_t* record, uint32_t splitOffset, uint16_t* image, std::size_t& position)
{
    const uint16_t type = HeadOf(record).Type;
    const uint32_t length = JoinedLength(record);
    // Only a picture held in two pieces needs joining in a copy; any other record is copied
    // directly for its joined length.
    if (IsPicture(type) && PiecesOf(record) == 2)
    {
        JoinedCopy copy;
        if (!copy.Make(record))
            return false;
        std::memcpy(image + position, copy.Get(), std::size_t(length) * 2);
    }
    else
    {
        std::memcpy(image + position, record, std::size_t(length) * 2);
    }
    // The split offset is set on the copy in the image: the record's joined length for the object
    // that closes bank 0, and 0 otherwise.
    HeadOf(image + position).SplitOffset = splitOffset;
    position += length;
    return true;
}

// Appends the part of the cut record that lies in the bank.
bool AppendCutPart(const uint16_t* record, const Placement& placement, uint32_t bank, uint16_t* image,
                   std::size_t& position)
{
    JoinedCopy copy;
    if (!copy.Make(record))
        return false;
    // The cut is made again on a joined copy and must give the numbers that PlaceObjects recorded;
    // any difference is fatal.
    const int after = SplitRecord(copy.Get(), copy.GetBlockBytes(), placement.LeftAtCut);
    if (after != int(placement.WordsAfterCut) || HeadOf(copy.Get()).SplitOffset != placement.CutOffset)
        ThrowPlacementError(CutErrorCode(HeadOf(record).Type));
    // Bank 0 takes the first CutOffset words and bank 1 the WordsAfterCut words from there: with a
    // cut at 600 and 404 words after it, bank 0 gets words 0 to 599.
    const uint32_t from = bank == 0 ? 0 : placement.CutOffset;
    const uint32_t count = bank == 0 ? placement.CutOffset : placement.WordsAfterCut;
    std::memcpy(image + position, copy.Get() + from, std::size_t(count) * 2);
    position += count;
    return true;
}

}  // namespace

bool MakeMemoryModel(unsigned banks, unsigned megabytesPerBank, unsigned maxObjects, MemoryModel& model)
{
    // The bank and object counts must fit the 16-bit fields of the model.
    if (banks == 0 || banks > 0xFFFF || maxObjects > 0xFFFF)
        return false;
    // 4 megabytes gives 4194304 bytes, that is 2097152 words, before the reserved words are taken
    // off.
    const uint64_t bankBytes = uint64_t(megabytesPerBank) * 1048576u;
    // A bank no larger than its reserved words is rejected.
    if (bankBytes / 2 <= BankReservedWords)
        return false;
    const uint64_t bankWords = bankBytes / 2 - BankReservedWords;
    const uint64_t capacity = bankWords * banks;
    // The total over all banks must fit in 32 bits.
    if (capacity > UINT32_MAX)
        return false;
    model.Banks = uint16_t(banks);
    model.BankWords = uint32_t(bankWords);
    model.CapacityWords = uint32_t(capacity);
    model.MaxObjects = uint16_t(maxObjects);
    return true;
}

namespace {
thread_local uint32_t t_LastPlacementError = 0;
}

uint32_t LastPlacementError()
{
    return t_LastPlacementError;
}

void ThrowPlacementError(int code)
{
    // The code is kept for this thread for LastPlacementError and also set as the thread's last
    // error before the throw.
    t_LastPlacementError = 0x20000000u + unsigned(code);
    SetLastError(t_LastPlacementError);
    throw QuendelError::FatalInternalError;
}

Placement PlaceObjects(const std::vector<const uint16_t*>& records, const MemoryModel& model)
{
    Placement placement;
    // With no cut, every record stays in bank 0.
    placement.Bank0End = records.size();
    uint32_t left = model.BankWords;
    bool cutMade = false;
    uint64_t used = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const uint16_t* record = records[i];
        const MapObjectHeader& head = HeadOf(record);
        // Types with no fixed words are skipped: neither placed nor counted.
        if (FixedRecordWords(head.Type) == 0)
            continue;
        if (IsPicture(head.Type) && !IsKindCodeAccepted(head.KindCode))
            ThrowPlacementError(JoinErrorCode(head.Type));
        const uint32_t length = JoinedLength(record);
        // The record fits whole in what is left of bank 0.
        if (left >= length)
        {
            used += length;
            left -= length;
            continue;
        }
        // After the cut, every later record goes to bank 1 and is only counted, with no capacity
        // check here.
        if (cutMade)
        {
            used += length;
            continue;
        }
        const uint32_t cut = FindCut(record, left);
        if (cut == 0)
        {
            // Not even the head and a first row or feature fit: the object
            // goes whole into bank 1, and the one before it (if any) closes
            // bank 0.
            placement.Closer = int(i) - 1;
            placement.Bank0End = i;
            // The unused rest of bank 0 counts as used: 50 words left and a record of 200 adds
            // 250.
            used += uint64_t(left) + length;
        }
        else
        {
            // A cut must leave part of the record for bank 1.
            if (cut >= length)
                ThrowPlacementError(CutErrorCode(head.Type));
            placement.Cut = int(i);
            placement.LeftAtCut = left;
            placement.CutOffset = cut;
            // The part in bank 1 also gets the type's spare bytes: length 1000, cut 600 and 8
            // spare bytes gives 404 words.
            placement.WordsAfterCut = length - cut + uint32_t(RecordSpareBytes(head.Type) / 2);
            placement.Bank0End = i + 1;
            used += uint64_t(left) + placement.WordsAfterCut;
        }
        left = 0;
        cutMade = true;
    }
    // The total is capped at the largest 32-bit value.
    placement.UsedWords = used > UINT32_MAX ? UINT32_MAX : uint32_t(used);
    return placement;
}

uint32_t BuildBankImage(const std::vector<const uint16_t*>& records, const Placement& placement, uint32_t bank,
                        void** out)
{
    *out = nullptr;
    if (bank > 1)
        return 0;
    // Bank 0 holds the records before Bank0End and bank 1 those from Bank0End on; a cut record is
    // the last record of bank 0, and its tail opens bank 1.
    const std::size_t first = bank == 0 ? 0 : placement.Bank0End;
    const std::size_t end = bank == 0 ? placement.Bank0End : records.size();
    const bool hasCutPart = placement.Cut >= 0;
    uint64_t words = 0;
    if (bank == 1 && hasCutPart)
        words += placement.WordsAfterCut;
    for (std::size_t i = first; i < end; ++i)
    {
        if (FixedRecordWords(HeadOf(records[i]).Type) == 0)
            continue;
        // The cut record counts only its first CutOffset words in bank 0.
        words += (int(i) == placement.Cut) ? placement.CutOffset : JoinedLength(records[i]);
    }
    if (words == 0)
        return 0;
    // The size is returned in bytes as 32 bits, so a larger image is refused.
    if (words * 2 > UINT32_MAX)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }
    // The caller owns the returned block and frees it with GlobalFree.
    auto* image = static_cast<uint16_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, std::size_t(words) * 2));
    if (!image)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }

    std::size_t position = 0;
    bool ok = true;
    try
    {
        if (bank == 1 && hasCutPart)
            ok = AppendCutPart(records[std::size_t(placement.Cut)], placement, 1, image, position);
        for (std::size_t i = first; ok && i < end; ++i)
        {
            const uint16_t* record = records[i];
            if (FixedRecordWords(HeadOf(record).Type) == 0)
                continue;
            if (int(i) == placement.Cut)
                ok = AppendCutPart(record, placement, 0, image, position);
            else
                ok = AppendWhole(record, int(i) == placement.Closer ? JoinedLength(record) : 0, image, position);
        }
    }
    catch (...)
    {
        // A fatal placement error frees the block before it is passed on.
        GlobalFree(image);
        throw;
    }
    // A copy whose memory could not be had makes the whole image fail.
    if (!ok)
    {
        GlobalFree(image);
        return 0;
    }
    *out = image;
    return uint32_t(words * 2);
}

// Returns the words after the cut, 0 when not even the first part fits, -1 when the whole record
// fits or the split fails, and -2 for other types.
int SplitRecord(uint16_t* record, std::size_t blockBytes, uint32_t left)
{
    MapObjectHeader& head = HeadOf(record);
    switch (head.Type)
    {
    case MapObjectVector:
    {
        if (left >= head.Length)
            return -1;
        const uint32_t cut = FindCut(record, left);
        if (cut == 0)
            return 0;
        head.SplitOffset = cut;
        return int(head.Length - cut);
    }
    case MapObjectRaster:
    case MapObjectImage:
    {
        // The picture is joined first so that left is compared with its whole length.
        JoinRecord(record, blockBytes);
        if (left >= head.Length)
            return -1;
        if (!IsKindCodeAccepted(head.KindCode))
            ThrowPlacementError(CutErrorCode(head.Type));
        // A picture is cut only between rows.
        const uint32_t rows = RowsBeforeCut(record, left);
        if (rows == 0)
            return 0;
        const bool cut = head.Type == MapObjectRaster ? SplitRasterRecord(record, blockBytes, rows)
                                                      : SplitImageRecord(record, blockBytes, rows);
        if (!cut)
            return -1;
        return int(head.Length - head.SplitOffset);
    }
    default:
        return -2;
    }
}

// Returns 0 when the record was joined or its offset cleared, and -1 when there was nothing to
// join; a picture that cannot be joined is fatal.
int JoinRecord(uint16_t* record, std::size_t blockBytes)
{
    MapObjectHeader& head = HeadOf(record);
    if (head.Type == MapObjectVector)
    {
        if (head.SplitOffset == 0)
            return -1;
        head.SplitOffset = 0;
        return 0;
    }
    if (!IsPicture(head.Type))
        return -1;
    if (!IsKindCodeAccepted(head.KindCode))
        ThrowPlacementError(JoinErrorCode(head.Type));
    // A picture in two pieces is rebuilt as one; a record in one piece only has its split offset
    // cleared.
    if (PiecesOf(record) == 2)
    {
        const bool joined = head.Type == MapObjectRaster ? JoinRasterRecord(record, blockBytes)
                                                         : JoinImageRecord(record, blockBytes);
        if (!joined)
            ThrowPlacementError(JoinErrorCode(head.Type));
        return 0;
    }
    if (head.SplitOffset == 0)
        return -1;
    head.SplitOffset = 0;
    return 0;
}
