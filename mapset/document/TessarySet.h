// The map-set document: an ordered list of receiver object records with a
// preview picture for each raster and image, the document state, a one-step
// undo of the last insert, delete or move, per-object display flags, the
// receiver's memory model with the placement of the records into its banks,
// and observers told of every change.
//
// Everything runs on the GUI thread, except what send workers do while a
// transfer holds the set still: they read the objects, set kind codes and
// build bank images under their own receiver's model (SerializeBank).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapset/document/MapMemory.h"
#include "mapset/document/PayloadStream.h"
#include "mapset/records/DibImage.h"

class UIDImage;
class UIDRaster;
class UIDVector;

// The first four words of a tsm payload.
struct MapSetSignature
{
    uint16_t Words[4];
};
constexpr MapSetSignature UncompressedSignature = {{1, 0, 0, 1}};  // format 1, with previews
constexpr MapSetSignature CompressedSignature = {{1, 0, 1, 0}};    // format 2, without

// What a long record parse reports to and asks of its progress window.
class ParseProgress
{
public:
    virtual ~ParseProgress() = default;
    virtual int IsCancelled() const = 0;
    virtual void StepIt() = 0;
};

enum MapSetNodeState
{
    NodeNormal = 0,
    NodeInserted = 1,
    NodeDeleted = 2,
    NodeMoved = 3,
};

enum MapSetUndoKind
{
    UndoNone = 0,
    UndoInsert = 1,
    UndoDelete = 2,
    UndoMove = 3,
};

struct MapSetNode
{
    MapSetNode() = default;
    ~MapSetNode();
    MapSetNode(const MapSetNode&) = delete;
    MapSetNode& operator=(const MapSetNode&) = delete;

    uint16_t* Record = nullptr;  // owned record block
    std::size_t BlockBytes = 0;
    int State = NodeNormal;
    int SavedIndex = -1;
    int Display = 0;
    std::unique_ptr<DibImage> Preview;  // rasters and images
};

using MapSetObserverCallback = void (*)(void* context, bool canUndo);

class TessarySet
{
public:
    // The payload of a tsm file rather than a bank image.
    static constexpr uint32_t PayloadBank = 0xFFFFFFFF;

    TessarySet();
    virtual ~TessarySet();
    TessarySet(const TessarySet&) = delete;
    TessarySet& operator=(const TessarySet&) = delete;

    // Document.
    bool New(const std::wstring& path);
    // Reads a tsm file into the set at the position (into a closed set for
    // Open). On failure a numbered message is shown on the owner and the set
    // is as it was.
    bool Load(const std::wstring& path, int position = 0, HWND owner = nullptr);
    // Writes the set in format 1 (previews) or 2 (none) to a new file beside
    // the target that then replaces it; on failure message 13 (50 without
    // the map-data key, and no file is made) on the owner and the old file
    // is untouched.
    bool Save(const std::wstring& path, int format, HWND owner = nullptr);
    // A format-2 or bare payload, parsed with the conversion progress dialog.
    bool LoadCompressed(const MapSetSignature& signature, const uint8_t* payload, uint32_t bytes, HWND owner,
                        const std::wstring& path, int position);
    void Close();
    bool IsOpen() const { return m_Open; }
    bool IsModified() const { return m_Modified; }
    int GetChangeCount() const { return m_ChangeCount; }
    void SetModified();
    const std::wstring& GetName() const { return m_Name; }
    const std::wstring& GetFolder() const { return m_Folder; }
    bool SetName(const std::wstring& path);
    bool SetPath(const std::wstring& path);
    uint32_t GetUsedWords() const { return m_UsedWords; }

    // Objects. Positions and indices count live objects from 0; a negative
    // position or one at or past the end appends.
    bool AddRaster(const UIDRaster* raster, int position);
    bool AddImage(const UIDImage* image, int position);
    bool AddVector(UIDVector* vector, int position);
    // Takes over a record block (GlobalAlloc, as the builders make them);
    // false, with the block freed, when it is not a whole record.
    bool InsertObject(uint16_t* record, int position);
    // Copies a run of records received from a receiver (or read from a
    // file) into the set. All or nothing: when the data is cut short or does
    // not describe whole records, message 9 is shown and nothing changes.
    bool ParseObjects(const void* data, uint32_t bytes, int position, const MapSetSignature* signature,
                      ParseProgress* progress);
    bool DeleteObjects(const int* indices, int count);
    int MoveObject(int index, int direction);
    bool RenameObject(const std::string& name, int index);
    int GetObjectCount() const { return int(m_Nodes.size()) - m_DeletedCount; }
    int CountObjects(int type) const;
    // The live record itself (callers may edit header fields in place);
    // type 0 and null for a bad index.
    int GetObject(int index, uint16_t** record) const;
    int GetObjectType(int index) const;
    std::string GetObjectName(int index) const;
    uint32_t GetObjectKindCode(int index) const;
    uint32_t GetScale(int index) const;
    uint32_t GetWidth(int index) const;
    uint32_t GetHeight(int index) const;
    double GetNorth(int index) const;
    double GetSouth(int index) const;
    double GetWest(int index) const;
    double GetEast(int index) const;
    double GetLatitudeScale(int index) const;
    double GetLongitudeScale(int index) const;
    double GetGroundResolution(int index) const;
    DibImage* GetImage(int index) const;

