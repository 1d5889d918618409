// The map set's payloads: reading runs of records (from a tsm file or a
// receiver), the tsm payload with its preview blocks, Save and Load.
#include "mapset/document/TessarySet.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/Keys.h"
#include "core/QuendelError.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/document/ConvertFileDlg.h"
#include "mapset/document/PayloadStream.h"
#include "mapset/document/RecordCheck.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/document/TSMFile.h"
#include "mapset/records/UIDImage.h"

namespace {

// Eight bytes of signature and three 16-bit counts; Load and LoadCompressed read it as seven
// words, with the counts from word 4.
constexpr uint32_t PayloadHeadBytes = 14;  // signature and the three counts
constexpr uint32_t DibHeaderBytes = sizeof(BITMAPINFOHEADER);
// A 4-bit picture has at most 16 colours. Writers always pad the table to 16 entries, and
// GetDibSize counts 16 entries.
constexpr uint32_t PreviewColours = 16;

bool SameSignature(const MapSetSignature& a, const MapSetSignature& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Copies out the four bytes in host order, so any byte offset in the payload can be read.
uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Only these two types carry a preview block in format 1, or have a preview rebuilt from their
// pixels otherwise.
bool IsPicture(uint16_t type)
{
    return type == MapObjectRaster || type == MapObjectImage;
}

// A global memory block freed when it goes out of scope.
struct GlobalBlock
{
    // Frees the block on every return from Load's bare-run branch, whether the read succeeds or
    // fails.
    uint8_t* Bytes = nullptr;
    ~GlobalBlock()
    {
        if (Bytes)
            GlobalFree(Bytes);
    }
};

// ParseRecords turns Bad into the corrupt-data message and NoMemory into the allocation message.
enum class DibResult
{
    Ok,
    Bad,
    NoMemory
};

// A preview block's picture (the n bytes after the count): a 4-bit
// device-independent bitmap of the record's own columns and rows, whose
// header, colour table and bits make up the n bytes. Takes the n bytes.
DibResult ReadDib(PayloadInput& input, uint32_t n, uint32_t columns, uint32_t rows,
                  std::unique_ptr<DibImage>& picture)
{
    BITMAPINFOHEADER header;
    // The count must at least cover the 40-byte header, or the block is refused before anything is
    // read.
    if (n < DibHeaderBytes || !input.Take(&header, sizeof header))
        return DibResult::Bad;
    // A negative height marks top-down rows. The negation is done in 64 bits, so even the most
    // negative value has a magnitude to compare with the record's rows.
    const uint64_t height = header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight)) : uint64_t(header.biHeight);
    // A zero colour count means a full 16-entry table, which is how WriteDibTo leaves it.
    const uint32_t colours = header.biClrUsed != 0 ? header.biClrUsed : PreviewColours;
    if (header.biSize != DibHeaderBytes || header.biPlanes != 1 || header.biBitCount != 4 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || uint64_t(header.biWidth) != columns ||
        height != rows || colours > PreviewColours)
        return DibResult::Bad;
    // Rows are padded to 32 bits. For example, 5 columns give 20 bits, so (20+31)/32*4 = 4 bytes;
    // 9 columns give 36 bits, so 8 bytes.
    const uint32_t pitch = uint32_t((uint64_t(columns) * 4 + 31) / 32 * 4);
    const uint64_t bitsBytes = uint64_t(pitch) * height;
    // The block must be exactly header, table and image size. For example, a 5x3 picture with 16
    // colours gives 40+64+12 = 116 bytes. An image size larger than the rows is allowed and
    // skipped below.
    if (header.biSizeImage < bitsBytes || uint64_t(DibHeaderBytes) + 4 * colours + header.biSizeImage != n)
        return DibResult::Bad;

