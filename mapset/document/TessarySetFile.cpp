// The map set's payloads: reading runs of records (from a tsm file or a
// receiver), the tsm payload with its preview blocks, Save and Load.
#include "mapset/document/TessarySet.h"

#include <cstring>
#include <new>

#include "core/Keys.h"
#include "core/QuendelError.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/document/ConvertFileDlg.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/document/TSMFile.h"
#include "mapset/records/UIDImage.h"

namespace {

constexpr uint32_t PayloadHeadBytes = 14;  // signature and the three counts
constexpr uint32_t DibHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr uint32_t PreviewColours = 16;

bool SameSignature(const MapSetSignature& a, const MapSetSignature& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool IsPicture(uint16_t type)
{
    return type == MapObjectRaster || type == MapObjectImage;
}

// A global memory block freed when it goes out of scope.
struct GlobalBlock
{
    uint8_t* Bytes = nullptr;
    ~GlobalBlock()
    {
        if (Bytes)
            GlobalFree(Bytes);
    }
};

enum class DibResult
{
    Ok,
    Bad,
    NoMemory
};

// A preview block's picture (n bytes after the count): a 4-bit
// device-independent bitmap of the record's own columns and rows, whose
// header, colour table and bits make up the n bytes.
DibResult ReadDib(const uint8_t* block, uint32_t n, uint32_t columns, uint32_t rows,
                  std::unique_ptr<DibImage>& picture)
{
    if (n < DibHeaderBytes)
        return DibResult::Bad;
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    const uint64_t height = header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight)) : uint64_t(header.biHeight);
    const uint32_t colours = header.biClrUsed != 0 ? header.biClrUsed : PreviewColours;
    if (header.biSize != DibHeaderBytes || header.biPlanes != 1 || header.biBitCount != 4 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || uint64_t(header.biWidth) != columns ||
        height != rows || colours > PreviewColours)
        return DibResult::Bad;
    const uint64_t pitch = (uint64_t(columns) * 4 + 31) / 32 * 4;
    const uint64_t bitsBytes = pitch * height;
    if (header.biSizeImage < bitsBytes || uint64_t(DibHeaderBytes) + 4 * colours + header.biSizeImage != n)
        return DibResult::Bad;

    std::vector<RGBQUAD> table(colours);
    std::memcpy(table.data(), block + DibHeaderBytes, colours * sizeof(RGBQUAD));
    auto result = std::make_unique<DibImage>();
    if (!result->Create(int(columns), int(rows), 4, table))
        return DibResult::NoMemory;
    const uint8_t* bits = block + (n - header.biSizeImage);
    for (uint32_t stored = 0; stored < rows; ++stored)
    {
        const uint32_t y = header.biHeight > 0 ? rows - 1 - stored : stored;
        std::memcpy(result->GetRow(int(y)), bits + stored * pitch, std::size_t(pitch));
    }
    picture = std::move(result);
    return DibResult::Ok;
}

// Records that follow each other from the start of a bare payload.
uint32_t CountBareRecords(const uint8_t* data, uint32_t bytes)
{
    uint32_t count = 0;
    uint32_t position = 0;
    while (bytes - position >= sizeof(MapObjectHeader) && ReadU32(data + position) == MapObjectMagic)
    {
        const uint32_t length = ReadU32(data + position + offsetof(MapObjectHeader, Length));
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
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed != 0)
    {
        std::wstring buffer(needed, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), needed, &buffer[0], nullptr);
        if (length != 0 && length < needed)
            full.assign(buffer.c_str(), length);
    }
    const std::size_t slash = full.rfind(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
    name = slash == std::wstring::npos ? full : full.substr(slash + 1);
}

}  // namespace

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

    int Added = 0;
    bool Cancelled = false;
};

// ---------------------------------------------------------------------------
// Reading records

bool TessarySet::RebuildPreview(MapSetNode& node) const
{
    const uint16_t* record = node.Record;
    uint32_t columns, rows;
    const uint16_t* pixels;
    if (const auto* raster = HeadOf(record).Type == MapObjectRaster ? reinterpret_cast<const RasterRecord*>(record)
                                                                    : nullptr)
    {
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
        return true;
    }
    // Parsed records are joined, so the pixel words follow the head.
    node.Preview = UIDImageBase::MakePreviewImage(columns, rows, pixels, std::size_t(RowWords(columns)) * rows);
    return node.Preview != nullptr;
}