    // Kind codes per type 1 to 3 (safe from any thread).
    void SetKindCode(int type, uint32_t code);
    uint32_t GetKindCode(int type) const;
    static bool IsKindCodeSupported(int type, uint32_t code);

    // Display flags.
    void SetDisplayEnabledAll(bool value, bool notify);
    void SetDisplayEnabledForType(int type, bool value, bool notify);
    bool SetDisplayEnabled(int index, bool value, bool notify);
    bool IsDisplayEnabled(int index) const;

    // Undo.
    int GetUndoKind() const { return m_UndoKind; }
    void Undo();

    // Observers: appended when remove is 0; never removed.
    void AddObserver(int remove, void* context, MapSetObserverCallback callback);
    int NotifyObservers();

    // Memory model and banks. SetMemoryModel refuses (false, model kept) a
    // model without banks or with banks no larger than their reserved words.
    bool SetMemoryModel(unsigned banks, unsigned megabytesPerBank, unsigned maxObjects);
    const MemoryModel& GetMemoryModel() const { return m_Model; }
    uint32_t GetBankWords() const { return m_Model.BankWords; }
    uint32_t GetCapacityWords() const { return m_Model.CapacityWords; }
    int GetMaxObjects() const { return m_Model.MaxObjects; }
    bool IsOverCountLimit() const { return GetObjectCount() > m_Model.MaxObjects; }
    bool IsOverMemoryLimit() const { return m_UsedWords > m_Model.CapacityWords; }
    bool CheckLimits(HWND owner = nullptr) const;
    // Places every object again under the set's model, cutting the records
    // in place; raises the fatal placement error (message 42) after clearing
    // the modified flag.
    void UpdateMemoryUse();
    // Bank PayloadBank: the tsm payload in the format; any other bank: its
    // raw records under the set's model. The block is GlobalAlloc memory
    // for the caller to free; 0 bytes and null when there is nothing.
    uint32_t Serialize(void** out, uint32_t bank, int format);
    // A bank's raw records under another model (a send worker's receiver);
    // the set is only read. Raises the fatal placement error.
    uint32_t SerializeBank(const MemoryModel& model, uint32_t bank, void** out) const;

    // Cut and join of one record in its block (see SplitRecord, JoinRecord).
    static int SplitObject(uint16_t* record, std::size_t blockBytes, uint32_t left)
    {
        return SplitRecord(record, blockBytes, left);
    }
    static int JoinObject(uint16_t* record, std::size_t blockBytes) { return JoinRecord(record, blockBytes); }

    // Preview blocks of a format-1 payload.
    static uint32_t GetDibSize(const DibImage* picture);
    static uint32_t WriteDib(const DibImage* picture, uint8_t* destination);
    static bool IsPayloadHead(const MapSetSignature* signature);

private:
    struct ParseOutcome;

    void CommitUndo();
    bool InsertNode(std::unique_ptr<MapSetNode> node, int position);
    bool InsertRecordWithPreview(uint16_t* record, int position, const DibImage* preview);
    MapSetNode* LiveNode(int index) const;
    const uint16_t* RecordAt(int index) const;
    std::vector<const uint16_t*> LiveRecords() const;
    void ClearNodes();
    // The record parse of ParseObjects and Load: stages the records and puts
    // them into the list only when the whole run was read.
    bool ParseRecords(PayloadInput& input, int position, const MapSetSignature* signature, ParseProgress* progress,
                      HWND owner, ParseOutcome& outcome);
    // LoadCompressed reading from the file (or memory); a bare run's record
    // count is given, the others are read from the payload head.
    bool LoadCompressed(const MapSetSignature& signature, PayloadInput& input, uint32_t bareRecords, HWND owner,
                        const std::wstring& path, int position);
    // Bytes of the payload in the format (whole cipher blocks; without the
    // fill in 'unfilled'), and the objects of each type.
    uint64_t GetPayloadSize(int format, uint32_t counts[4], uint64_t* unfilled = nullptr) const;
    // The payload, written as it is produced.
    bool WritePayload(PayloadOutput& output, int format) const;
    uint32_t SerializePayload(void** out, int format);

    std::wstring m_Name;
    std::wstring m_Folder;
    uint32_t m_UsedWords = 0;
    bool m_Open = false;
    bool m_Modified = false;
    int m_ChangeCount = 0;
    MemoryModel m_Model;
    int m_UndoKind = UndoNone;
    int m_DeletedCount = 0;
    int m_MovedToIndex = -1;
    std::atomic<uint32_t> m_KindCodes[3];
    std::vector<std::unique_ptr<MapSetNode>> m_Nodes;
    std::vector<std::pair<void*, MapSetObserverCallback>> m_Observers;
};