    std::vector<RGBQUAD> table(colours);
    if (!input.Take(table.data(), colours * sizeof(RGBQUAD)))
        return DibResult::Bad;
    auto result = std::make_unique<DibImage>();
    if (!result->Create(int(columns), int(rows), 4, table))
        return DibResult::NoMemory;
    for (uint32_t stored = 0; stored < rows; ++stored)
    {
        // Bottom-up data (positive height) stores the last row first, so stored row 0 goes to y =
        // rows-1.
        const uint32_t y = header.biHeight > 0 ? rows - 1 - stored : stored;
        if (!input.Take(result->GetRow(int(y)), pitch))
            return DibResult::Bad;
    }
    // Discards the image-size bytes past the rows, so exactly n bytes after the count are
    // consumed.
    if (!input.Take(nullptr, header.biSizeImage - uint32_t(bitsBytes)))
        return DibResult::Bad;
    // The picture is handed over only on success, so a failed read leaves the node's preview as it
    // was.
    picture = std::move(result);
    return DibResult::Ok;
}

// Writes a preview block: the count n, then the header, the colour table and
// the bits bottom-up; n = 0 without a picture.
bool WriteDibTo(PayloadOutput& output, const DibImage* picture, uint32_t size)
{
    // size comes from GetDibSize and includes the 4-byte count, so a size of 4 writes n = 0 and no
    // picture.
    const uint32_t n = size - 4;
    if (!output.Append(&n, 4))
        return false;
    if (n == 0)
        return true;
    const uint32_t pitch = uint32_t(picture->GetPitch());
    const uint32_t rows = uint32_t(picture->GetHeight());
    BITMAPINFOHEADER header = {};
    header.biSize = DibHeaderBytes;
    header.biWidth = picture->GetWidth();
    // A positive height means bottom-up rows, matching the reversed row loop below.
    header.biHeight = picture->GetHeight();  // rows bottom-up
    header.biPlanes = 1;
    header.biBitCount = 4;
    header.biCompression = BI_RGB;
    // The image size equals the rows exactly, so ReadDib has nothing to skip. biClrUsed stays 0,
    // which ReadDib reads as 16.
    header.biSizeImage = pitch * rows;
    std::vector<RGBQUAD> table = picture->GetColorTable();
    // Pads a shorter table with black, so every block has the 16 entries GetDibSize counted.
    table.resize(PreviewColours, MakeRgbQuad(0, 0, 0));
    if (!output.Append(&header, sizeof header) || !output.Append(table.data(), PreviewColours * sizeof(RGBQUAD)))
        return false;
    for (uint32_t stored = 0; stored < rows; ++stored)
        if (!output.Append(picture->GetRow(int(rows - 1 - stored)), pitch))
            return false;
    return true;
}

// Records that follow each other from the start of a bare payload.
uint32_t CountBareRecords(const uint8_t* data, uint32_t bytes)
{
    // Counts only to size the progress range; ParseRecords does the real checking. It stops at the
    // first place without the magic, or with a length in words that is smaller than a header or
    // larger than what is left.
    uint32_t count = 0;
    uint32_t position = 0;
    while (bytes - position >= sizeof(MapObjectHeader) && ReadU32(data + position) == MapObjectMagic)
    {
        const uint32_t length = ReadU32(data + position + offsetof(MapObjectHeader, Length));
        // Because a length never exceeds the remaining words, position never passes bytes and the
        // unsigned subtraction above cannot wrap. For example, 100 bytes with a first record of 20
        // words moves position to 40.
        if (length < sizeof(MapObjectHeader) / 2 || length > (bytes - position) / 2)
            break;
        position += length * 2;
        ++count;
    }
    return count;
}

// Folder and name as Save leaves them: the full folder with its trailing
// backslash, and the file name with its extension.
void SplitSavedPath(const std::wstring& path, std::wstring& folder, std::wstring& name)
{
    std::wstring full = path;
    // The first call returns the size including the terminator. The second returns the length
    // without it, so length < needed means success. Otherwise the path is kept as given.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed != 0)
    {
        std::wstring buffer(needed, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), needed, &buffer[0], nullptr);
        if (length != 0 && length < needed)
            full.assign(buffer.c_str(), length);
    }
    // Without a backslash the folder is empty and the whole path is the name.
    const std::size_t slash = full.rfind(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
    name = slash == std::wstring::npos ? full : full.substr(slash + 1);
}

