/*
 * Keeps a map set as an ordered list of nodes, each owning one record in a global memory block
 * plus an optional preview picture, and gives callers access to them by index. The first
 * GetObjectCount() nodes are the live objects. Nodes deleted by the last step wait at the end of
 * the same list until CommitUndo drops them or Undo puts them back, so only one insert, delete or
 * move step can be undone. Adding through InsertRecordWithPreview, deleting, moving and undoing
 * rerun UpdateMemoryUse, which places the live records across memory banks and splits or joins the
 * record at the bank cut. Observers are then told whether an undo is pending, and SerializeBank
 * builds bank images from a fresh placement.
 */
#include "mapset/document/TessarySet.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/QuendelError.h"
#include "core/TextFunctions.h"
#include "mapset/document/RecordCheck.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/records/UIDImage.h"
#include "mapset/records/UIDVector.h"

namespace {

// Longest name RenameObject stores.
constexpr std::size_t RenameLimit = 17;

// The 18-byte name field of a record (type 0 for none).
char (*NameField(uint16_t* record))[TextFieldBytes]
{
    // Only vector, raster and image records carry a name field; any other type yields null, so
    // RenameObject fails and GetObjectName returns an empty name.
    switch (HeadOf(record).Type)
    {
    case MapObjectVector:
        return &reinterpret_cast<VectorRecordHead*>(record)->Name;
    case MapObjectRaster:
        return &reinterpret_cast<RasterRecord*>(record)->Name;
    case MapObjectImage:
        return &reinterpret_cast<ImageRecord*>(record)->Name;
    default:
        return nullptr;
    }
}

// Each As* cast checks the header type first, so a null record or one of another type gives null,
// and the getters below fall back to 0.
const RasterRecord* AsRaster(const uint16_t* record)
{
    return record && HeadOf(record).Type == MapObjectRaster ? reinterpret_cast<const RasterRecord*>(record) : nullptr;
}

const ImageRecord* AsImage(const uint16_t* record)
{
    return record && HeadOf(record).Type == MapObjectImage ? reinterpret_cast<const ImageRecord*>(record) : nullptr;
}

const VectorRecordHead* AsVector(const uint16_t* record)
{
    return record && HeadOf(record).Type == MapObjectVector ? reinterpret_cast<const VectorRecordHead*>(record)
                                                            : nullptr;
}

// Clamps a word count to the int range the formatter takes; for example 3,000,000,000 words become
// 2,147,483,647.
int FormatWordsArgument(uint64_t words)
{
    return words > uint64_t(INT_MAX) ? INT_MAX : int(words);
}

}  // namespace

// A node owns its record block, so destroying a node, as ClearNodes, CommitUndo and Undo of an
// insert do, frees the record as well.
MapSetNode::~MapSetNode()
{
    FreeRecordBlock(Record);
}

TessarySet::TessarySet()
{
    // Every type slot starts at KindCode until SetKindCode changes it.
    for (auto& code : m_KindCodes)
        code.store(KindCode);
}

TessarySet::~TessarySet()
{
    Close();
}

// ---------------------------------------------------------------------------
// Document state

bool TessarySet::New(const std::wstring& path)
{
    // A second New while a set is open is refused; Close must come first.
    if (m_Open)
        return false;
    SetName(path);
    m_Open = true;
    m_ChangeCount = 0;
    // Memory use is recomputed before observers are told, so they see the new set's figures.
    UpdateMemoryUse();
    NotifyObservers();
    return true;
}

void TessarySet::ClearNodes()
{
    // Destroying the nodes frees every record block, including deleted nodes that were waiting for
    // undo.
    m_Nodes.clear();
    m_UndoKind = UndoNone;
    m_DeletedCount = 0;
    m_MovedToIndex = -1;
}