bool TessarySet::ParseRecords(const uint8_t* data, uint32_t bytes, int position, const MapSetSignature* signature,
                              ParseProgress* progress, HWND owner, ParseOutcome& outcome)
{
    const bool withPreviews = signature && SameSignature(*signature, UncompressedSignature);
    std::vector<std::unique_ptr<MapSetNode>> staged;
    uint32_t counts[4] = {};
    bool dropped = false;
    auto refuse = [&](int number) {
        if (number == QuendelError::CorruptFile)
            ReportError(owner, number, outcome.Path);
        else
            ReportError(owner, number);
        return false;
    };
    auto corrupt = [&]() { return refuse(outcome.CorruptMessage); };

    uint32_t place = 0;
    try
    {
        for (bool first = true;; first = false)
        {
            const uint32_t rest = bytes - place;
            if (rest < 4 || ReadU32(data + place) != MapObjectMagic)
            {
                if (first)
                    return corrupt();
                break;
            }
            if (rest < sizeof(MapObjectHeader))
                return corrupt();
            MapObjectHeader head;
            std::memcpy(&head, data + place, sizeof head);
            if (FixedRecordWords(head.Type) == 0)
                return refuse(QuendelError::InvalidMap);
            if (head.Length < FixedRecordWords(head.Type) || head.Length > rest / 2)
                return corrupt();
            const uint32_t recordBytes = head.Length * 2;
            const uint8_t* previewBlock = nullptr;
            uint32_t previewBytes = 0;
            uint32_t next = place + recordBytes;
            if (withPreviews && IsPicture(head.Type))
            {
                if (bytes - next < 4)
                    return corrupt();
                previewBytes = ReadU32(data + next);
                if (previewBytes > bytes - next - 4)
                    return corrupt();
                previewBlock = data + next + 4;
                next += 4 + previewBytes;
            }

            ++counts[head.Type];
            if (!IsKindCodeSupported(head.Type, head.KindCode))
            {
                dropped = true;
            }
            else
            {
                std::unique_ptr<MapSetNode> node(new (std::nothrow) MapSetNode);
                const std::size_t blockBytes = recordBytes + RecordSpareBytes(head.Type);
                if (node)
                    node->Record = AllocateRecordBlock(blockBytes);
                if (!node || !node->Record)
                    return refuse(QuendelError::MemoryAllocationFailed);
                node->BlockBytes = blockBytes;
                std::memcpy(node->Record, data + place, recordBytes);
                // Records are held joined until the placement cuts them.
                uint16_t* record = node->Record;
                if (head.Type == MapObjectVector)
                    HeadOf(record).SplitOffset = 0;
                else if (JoinedLength(record) != head.Length &&
                         !(head.Type == MapObjectRaster ? JoinRasterRecord(record, blockBytes)
                                                        : JoinImageRecord(record, blockBytes)))
                    return corrupt();
                if (!IsWellFormedRecord(record, HeadOf(record).Length))
                    return corrupt();
                HeadOf(record).SplitOffset = 0;

                if (previewBlock && previewBytes > 0)
                {
                    const auto* picture = reinterpret_cast<const ImageRecord*>(record);
                    const auto* raster = reinterpret_cast<const RasterRecord*>(record);
                    const uint32_t columns = head.Type == MapObjectRaster ? raster->Columns : picture->Columns;
                    const uint32_t rows = head.Type == MapObjectRaster ? raster->Rows : picture->Rows;
                    const DibResult read = ReadDib(previewBlock, previewBytes, columns, rows, node->Preview);
                    if (read == DibResult::Bad)
                        return corrupt();
                    if (read == DibResult::NoMemory)
                        return refuse(QuendelError::MemoryAllocationFailed);
                }
                else if (!RebuildPreview(*node))
                {
                    return refuse(QuendelError::MemoryAllocationFailed);
                }
                staged.push_back(std::move(node));
            }
            place = next;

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

        if (outcome.WholePayload && bytes - place >= 8)
            return corrupt();
        if (outcome.ExpectedCounts)
            for (int type = 1; type <= 3; ++type)
                if (counts[type] != outcome.ExpectedCounts[type - 1])
                    return corrupt();

        if (!staged.empty())
        {
            m_Nodes.reserve(m_Nodes.size() + staged.size());
            CommitUndo();
            for (auto& node : staged)
            {
                InsertNode(std::move(node), position);
                if (position >= 0)
                    ++position;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return refuse(QuendelError::MemoryAllocationFailed);
    }
    outcome.Added = int(staged.size());
    if (dropped)
        ReportError(owner, QuendelError::UnsupportedObjectVersion);
    return true;
}

bool TessarySet::ParseObjects(const void* data, uint32_t bytes, int position, const MapSetSignature* signature,
                              ParseProgress* progress)
{
    if (!data || bytes == 0)
        return false;
    ParseOutcome outcome;
    if (!ParseRecords(static_cast<const uint8_t*>(data), bytes, position, signature, progress, nullptr, outcome))
        return false;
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
    if (!signature)
        return true;
    uint32_t magic;
    std::memcpy(&magic, signature, sizeof magic);
    return magic == MapObjectMagic || SameSignature(*signature, CompressedSignature);
}

uint32_t TessarySet::GetDibSize(const DibImage* picture)
{
    if (!picture || picture->IsNull() || picture->GetBitsPerPixel() != 4)
        return 4;
    const uint64_t size = 4 + DibHeaderBytes + 4 * PreviewColours + uint64_t(picture->GetPitch()) * picture->GetHeight();
    return size > UINT32_MAX ? 4 : uint32_t(size);
}

uint32_t TessarySet::WriteDib(const DibImage* picture, uint8_t* destination)
{
    const uint32_t size = GetDibSize(picture);
    const uint32_t n = size - 4;
    std::memcpy(destination, &n, 4);
    if (n == 0)
        return 4;
    const uint32_t pitch = uint32_t(picture->GetPitch());
    const uint32_t rows = uint32_t(picture->GetHeight());
    BITMAPINFOHEADER header = {};
    header.biSize = DibHeaderBytes;
    header.biWidth = picture->GetWidth();
    header.biHeight = picture->GetHeight();  // rows bottom-up
    header.biPlanes = 1;
    header.biBitCount = 4;
    header.biCompression = BI_RGB;
    header.biSizeImage = pitch * rows;
    uint8_t* place = destination + 4;
    std::memcpy(place, &header, sizeof header);
    place += sizeof header;
    std::vector<RGBQUAD> table = picture->GetColorTable();
    table.resize(PreviewColours, MakeRgbQuad(0, 0, 0));
    std::memcpy(place, table.data(), PreviewColours * sizeof(RGBQUAD));
    place += PreviewColours * sizeof(RGBQUAD);
    for (uint32_t stored = 0; stored < rows; ++stored)
        std::memcpy(place + std::size_t(stored) * pitch, picture->GetRow(int(rows - 1 - stored)), pitch);
    return size;
}

uint32_t TessarySet::SerializePayload(void** out, int format)
{
    *out = nullptr;
    if (!m_Open)
        return 0;
    const bool withPreviews = format == 1;
    uint64_t bytes = PayloadHeadBytes;
    uint32_t counts[4] = {};
    for (int i = 0; i < GetObjectCount(); ++i)
    {
        const MapSetNode& node = *m_Nodes[std::size_t(i)];
        const uint16_t type = HeadOf(node.Record).Type;
        bytes += uint64_t(HeadOf(node.Record).Length) * 2;
        ++counts[type <= 3 ? type : 0];
        if (withPreviews && IsPicture(type))
            bytes += GetDibSize(node.Preview.get());
    }
    bytes = (bytes + 7) / 8 * 8;
    if (bytes > UINT32_MAX || counts[1] > 0xFFFF || counts[2] > 0xFFFF || counts[3] > 0xFFFF)
        return 0;
    auto* payload = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, std::size_t(bytes)));
    if (!payload)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }
    const MapSetSignature& signature = withPreviews ? UncompressedSignature : CompressedSignature;
    std::memcpy(payload, &signature, sizeof signature);
    for (int type = 1; type <= 3; ++type)
    {
        const uint16_t count = uint16_t(counts[type]);
        std::memcpy(payload + 8 + 2 * (type - 1), &count, 2);
    }
    uint8_t* place = payload + PayloadHeadBytes;
    for (int i = 0; i < GetObjectCount(); ++i)
    {
        const MapSetNode& node = *m_Nodes[std::size_t(i)];
        const std::size_t recordBytes = std::size_t(HeadOf(node.Record).Length) * 2;
        std::memcpy(place, node.Record, recordBytes);
        place += recordBytes;
        if (withPreviews && IsPicture(HeadOf(node.Record).Type))
            place += WriteDib(node.Preview.get(), place);
    }
    *out = payload;
    return uint32_t(bytes);
}