// The preview of a parsed raster or image, made from its pixel words.
bool RebuildPreview(MapSetNode& node)
{
    const uint16_t* record = node.Record;
    uint32_t columns, rows;
    const uint16_t* pixels;
    if (HeadOf(record).Type == MapObjectRaster)
    {
        const auto* raster = reinterpret_cast<const RasterRecord*>(record);
        columns = raster->Columns;
        rows = raster->Rows;
        pixels = record + RasterRecordFixedWords;
    }
    else if (HeadOf(record).Type == MapObjectImage)
    {
        const auto* image = reinterpret_cast<const ImageRecord*>(record);
        columns = image->Columns;
        rows = image->Rows;
        pixels = record + ImageRecordFixedWords;
    }
    else
    {
        // Other types have no preview, and that counts as success.
        return true;
    }
    // Parsed records are joined, so the pixel words follow the head.
    node.Preview = UIDImageBase::MakePreviewImage(columns, rows, pixels, std::size_t(RowWords(columns)) * rows);
    return node.Preview != nullptr;
}

// Previews rebuilt on other threads while the records are read. Finish (or
// the destructor, which drops what has not begun) waits for the threads, so
// the nodes handed in must outlive this.
class PreviewBuilders
{
public:
    PreviewBuilders() = default;
    PreviewBuilders(const PreviewBuilders&) = delete;
    PreviewBuilders& operator=(const PreviewBuilders&) = delete;
    ~PreviewBuilders() { Stop(true); }

    // False when the preview was built here and could not be made.
    bool Add(MapSetNode& node)
    {
        // Threads start on the first Add. When none can start, each preview is built at once on
        // the calling thread, and its failure is returned here.
        if (m_Threads.empty() && !StartThreads())
            return RebuildPreview(node);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Waiting.push_back(&node);
        m_Changed.notify_one();
        return true;
    }
    // True when every preview handed in was made.
    bool Finish()
    {
        Stop(false);
        return !m_Failed;
    }

private:
    bool StartThreads()
    {
        // Leave a core to the reader, one to the thread that reads ahead.
        const unsigned cores = std::thread::hardware_concurrency();
        // For example, 8 cores give min(6,4) = 4 threads, 3 cores give 1, and 2 or fewer (or an
        // unknown count of 0) give none.
        const unsigned count = cores > 2 ? std::min(cores - 2, 4u) : 0;
        // A failed thread start keeps the threads already running. Only when none started does Add
        // fall back to building inline.
        try
        {
            for (unsigned i = 0; i < count; ++i)
                m_Threads.emplace_back(&PreviewBuilders::Run, this);
        }
        catch (const std::system_error&)
        {
        }
        return !m_Threads.empty();
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Changed.wait(lock, [this] { return m_Dropping || m_Ending || !m_Waiting.empty(); });
            // Dropping ends a worker even with nodes still queued. Ending ends it only once the
            // queue is empty, so Finish gets every preview built.
            if (m_Dropping || m_Waiting.empty())
                return;
            MapSetNode* node = m_Waiting.front();
            m_Waiting.pop_front();
            // The lock is released during the build, so Add can keep queueing and other workers
            // can take nodes.
            lock.unlock();
            const bool made = RebuildPreview(*node);
            lock.lock();
            if (!made)
                m_Failed = true;
        }
    }
    // The threads are cleared after the join, so the destructor's Stop after Finish joins nothing.
    void Stop(bool drop)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            (drop ? m_Dropping : m_Ending) = true;
            m_Changed.notify_all();
        }
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
    }

    std::vector<std::thread> m_Threads;
    std::deque<MapSetNode*> m_Waiting;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Ending = false;
    bool m_Dropping = false;
    bool m_Failed = false;
};

}  // namespace

// Filled in by Load and LoadCompressed for file data. ParseObjects keeps the defaults.
struct TessarySet::ParseOutcome
{
    // Message for data that does not describe whole records: 9 for data
    // received, 14 (with the path) for a file.
    int CorruptMessage = QuendelError::InvalidMap;
    std::wstring Path;
    // Counts of vectors, rasters and images the data claims, when it does.
    const uint16_t* ExpectedCounts = nullptr;
    // A whole payload: only its fill (fewer than 8 bytes) may follow the records.
    bool WholePayload = false;