void TessarySet::Close()
{
    if (!m_Open)
        return;
    ClearNodes();
    m_Open = false;
    m_Modified = false;
    m_ChangeCount = 0;
    // Observers are told while the name, the folder and m_UsedWords still hold the closed set's
    // values.
    NotifyObservers();
    m_UsedWords = 0;
    m_Name.clear();
    m_Folder.clear();
}

void TessarySet::SetModified()
{
    m_Modified = true;
    ++m_ChangeCount;
    NotifyObservers();
}

bool TessarySet::SetName(const std::wstring& path)
{
    // For example C:\maps\north.tsm gives the name north.tsm and the folder C:\maps; a path
    // without a backslash sets only the name and leaves the folder as it was.
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
    {
        m_Name = path;
        return true;
    }
    m_Name = path.substr(slash + 1);
    m_Folder = path.substr(0, slash);
    return true;
}

bool TessarySet::SetPath(const std::wstring& path)
{
    // A path with a backslash but no dot anywhere is taken as a folder alone, e.g. C:\maps\new;
    // any dot, even one in a folder name, makes it a full path split by SetName.
    if (path.find(L'\\') != std::wstring::npos && path.find(L'.') == std::wstring::npos)
    {
        m_Folder = path;
        return true;
    }
    return SetName(path);
}

// ---------------------------------------------------------------------------
// Objects

MapSetNode* TessarySet::LiveNode(int index) const
{
    // Indices count live nodes only, so deleted nodes parked at the end of the list are never
    // reached through an index.
    if (index < 0 || index >= GetObjectCount())
        return nullptr;
    return m_Nodes[std::size_t(index)].get();
}

std::vector<const uint16_t*> TessarySet::LiveRecords() const
{
    // Records come in list order; UpdateMemoryUse relies on this when it matches placement.Cut and
    // placement.Closer against the same indices.
    std::vector<const uint16_t*> records;
    records.reserve(std::size_t(GetObjectCount()));
    for (int i = 0; i < GetObjectCount(); ++i)
        records.push_back(m_Nodes[std::size_t(i)]->Record);
    return records;
}

bool TessarySet::InsertNode(std::unique_ptr<MapSetNode> node, int position)
{
    // Every new node starts visible and marked as inserted, which is how Undo finds and removes
    // it.
    node->State = NodeInserted;
    node->Display = 1;
    const int live = GetObjectCount();
    // Deleted nodes wait at the end of the list; new ones go before them.
    if (position < 0 || position > live)
        position = live;
    // If the insert fails, the node is destroyed on return, freeing its record, so the caller has
    // given up the record either way.
    try
    {
        m_Nodes.insert(m_Nodes.begin() + position, std::move(node));
    }
    catch (const std::bad_alloc&)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return false;
    }
    // Consecutive inserts keep UndoInsert, so one Undo removes every node inserted since the last
    // commit.
    m_UndoKind = UndoInsert;
    return true;
}

// Takes ownership of the record: it is either kept in a new node or freed on every failure path.
bool TessarySet::InsertObject(uint16_t* record, int position)
{
    if (!record)
        return false;
    const std::size_t blockBytes = GlobalSize(record);
    const MapObjectHeader& head = HeadOf(record);
    const uint16_t type = blockBytes >= sizeof(MapObjectHeader) ? head.Type : 0;
    // Length counts 16-bit words and is widened to 64 bits before doubling, so a huge Length
    // cannot wrap; e.g. Length 100 needs 200 bytes plus the type's spare bytes within the block.
    if (FixedRecordWords(type) == 0 || uint64_t(head.Length) * 2 + RecordSpareBytes(type) > blockBytes ||
        !IsWellFormedRecord(record, head.Length))
    {
        ReportError(nullptr, QuendelError::InvalidMap);
        FreeRecordBlock(record);
        return false;
    }
    std::unique_ptr<MapSetNode> node(new (std::nothrow) MapSetNode);
    if (!node)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        FreeRecordBlock(record);
        return false;
    }
    node->Record = record;
    node->BlockBytes = blockBytes;
    // Only a run of inserts shares one undo step; any other pending step is committed first.
    if (m_UndoKind != UndoInsert)
        CommitUndo();
    return InsertNode(std::move(node), position);
}