// ---------------------------------------------------------------------------
// Save and Load

bool TessarySet::Save(const std::wstring& path, int format)
{
    if (!m_Open || path.empty())
        return false;
    unsigned char key[KeyLength];
    const bool keyed = GetMapDataKey(key);
    SecureZeroMemory(key, sizeof key);
    if (!keyed)
    {
        ReportError(nullptr, MissingKeyError);
        return false;
    }
    GlobalBlock payload;
    void* block = nullptr;
    const uint32_t bytes = SerializePayload(&block, format);
    payload.Bytes = static_cast<uint8_t*>(block);
    // The file is written beside the target and replaces it only when whole.
    TSMFile file;
    bool saved = bytes != 0 && file.Open(path, GENERIC_WRITE) && file.Write(payload.Bytes, bytes);
    saved = file.Close() && saved;
    if (!saved)
    {
        ReportError(nullptr, QuendelError::SaveError, path);
        return false;
    }
    m_Modified = false;
    m_ChangeCount = 0;
    SplitSavedPath(path, m_Folder, m_Name);
    NotifyObservers();
    return true;
}

bool TessarySet::Load(const std::wstring& path, int position, HWND owner)
{
    const bool wasClosed = !m_Open;
    GlobalBlock payload;
    uint32_t bytes = 0;
    {
        TSMFile file;
        if (!file.Open(path, GENERIC_READ))
        {
            ReportError(owner, QuendelError::FileOpenError, path);
            return false;
        }
        bytes = file.Read(&payload.Bytes, owner);
        file.Close();
    }
    if (!payload.Bytes)
        return false;
    if (bytes < sizeof(MapSetSignature))
    {
        ReportError(owner, QuendelError::CorruptFile, path);
        return false;
    }
    MapSetSignature signature;
    std::memcpy(&signature, payload.Bytes, sizeof signature);

    const int countBefore = GetObjectCount();
    const int changesBefore = m_ChangeCount;
    const bool compressed = !SameSignature(signature, UncompressedSignature);
    if (compressed)
    {
        if (!LoadCompressed(signature, payload.Bytes, bytes, owner, path, position))
            return false;
    }
    else
    {
        if (bytes < PayloadHeadBytes ||
            (bytes - PayloadHeadBytes >= 8 && ReadU32(payload.Bytes + PayloadHeadBytes) != MapObjectMagic))
        {
            ReportError(owner, QuendelError::CorruptFile, path);
            return false;
        }
        uint16_t counts[3];
        std::memcpy(counts, payload.Bytes + 8, sizeof counts);
        const std::wstring name = m_Name, folder = m_Folder;
        if (!m_Open)
            SetPath(path);
        ParseOutcome outcome;
        outcome.CorruptMessage = QuendelError::CorruptFile;
        outcome.Path = path;
        outcome.ExpectedCounts = counts;
        outcome.WholePayload = true;
        bool result;
        if (bytes - PayloadHeadBytes < 8)
        {
            result = counts[0] == 0 && counts[1] == 0 && counts[2] == 0;
            if (!result)
                ReportError(owner, QuendelError::CorruptFile, path);
        }
        else
        {
            result = ParseRecords(payload.Bytes + PayloadHeadBytes, bytes - PayloadHeadBytes, position, &signature,
                                  nullptr, owner, outcome);
        }
        if (!result)
        {
            m_Name = name;
            m_Folder = folder;
            return false;
        }
    }

    m_Open = true;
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
    if (!IsPayloadHead(&signature))
    {
        ReportError(owner, QuendelError::UnsupportedVersion, path);
        return false;
    }
    const bool bare = ReadU32(reinterpret_cast<const uint8_t*>(&signature)) == MapObjectMagic;
    uint16_t counts[3] = {};
    uint32_t start = 0;
    uint32_t recordCount;
    if (bare)
    {
        recordCount = CountBareRecords(payload, bytes);
    }
    else
    {
        if (bytes < PayloadHeadBytes)
        {
            ReportError(owner, QuendelError::CorruptFile, path);
            return false;
        }
        std::memcpy(counts, payload + 8, sizeof counts);
        start = PayloadHeadBytes;
        recordCount = uint32_t(counts[0]) + counts[1] + counts[2];
    }

    ConvertFileDlg dialog;
    const bool shown = dialog.Create(owner) != nullptr;
    if (shown)
    {
        dialog.SetRange(0, int(recordCount));
        if (owner)
            EnableWindow(owner, FALSE);
        dialog.ShowWindow(SW_SHOW);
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
    if (!bare && bytes - start < 8)
    {
        result = recordCount == 0;
        if (!result)
            ReportError(owner, QuendelError::CorruptFile, path);
    }
    else
    {
        result = ParseRecords(payload + start, bytes - start, position, &signature, shown ? &dialog : nullptr, owner,
                              outcome);
    }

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
    m_ChangeCount += int(recordCount) + (wasOpen && outcome.Added > 0 ? 1 : 0);
    return true;
}