    // Set only when the run is accepted.
    int Added = 0;
    bool Cancelled = false;
};

// ---------------------------------------------------------------------------
// Reading records

bool TessarySet::ParseRecords(PayloadInput& input, int position, const MapSetSignature* signature,
                              ParseProgress* progress, HWND owner, ParseOutcome& outcome)
{
    // Only the format-1 signature puts a preview block after pictures. Format 2, bare runs and
    // receiver data have none.
    const bool withPreviews = signature && SameSignature(*signature, UncompressedSignature);
    std::vector<std::unique_ptr<MapSetNode>> staged;
    PreviewBuilders previews;  // stops before the staged nodes go
    uint32_t counts[4] = {};
    bool dropped = false;
    // Reports the message and fails. Only the corrupt-file message carries the path.
    auto refuse = [&](int number) {
        if (number == QuendelError::CorruptFile)
            ReportError(owner, number, outcome.Path);
        else
            ReportError(owner, number);
        return false;
    };
    auto corrupt = [&]() { return refuse(outcome.CorruptMessage); };

    try
    {
        // The first record must be present. After it, a missing magic ends the run, and whatever
        // follows is judged by the whole-payload check.
        for (bool first = true;; first = false)
        {
            MapObjectHeader head;
            // Only the magic is peeked first, so a tail shorter than a header ends the run instead
            // of failing.
            if (!input.Peek(&head, 4) || head.Magic != MapObjectMagic)
            {
                if (first)
                    return corrupt();
                break;
            }
            if (!input.Peek(&head, sizeof head))
                return corrupt();
            // An unknown type reports the invalid-map message even when reading a file.
            if (FixedRecordWords(head.Type) == 0)
                return refuse(QuendelError::InvalidMap);
            // The length in words must cover the type's fixed part and fit in what remains, so the
            // Take below never runs short.
            if (head.Length < FixedRecordWords(head.Type) || head.Length > input.GetRemaining() / 2)
                return corrupt();
            const uint32_t recordBytes = head.Length * 2;
            const bool hasPreviewBlock = withPreviews && IsPicture(head.Type);

            // Counted even when dropped, so the totals match the counts the payload head claims.
            ++counts[head.Type];
            // A record with an unsupported kind code is skipped along with its preview block. The
            // run still succeeds, and the drop is reported once at the end.
            if (!IsKindCodeSupported(head.Type, head.KindCode))
            {
                dropped = true;
                uint32_t previewBytes = 0;
                if (!input.Take(nullptr, recordBytes) || (hasPreviewBlock && !input.Take(&previewBytes, 4)) ||
                    !input.Take(nullptr, previewBytes))
                    return corrupt();
            }
            else
            {
                // The non-throwing new lets a failed allocation report the memory message like a
                // failed block.
                std::unique_ptr<MapSetNode> node(new (std::nothrow) MapSetNode);
                const std::size_t blockBytes = recordBytes + RecordSpareBytes(head.Type);
                if (node)
                    node->Record = AllocateRecordBlock(blockBytes, recordBytes);
                if (!node || !node->Record)
                    return refuse(QuendelError::MemoryAllocationFailed);
                node->BlockBytes = blockBytes;
                if (!input.Take(node->Record, recordBytes))
                    return corrupt();
                // Records are held joined until the placement cuts them.
                uint16_t* record = node->Record;
                // Vectors are never cut, so only their split offset is reset.
                if (head.Type == MapObjectVector)
                    HeadOf(record).SplitOffset = 0;
                else if (JoinedLength(record) != head.Length &&
                         !(head.Type == MapObjectRaster ? JoinRasterRecord(record, blockBytes)
                                                        : JoinImageRecord(record, blockBytes)))
                    return corrupt();
                // The check runs on the joined record, before its split offset is cleared.
                if (!IsWellFormedRecord(record, HeadOf(record).Length))
                    return corrupt();
                HeadOf(record).SplitOffset = 0;

                uint32_t previewBytes = 0;
                // The block length is checked against what remains before any picture bytes are
                // read.
                if (hasPreviewBlock && (!input.Take(&previewBytes, 4) || previewBytes > input.GetRemaining()))
                    return corrupt();
                // A zero-length block, or no block at all, falls through to rebuilding the preview
                // from the pixels.
                if (previewBytes > 0)
                {
                    // Both casts are taken, but only the one matching the type is read.
                    const auto* image = reinterpret_cast<const ImageRecord*>(record);
                    const auto* raster = reinterpret_cast<const RasterRecord*>(record);
                    const uint32_t columns = head.Type == MapObjectRaster ? raster->Columns : image->Columns;
                    const uint32_t rows = head.Type == MapObjectRaster ? raster->Rows : image->Rows;
                    const DibResult read = ReadDib(input, previewBytes, columns, rows, node->Preview);
                    if (read == DibResult::Bad)
                        return corrupt();
                    if (read == DibResult::NoMemory)
                        return refuse(QuendelError::MemoryAllocationFailed);
                }
                else if (IsPicture(head.Type) && !previews.Add(*node))
                {
                    return refuse(QuendelError::MemoryAllocationFailed);
                }
                staged.push_back(std::move(node));
            }

            // Steps once per record, dropped ones included, which matches the record count used
            // for the dialog's range. Cancelling fails without a message and adds nothing.
            if (progress)
            {
                if (progress->IsCancelled())
                {
                    outcome.Cancelled = true;
                    return false;
                }
                progress->StepIt();
            }
        }

        // Waits for every queued rebuild. A single failed preview refuses the whole run.
        if (!previews.Finish())
            return refuse(QuendelError::MemoryAllocationFailed);
        // Only fill may remain. For example, a 101-byte payload is padded to 104, leaving 3 bytes
        // here.
        if (outcome.WholePayload && input.GetRemaining() >= 8)
            return corrupt();
        if (outcome.ExpectedCounts)
            for (int type = 1; type <= 3; ++type)
                if (counts[type] != outcome.ExpectedCounts[type - 1])
                    return corrupt();

        // The set changes only from here on. Room is reserved before CommitUndo, so an allocation
        // failure reaches the handler below before the list or the undo state is touched.
        if (!staged.empty())
        {
            m_Nodes.reserve(m_Nodes.size() + staged.size());
            CommitUndo();
            for (auto& node : staged)
            {
                InsertNode(std::move(node), position);
                // A negative position appends each record. A non-negative one advances, so three
                // records inserted at 2 land at 2, 3 and 4 in their original order.
                if (position >= 0)
                    ++position;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return refuse(QuendelError::MemoryAllocationFailed);
    }
    // staged still holds its moved-from pointers, so its size is the number of records inserted.
    outcome.Added = int(staged.size());
    if (dropped)
        ReportError(owner, QuendelError::UnsupportedObjectVersion);
    return true;
}

bool TessarySet::ParseObjects(const void* data, uint32_t bytes, int position, const MapSetSignature* signature,
                              ParseProgress* progress)
{
    // Null or empty data fails without a message.
    if (!data || bytes == 0)
        return false;
    MemoryInput input(static_cast<const uint8_t*>(data), bytes);
    ParseOutcome outcome;
    if (!ParseRecords(input, position, signature, progress, nullptr, outcome))
        return false;
    // Memory placement and the modified flag are updated only for an open set that actually grew.
    if (outcome.Added > 0 && m_Open)
    {
        UpdateMemoryUse();
        SetModified();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The payload

bool TessarySet::IsPayloadHead(const MapSetSignature* signature)
{
    // A missing signature counts as a head. A first word equal to the record magic is a bare run.
    // Format 1 is not a head here, because Load parses it itself.
    if (!signature)
        return true;
    uint32_t magic;
    std::memcpy(&magic, signature, sizeof magic);
    return magic == MapObjectMagic || SameSignature(*signature, CompressedSignature);
}

uint32_t TessarySet::GetDibSize(const DibImage* picture)
{
    // A size of 4 means only the zero count is written: used for no picture, a picture that is not
    // 4-bit, or a size past 32 bits.
    if (!picture || picture->IsNull() || picture->GetBitsPerPixel() != 4)
        return 4;
    // For example, a 5x3 picture with a pitch of 4 gives 4+40+64+12 = 120 bytes.
    const uint64_t size = 4 + DibHeaderBytes + 4 * PreviewColours + uint64_t(picture->GetPitch()) * picture->GetHeight();
    return size > UINT32_MAX ? 4 : uint32_t(size);
}

uint32_t TessarySet::WriteDib(const DibImage* picture, uint8_t* destination)
{
    const uint32_t size = GetDibSize(picture);
    MemoryOutput output(destination, size);
    return WriteDibTo(output, picture, size) ? size : 0;
}

uint64_t TessarySet::GetPayloadSize(int format, uint32_t counts[4], uint64_t* unfilled) const
{
    uint64_t bytes = PayloadHeadBytes;
    for (int i = 0; i < GetObjectCount(); ++i)
    {
        const MapSetNode& node = *m_Nodes[std::size_t(i)];
        const uint16_t type = HeadOf(node.Record).Type;
        bytes += uint64_t(HeadOf(node.Record).Length) * 2;
        // Types above 3 are counted in slot 0, which WritePayload does not write.
        ++counts[type <= 3 ? type : 0];
        if (format == 1 && IsPicture(type))
            bytes += GetDibSize(node.Preview.get());
    }
    if (unfilled)
        *unfilled = bytes;
    // Rounds up to whole 8-byte blocks. For example, 101 bytes give 104, and unfilled holds 101.
    return (bytes + 7) / 8 * 8;
}

bool TessarySet::WritePayload(PayloadOutput& output, int format) const
{
    uint32_t counts[4] = {};
    uint64_t unfilled = 0;
    const uint64_t bytes = GetPayloadSize(format, counts, &unfilled);
    // Refuses a payload past 32 bits, or a type count that does not fit the 16-bit head words.
    if (bytes > UINT32_MAX || counts[1] > 0xFFFF || counts[2] > 0xFFFF || counts[3] > 0xFFFF)
        return false;
    const bool withPreviews = format == 1;
    const MapSetSignature& signature = withPreviews ? UncompressedSignature : CompressedSignature;
    const uint16_t head[3] = {uint16_t(counts[1]), uint16_t(counts[2]), uint16_t(counts[3])};
    if (!output.Append(&signature, sizeof signature) || !output.Append(head, sizeof head))
        return false;
    for (int i = 0; i < GetObjectCount(); ++i)
    {
        const MapSetNode& node = *m_Nodes[std::size_t(i)];
        if (!output.Append(node.Record, HeadOf(node.Record).Length * 2))
            return false;
        if (withPreviews && IsPicture(HeadOf(node.Record).Type) &&
            !WriteDibTo(output, node.Preview.get(), GetDibSize(node.Preview.get())))
            return false;
    }
    // Zero fill of fewer than 8 bytes brings the written length up to the rounded size.
    const uint8_t fill[8] = {};
    return output.Append(fill, uint32_t(bytes - unfilled));
}

uint32_t TessarySet::SerializePayload(void** out, int format)
{
    *out = nullptr;
    // A closed set yields 0 bytes and null.
    if (!m_Open)
        return 0;
    uint32_t counts[4] = {};
    const uint64_t bytes = GetPayloadSize(format, counts);
    if (bytes > UINT32_MAX)
        return 0;
    auto* payload = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, std::size_t(bytes)));
    if (!payload)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }
    MemoryOutput output(payload, uint32_t(bytes));
    // A failed write frees the block, so the caller gets null.
    if (!WritePayload(output, format))
    {
        GlobalFree(payload);
        return 0;
    }
    *out = payload;
    return uint32_t(bytes);
}

// ---------------------------------------------------------------------------
// Save and Load

bool TessarySet::Save(const std::wstring& path, int format, HWND owner)
{
    if (!m_Open || path.empty())
        return false;
    // Without the key, no file is opened, so nothing is created.
    if (!HasMapDataKey())
    {
        ReportError(owner, MissingKeyError);
        return false;
    }
    // The payload is enciphered and written as it is produced, to a file
    // beside the target that replaces it only when whole.
    TSMFile file;
    // The chain stops at the first failed step.
    bool saved = file.Open(path, GENERIC_WRITE) && file.BeginWrite() && WritePayload(file, format) && file.EndWrite();
    // Close is evaluated first, so it runs even after a failed step.
    saved = file.Close() && saved;
    if (!saved)
    {
        ReportError(owner, QuendelError::SaveError, path);
        return false;
    }
    // Only a whole save clears the change state and takes the new name and folder.
    m_Modified = false;
    m_ChangeCount = 0;
    SplitSavedPath(path, m_Folder, m_Name);
    NotifyObservers();
    return true;
}

bool TessarySet::Load(const std::wstring& path, int position, HWND owner)
{
    const bool wasClosed = !m_Open;
    TSMFile file;
    if (!file.Open(path, GENERIC_READ))
    {
        ReportError(owner, QuendelError::FileOpenError, path);
        return false;
    }
    // A failed BeginRead returns without a message from this method.
    if (!file.BeginRead(owner))
        return false;
    MapSetSignature signature;
    // The signature is only peeked. A bare run's signature is the start of its first record, and
    // format 2 reads it again as part of its head.
    if (!file.Peek(&signature, sizeof signature))
    {
        ReportError(owner, QuendelError::CorruptFile, path);
        return false;
    }

    const int countBefore = GetObjectCount();
    const int changesBefore = m_ChangeCount;
    // Every signature other than format 1 goes to LoadCompressed, which refuses unknown ones with
    // the unsupported-version message.
    const bool compressed = !SameSignature(signature, UncompressedSignature);
    if (compressed)
    {
        bool loaded;
        if (ReadU32(reinterpret_cast<const uint8_t*>(&signature)) == MapObjectMagic)
        {
            // A bare run of records is counted before it is read: it is read whole.
            GlobalBlock payload;
            // The whole rest of the file is read into memory, so CountBareRecords can set the
            // progress range before parsing.
            const uint32_t bytes = file.GetRemaining();
            payload.Bytes = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, bytes));
            if (!payload.Bytes)
            {
                ReportError(owner, QuendelError::MemoryAllocationFailed);
                return false;
            }
            if (!file.Take(payload.Bytes, bytes))
            {
                ReportError(owner, QuendelError::CorruptFile, path);
                return false;
            }
            loaded = LoadCompressed(signature, payload.Bytes, bytes, owner, path, position);
        }
        else
        {
            loaded = LoadCompressed(signature, file, 0, owner, path, position);
        }
        if (!loaded)
            return false;
    }
    else
    {
        uint16_t head[PayloadHeadBytes / 2];
        uint32_t magic = 0;
        // After the head, 8 or more remaining bytes must start with a record. Fewer can only be
        // fill.
        if (!file.Take(head, sizeof head) || (file.GetRemaining() >= 8 && (!file.Peek(&magic, 4) || magic != MapObjectMagic)))
        {
            ReportError(owner, QuendelError::CorruptFile, path);
            return false;
        }
        const uint16_t* counts = head + 4;
        // Saved because SetPath renames a closed set before parsing; a failure puts the old name
        // and folder back.
        const std::wstring name = m_Name, folder = m_Folder;
        if (!m_Open)
            SetPath(path);
        ParseOutcome outcome;
        outcome.CorruptMessage = QuendelError::CorruptFile;
        outcome.Path = path;
        outcome.ExpectedCounts = counts;
        outcome.WholePayload = true;
        bool result;
        if (file.GetRemaining() < 8)
        {
            // A payload holding only fill must claim no objects.
            result = counts[0] == 0 && counts[1] == 0 && counts[2] == 0;
            if (!result)
                ReportError(owner, QuendelError::CorruptFile, path);
        }
        else
        {
            result = ParseRecords(file, position, &signature, nullptr, owner, outcome);
        }
        if (!result)
        {
            m_Name = name;
            m_Folder = folder;
            return false;
        }
    }
    file.Close();

    m_Open = true;
    // A newly opened set commits its undo state. Format 1 opens unchanged, while LoadCompressed
    // has already marked a compressed open as modified.
    if (wasClosed)
    {
        CommitUndo();
        if (!compressed)
        {
            m_Modified = false;
            m_ChangeCount = 0;
        }
    }
    else if (!compressed && GetObjectCount() > countBefore)
    {
        m_Modified = true;
        m_ChangeCount = changesBefore + 1;
    }
    UpdateMemoryUse();
    NotifyObservers();
    return true;
}