bool TessarySet::InsertRecordWithPreview(uint16_t* record, int position, const DibImage* preview)
{
    // Committing first makes every insert through this path its own undo step, unlike repeated
    // InsertObject calls.
    CommitUndo();
    if (!InsertObject(record, position))
        return false;
    // MakePreview: the node just inserted gets its own copy of the picture.
    const int live = GetObjectCount();
    // InsertNode appends when the position is out of range, so the node is then the last live one;
    // e.g. with 5 objects and position -1 it lands at 5, live becomes 6, and at is 5.
    const int at = (position < 0 || position >= live) ? live - 1 : position;
    if (preview)
        m_Nodes[std::size_t(at)]->Preview = preview->Copy();
    UpdateMemoryUse();
    SetModified();
    return true;
}

bool TessarySet::AddRaster(const UIDRaster* raster, int position)
{
    if (!raster)
        return false;
    // Records are built with the KindCode constant, not with the per-type codes set through
    // SetKindCode.
    uint16_t* record = raster->Serialize(KindCode);
    if (!record)
        return false;
    return InsertRecordWithPreview(record, position, raster->GetPreview());
}

bool TessarySet::AddImage(const UIDImage* image, int position)
{
    if (!image)
        return false;
    uint16_t* record = image->Serialize(KindCode);
    if (!record)
        return false;
    return InsertRecordWithPreview(record, position, image->GetPreview());
}

bool TessarySet::AddVector(UIDVector* vector, int position)
{
    if (!vector)
        return false;
    uint16_t* record = vector->Serialize(KindCode);
    if (!record)
        return false;
    return InsertRecordWithPreview(record, position, nullptr);
}

bool TessarySet::DeleteObjects(const int* indices, int count)
{
    if (!m_Open)
        return false;
    // Committing a pending delete frees the earlier deleted nodes before this call parks its own.
    CommitUndo();
    // Indices are taken from last to first, so for ascending input such as {1, 3}, removing 3
    // first leaves index 1 where it was; each SavedIndex is the position at removal time.
    for (int k = count - 1; k >= 0; --k)
    {
        const int index = indices[k];
        // Out-of-range indices are skipped, yet the step is still recorded as a delete and true is
        // returned.
        if (index < 0 || index >= GetObjectCount())
            continue;
        std::unique_ptr<MapSetNode> node = std::move(m_Nodes[std::size_t(index)]);
        m_Nodes.erase(m_Nodes.begin() + index);
        node->State = NodeDeleted;
        node->SavedIndex = index;
        // The list keeps its capacity, so putting the node back cannot fail.
        m_Nodes.push_back(std::move(node));
        ++m_DeletedCount;
    }
    m_UndoKind = UndoDelete;
    UpdateMemoryUse();
    SetModified();
    return true;
}

int TessarySet::MoveObject(int index, int direction)
{
    if (!m_Open || index < 0 || index >= GetObjectCount())
        return -1;
    // Only the sign of direction counts: a negative value moves one place toward index 0, anything
    // else one place toward the end.
    const int step = direction < 0 ? -1 : 1;
    const int target = index + step;
    if (target < 0 || target >= GetObjectCount())
        return -1;
    CommitUndo();
    // E.g. moving index 2 by -1 puts the node at 1 with SavedIndex 2; Undo reinserts it at 2,
    // which pushes the neighbour back to 1.
    std::swap(m_Nodes[std::size_t(index)], m_Nodes[std::size_t(target)]);
    MapSetNode& node = *m_Nodes[std::size_t(target)];
    node.State = NodeMoved;
    node.SavedIndex = index;
    m_MovedToIndex = target;
    m_UndoKind = UndoMove;
    // The change is marked here rather than through SetModified, so memory use is recomputed
    // before the single notification.
    m_Modified = true;
    ++m_ChangeCount;
    UpdateMemoryUse();
    NotifyObservers();
    return target;
}