bool TessarySet::LoadCompressed(const MapSetSignature& signature, const uint8_t* payload, uint32_t bytes,
                                HWND owner, const std::wstring& path, int position)
{
    MemoryInput input(payload, bytes);
    // The bare count is used only when the signature is a bare run; otherwise LoadCompressed
    // ignores it and uses the head's counts.
    return LoadCompressed(signature, input, CountBareRecords(payload, bytes), owner, path, position);
}

bool TessarySet::LoadCompressed(const MapSetSignature& signature, PayloadInput& input, uint32_t bareRecords,
                                HWND owner, const std::wstring& path, int position)
{
    // Refused before any dialog is shown or any name is changed.
    if (!IsPayloadHead(&signature))
    {
        ReportError(owner, QuendelError::UnsupportedVersion, path);
        return false;
    }
    const bool bare = ReadU32(reinterpret_cast<const uint8_t*>(&signature)) == MapObjectMagic;
    uint16_t head[PayloadHeadBytes / 2] = {};
    const uint16_t* counts = head + 4;
    uint32_t recordCount = 0;
    if (bare)
    {
        recordCount = bareRecords;
    }
    else
    {
        // The head is taken from the input, signature included. A bare run has no head, so its
        // input still starts at the first record.
        if (!input.Take(head, sizeof head))
        {
            ReportError(owner, QuendelError::CorruptFile, path);
            return false;
        }
        // The three head counts are summed in 32 bits, so three counts of 65535 cannot overflow.
        recordCount = uint32_t(counts[0]) + counts[1] + counts[2];
    }

    ConvertFileDlg dialog;
    // Without a dialog the parse runs without progress and cannot be cancelled.
    const bool shown = dialog.Create(owner) != nullptr;
    if (shown)
    {
        dialog.SetRange(0, int(recordCount));
        if (owner)
            EnableWindow(owner, FALSE);
        dialog.ShowWindow(SW_SHOW);
        // Lets the dialog paint before the parse occupies the thread.
        DispatchPendingMessages();
    }
    HCURSOR previousCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));

    const std::wstring name = m_Name, folder = m_Folder;
    const bool wasOpen = m_Open;
    if (!m_Open)
        SetPath(path);
    ParseOutcome outcome;
    outcome.CorruptMessage = QuendelError::CorruptFile;
    outcome.Path = path;
    outcome.ExpectedCounts = bare ? nullptr : counts;
    outcome.WholePayload = true;
    bool result;
    // A head-only payload must claim no records. A bare run is always parsed, and ParseRecords
    // fails on one that has no record.
    if (!bare && input.GetRemaining() < 8)
    {
        result = recordCount == 0;
        if (!result)
            ReportError(owner, QuendelError::CorruptFile, path);
    }
    else
    {
        result = ParseRecords(input, position, &signature, shown ? &dialog : nullptr, owner, outcome);
    }

    // The owner is enabled again and the dialog removed whether the parse succeeded or not.
    if (owner)
        EnableWindow(owner, TRUE);
    if (shown)
    {
        dialog.ShowWindow(SW_HIDE);
        dialog.DestroyWindow();
    }
    SetCursor(previousCursor);

    if (!result)
    {
        m_Name = name;
        m_Folder = folder;
        return false;
    }
    // A set opened from this form reads as changed.
    m_Modified = true;
    // Raised by every record the data claimed, dropped ones included, plus one more when objects
    // were merged into an already open set. For example, three records added to an open set raise
    // it by 4.
    m_ChangeCount += int(recordCount) + (wasOpen && outcome.Added > 0 ? 1 : 0);
    return true;
}