bool TessarySet::RenameObject(const std::string& name, int index)
{
    MapSetNode* node = LiveNode(index);
    if (!node)
        return false;
    auto* field = NameField(node->Record);
    if (!field)
        return false;
    // RenameLimit bounds how much of the name PutTextField stores into the 18-byte field.
    PutTextField(*field, name, RenameLimit);
    // A rename is not an undo step and does not raise the change count.
    m_Modified = true;
    NotifyObservers();
    return true;
}

int TessarySet::CountObjects(int type) const
{
    if (!m_Open)
        return 0;
    int count = 0;
    // Only live nodes are counted; deleted nodes waiting for undo are not.
    for (int i = 0; i < GetObjectCount(); ++i)
        if (HeadOf(m_Nodes[std::size_t(i)]->Record).Type == type)
            ++count;
    return count;
}

int TessarySet::GetObject(int index, uint16_t** record) const
{
    MapSetNode* node = LiveNode(index);
    if (record)
        *record = node ? node->Record : nullptr;
    // Type 0 means there is no live node at that index; record, when given, is then set to null.
    return node ? HeadOf(node->Record).Type : 0;
}

int TessarySet::GetObjectType(int index) const
{
    return GetObject(index, nullptr);
}

std::string TessarySet::GetObjectName(int index) const
{
    MapSetNode* node = LiveNode(index);
    if (!node)
        return std::string();
    auto* field = NameField(node->Record);
    return field ? GetTextField(*field) : std::string();
}

uint32_t TessarySet::GetObjectKindCode(int index) const
{
    const uint16_t* record = RecordAt(index);
    return record ? HeadOf(record).KindCode : 0;
}

const uint16_t* TessarySet::RecordAt(int index) const
{
    MapSetNode* node = LiveNode(index);
    return node ? node->Record : nullptr;
}

uint32_t TessarySet::GetScale(int index) const
{
    const RasterRecord* raster = AsRaster(RecordAt(index));
    return raster ? raster->Scale : 0;
}

// Vectors have no grid size, so they give 0 here and in GetHeight.
uint32_t TessarySet::GetWidth(int index) const
{
    const uint16_t* record = RecordAt(index);
    if (const RasterRecord* raster = AsRaster(record))
        return raster->Columns;
    const ImageRecord* image = AsImage(record);
    return image ? image->Columns : 0;
}

uint32_t TessarySet::GetHeight(int index) const
{
    const uint16_t* record = RecordAt(index);
    if (const RasterRecord* raster = AsRaster(record))
        return raster->Rows;
    const ImageRecord* image = AsImage(record);
    return image ? image->Rows : 0;
}

namespace {

// Bounds: the vector's data box (north, south, east, west as 32-bit reals)
// or the raster's edges (48-bit reals); 0 for images and bad indices.
enum class Edge
{
    North,
    South,
    West,
    East
};

double EdgeOf(const uint16_t* record, Edge edge)
{
    if (const VectorRecordHead* vector = AsVector(record))
    {
        // The vector box stores north, south, east, west, while Edge lists West before East, so
        // West (2) reads box entry 3 and East (3) reads entry 2.
        static const int boxIndex[] = {0, 1, 3, 2};
        return GetReal32(vector->DataBox[boxIndex[int(edge)]]);
    }
    if (const RasterRecord* raster = AsRaster(record))
    {
        // Raster fields are listed in Edge order, so the enum value indexes them directly.
        const Real48Field* fields[] = {&raster->North, &raster->South, &raster->West, &raster->East};
        return GetReal48(*fields[int(edge)]);
    }
    return 0;
}

}  // namespace

double TessarySet::GetNorth(int index) const
{
    return EdgeOf(RecordAt(index), Edge::North);
}

double TessarySet::GetSouth(int index) const
{
    return EdgeOf(RecordAt(index), Edge::South);
}

double TessarySet::GetWest(int index) const
{
    return EdgeOf(RecordAt(index), Edge::West);
}

double TessarySet::GetEast(int index) const
{
    return EdgeOf(RecordAt(index), Edge::East);
}

double TessarySet::GetLatitudeScale(int index) const
{
    const RasterRecord* raster = AsRaster(RecordAt(index));
    return raster ? GetReal48(raster->LatitudeResolution) : 0;
}

double TessarySet::GetLongitudeScale(int index) const
{
    const RasterRecord* raster = AsRaster(RecordAt(index));
    return raster ? GetReal48(raster->LongitudeResolution) : 0;
}

double TessarySet::GetGroundResolution(int index) const
{
    const RasterRecord* raster = AsRaster(RecordAt(index));
    if (!raster)
        return 0;
    // The mean of both directions; e.g. 10 and 20 give 15.
    return (GetReal48(raster->NorthSouthGroundResolution) + GetReal48(raster->EastWestGroundResolution)) / 2;
}

DibImage* TessarySet::GetImage(int index) const
{
    MapSetNode* node = LiveNode(index);
    return node ? node->Preview.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Kind codes and display flags

void TessarySet::SetKindCode(int type, uint32_t code)
{
    // Types 1 to 3 map to slots 0 to 2; other types are ignored here and read back as 0.
    if (type >= 1 && type <= 3)
        m_KindCodes[type - 1].store(code);
}

uint32_t TessarySet::GetKindCode(int type) const
{
    return type >= 1 && type <= 3 ? m_KindCodes[type - 1].load() : 0;
}

bool TessarySet::IsKindCodeSupported(int type, uint32_t code)
{
    return type >= 1 && type <= 3 && IsKindCodeAccepted(code);
}

void TessarySet::SetDisplayEnabledAll(bool value, bool notify)
{
    // This loop covers every node in the list, including deleted ones waiting for undo, whereas
    // SetDisplayEnabled reaches live nodes only.
    for (auto& node : m_Nodes)
        node->Display = value ? 1 : 0;
    if (notify)
        NotifyObservers();
}

void TessarySet::SetDisplayEnabledForType(int type, bool value, bool notify)
{
    for (auto& node : m_Nodes)
        if (HeadOf(node->Record).Type == type)
            node->Display = value ? 1 : 0;
    if (notify)
        NotifyObservers();
}

bool TessarySet::SetDisplayEnabled(int index, bool value, bool notify)
{
    MapSetNode* node = LiveNode(index);
    if (!node)
        return false;
    node->Display = value ? 1 : 0;
    if (notify)
        NotifyObservers();
    return true;
}

bool TessarySet::IsDisplayEnabled(int index) const
{
    MapSetNode* node = LiveNode(index);
    return node && node->Display != 0;
}

// ---------------------------------------------------------------------------
// Undo

void TessarySet::CommitUndo()
{
    switch (m_UndoKind)
    {
    case UndoDelete:
    {
        // Destroying the removed nodes frees their records; the deleted count drops by exactly the
        // number removed.
        const auto first = std::remove_if(m_Nodes.begin(), m_Nodes.end(),
                                          [](const std::unique_ptr<MapSetNode>& node) {
                                              return node->State == NodeDeleted;
                                          });
        m_DeletedCount -= int(m_Nodes.end() - first);
        m_Nodes.erase(first, m_Nodes.end());
        break;
    }
    // Inserted or moved nodes only lose their marks; nothing is freed.
    case UndoInsert:
    case UndoMove:
        for (auto& node : m_Nodes)
            if (node->State == (m_UndoKind == UndoInsert ? NodeInserted : NodeMoved))
            {
                node->State = NodeNormal;
                node->SavedIndex = -1;
            }
        break;
    default:
        return;
    }
    m_UndoKind = UndoNone;
}

void TessarySet::Undo()
{
    if (m_UndoKind == UndoNone)
        return;
    // Undo counts as a change when the set was unmodified; when it undoes the only counted change,
    // the set becomes unmodified with count 0. With more changes, the count stays as it is.
    if (!m_Modified)
    {
        m_Modified = true;
        ++m_ChangeCount;
    }
    else if (m_ChangeCount == 1)
    {
        m_Modified = false;
        m_ChangeCount = 0;
    }

    switch (m_UndoKind)
    {
    case UndoInsert:
        // Every node marked inserted is removed, so a run of InsertObject calls is undone together
        // and their records are freed.
        m_Nodes.erase(std::remove_if(m_Nodes.begin(), m_Nodes.end(),
                                     [](const std::unique_ptr<MapSetNode>& node) {
                                         return node->State == NodeInserted;
                                     }),
                      m_Nodes.end());
        break;
    case UndoDelete:
        // Nodes return in the reverse order of their deletion, so each saved
        // index is right when it is used.
        while (m_DeletedCount > 0)
        {
            std::unique_ptr<MapSetNode> node = std::move(m_Nodes.back());
            m_Nodes.pop_back();
            --m_DeletedCount;
            // The saved index is clamped to the range 0 to the live count before the node is
            // reinserted.
            const int at = std::min(std::max(node->SavedIndex, 0), GetObjectCount());
            node->State = NodeNormal;
            node->SavedIndex = -1;
            m_Nodes.insert(m_Nodes.begin() + at, std::move(node));
        }
        break;
    case UndoMove:
        // When m_MovedToIndex is out of range, nothing moves back, but the step is still dropped.
        if (m_MovedToIndex >= 0 && m_MovedToIndex < GetObjectCount())
        {
            std::unique_ptr<MapSetNode> node = std::move(m_Nodes[std::size_t(m_MovedToIndex)]);
            m_Nodes.erase(m_Nodes.begin() + m_MovedToIndex);
            const int at = std::min(std::max(node->SavedIndex, 0), GetObjectCount());
            node->State = NodeNormal;
            node->SavedIndex = -1;
            m_Nodes.insert(m_Nodes.begin() + at, std::move(node));
        }
        m_MovedToIndex = -1;
        break;
    default:
        break;
    }
    // Only one step is kept, so a second Undo does nothing, and observers are now told that no
    // undo is pending.
    m_UndoKind = UndoNone;
    UpdateMemoryUse();
    NotifyObservers();
}

// ---------------------------------------------------------------------------
// Observers

void TessarySet::AddObserver(int remove, void* context, MapSetObserverCallback callback)
{
    // Only registering is handled: a nonzero remove or a null callback returns without change, and
    // the same pair added twice is called twice.
    if (remove != 0 || !callback)
        return;
    m_Observers.emplace_back(context, callback);
}

int TessarySet::NotifyObservers()
{
    const bool canUndo = m_UndoKind != UndoNone;
    // The count is read first, so observers added from inside a callback are first called on the
    // next notification.
    const std::size_t count = m_Observers.size();
    for (std::size_t i = 0; i < count; ++i)
        m_Observers[i].second(m_Observers[i].first, canUndo);
    return int(count);
}

// ---------------------------------------------------------------------------
// Memory model and banks

bool TessarySet::SetMemoryModel(unsigned banks, unsigned megabytesPerBank, unsigned maxObjects)
{
    // Only m_Model changes; placement and split offsets follow at the next UpdateMemoryUse.
    return MakeMemoryModel(banks, megabytesPerBank, maxObjects, m_Model);
}

void TessarySet::UpdateMemoryUse()
{
    try
    {
        // Cut names the one record to be split at CutOffset, and Closer one record whose split
        // offset is set to its whole length.
        const Placement placement = PlaceObjects(LiveRecords(), m_Model);
        for (int i = 0; i < GetObjectCount(); ++i)
        {
            MapSetNode& node = *m_Nodes[std::size_t(i)];
            MapObjectHeader& head = HeadOf(node.Record);
            if (i == placement.Cut)
            {
                // A record already cut there keeps its cut.
                if (head.SplitOffset == placement.CutOffset && JoinedLength(node.Record) != head.Length)
                    continue;
                // Vector records are not split in memory; only their SplitOffset records where the
                // cut falls.
                if (head.Type == MapObjectVector)
                {
                    head.SplitOffset = placement.CutOffset;
                    continue;
                }
                // The record is rejoined first so the split always starts from the whole record;
                // the word count SplitRecord returns must equal WordsAfterCut, or a placement
                // error is thrown (2 for rasters, 1 otherwise).
                JoinRecord(node.Record, node.BlockBytes);
                if (SplitRecord(node.Record, node.BlockBytes, placement.LeftAtCut) != int(placement.WordsAfterCut))
                    ThrowPlacementError(head.Type == MapObjectRaster ? 2 : 1);
                continue;
            }
            // Every record away from the cut is joined whole again, which undoes any earlier
            // split.
            JoinRecord(node.Record, node.BlockBytes);
            if (i == placement.Closer)
                head.SplitOffset = head.Length;
        }
        m_UsedWords = placement.UsedWords;
    }
    catch (QuendelErrorLst)
    {
        // On a placement error the modified flag is cleared before the error passes on, and
        // m_UsedWords keeps its last value.
        m_Modified = false;
        throw;
    }
}

bool TessarySet::CheckLimits(HWND owner) const
{
    bool reported = false;
    // Both limits are checked, so one call can show two messages; the result says whether any was
    // shown.
    if (IsOverCountLimit())
    {
        ReportError(owner, QuendelError::ObjectCountExceeded, std::to_string(m_Model.MaxObjects));
        reported = true;
    }
    if (IsOverMemoryLimit())
    {
        // E.g. with 2 banks, BankWords 1000 and BankReservedWords 24, the total is 2048 words.
        const uint64_t total = (uint64_t(m_Model.BankWords) + BankReservedWords) * m_Model.Banks;
        // The bank memory counts the reserved words too; when the excess does
        // not reach past them, state what exceeds the words objects can use.
        const uint64_t excess = m_UsedWords > total ? m_UsedWords - total : m_UsedWords - m_Model.CapacityWords;
        char available[64];
        char exceeded[64];
        // Both counts are clamped to int for the formatter; e.g. with a total of 2048, 2100 used
        // words report an excess of 52, while 2030 used words with CapacityWords 2000 report 30.
        FormatWordCountAsKilobytes(FormatWordsArgument(total), available, sizeof available, 0);
        FormatWordCountAsKilobytes(FormatWordsArgument(excess), exceeded, sizeof exceeded, 0);
        ReportError(owner, QuendelError::TotalSizeTooLarge, available, exceeded);
        reported = true;
    }
    return reported;
}

uint32_t TessarySet::Serialize(void** out, uint32_t bank, int format)
{
    // PayloadBank selects the whole payload; any other value is a bank number laid out with the
    // current model.
    if (bank == PayloadBank)
        return SerializePayload(out, format);
    return SerializeBank(m_Model, bank, out);
}

uint32_t TessarySet::SerializeBank(const MemoryModel& model, uint32_t bank, void** out) const
{
    *out = nullptr;
    // out is already null here, so every early return gives 0 and no block.
    if (!m_Open || GetObjectCount() == 0)
        return 0;
    const std::vector<const uint16_t*> records = LiveRecords();
    // Placement is recomputed with the given model, which may differ from m_Model; the stored
    // records are not re-split for it.
    const Placement placement = PlaceObjects(records, model);
    // A bank starting past the used words is empty; e.g. with BankWords 1000 and 2500 used words,
    // bank 3 gives 0. The product is taken in 64 bits.
    if (uint64_t(bank) * model.BankWords > placement.UsedWords)
        return 0;
    return BuildBankImage(records, placement, bank, out);
}
