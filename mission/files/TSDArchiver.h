// The mission-data file (tsd): the table archive in a binary form behind a
// plain-text notice, enciphered with the mission key and protected by a SHA-1
// digest of its body.
//
// Layout, all numbers little-endian: the notice (no terminating zero), then
// the body enciphered with 16-round Blowfish. The body is a TSDFileHeader, then
// per table a TSDTableHeader, the name and its rows (the header row first);
// each row a TSDRowHeader and its items, each item a TSDItemHeader and its
// data; zero bytes up to a multiple of 8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/ValidationResponse.h"
#include "mission/DBArchiver.h"

#pragma pack(push, 1)
struct TSDFileHeader
{
    // SHA-1 of the body from byte 20 on: five words, each little-endian.
    uint8_t digest[20];
    int32_t major;
    int32_t minor;
    // Only the low byte counts.
    uint32_t tableCount;
};

struct TSDTableHeader
{
    uint8_t nameLength;
    uint8_t reserved[3];
    // Rows, the header row included.
    uint32_t rowCount;
};

struct TSDRowHeader
{
    uint16_t itemCount;
};

struct TSDItemHeader
{
    // The column's position in the header row; TSDColumnNameIndex in it.
    uint8_t column;
    uint8_t dataLength;
    uint8_t reserved[2];
};
#pragma pack(pop)

static_assert(sizeof(TSDFileHeader) == 32, "TSD file header layout");
static_assert(sizeof(TSDTableHeader) == 8, "TSD table header layout");
static_assert(sizeof(TSDRowHeader) == 2, "TSD row header layout");
static_assert(sizeof(TSDItemHeader) == 4, "TSD item header layout");

constexpr uint8_t TSDColumnNameIndex = 255;
extern const char TSDNotice[];
constexpr unsigned TSDNoticeLength = 79;

// The archive as it is held in memory by both sides.
struct TSDItem
{
    uint8_t column;
    std::string data; // at most 255 bytes
};

struct TSDRow
{
    std::vector<TSDItem> items;
};

struct TSDTable
{
    std::string name;
    std::vector<TSDRow> rows; // the first is the header row
};

class TSDArchiver : public DBArchiver
{
public:
    // Throws the File wrapper's C string for a null or empty path,
    // QuendelErrorLst 50 when the mission key is missing and 13 when no file
    // can be written in the path's place. Creates nothing the user sees.
    explicit TSDArchiver(const char* path);
    explicit TSDArchiver(const std::string& path);
    ~TSDArchiver() override;

    using DBArchiver::AddColumn;
    using DBArchiver::BeginTable;
    using DBArchiver::WriteBool;
    using DBArchiver::WriteDate;
    using DBArchiver::WriteDouble;
    using DBArchiver::WriteFloat;
    using DBArchiver::WriteInt;
    using DBArchiver::WriteString;
    using DBArchiver::WriteTime;
    using DBArchiver::WriteUInt;

    int WriteBool(const std::string& column, int value) override;
    int WriteDate(const std::string& column, const ZuluDateTime& value) override;
    int WriteDouble(const std::string& column, double value, const char* format) override;
    int WriteFloat(const std::string& column, float value, const char* format) override;
    int WriteInt(const std::string& column, int value, const char* format) override;
    // Texts longer than 254 characters do not fit the length byte: refused.
    int WriteString(const std::string& column, const std::string& value) override;
    int WriteTime(const std::string& column, const ZuluDateTime& value) override;
    int WriteUInt(const std::string& column, unsigned value, const char* format) override;
    // Always CoordGridPreference::LatLon.
    int GetPreferredGrid() override;
    // Refused without a table, once it has a data row, for a name longer
    // than 254 characters, and past 255 columns.
    int AddColumn(const std::string& column) override;
    int NewRow() override;
    // Refused for a name longer than 255 characters and past 255 tables.
    int BeginTable(const std::string& name) override;

    // Writes the file: 1 when the file now holds the archive. Anything else
    // (no key, a table with an empty name, a failed write or close) gives 0
    // and leaves an existing file as it was.
    int WriteFile();
    // The plain body before padding; 0 when it stopped at a table without a
    // name (after that table's header).
    int SerializeBody(std::vector<unsigned char>& out) const;
    // Position of the column in the current table's header row, or -1.
    int FindColumn(const std::string& column) const;

private:
    int AppendItem(const std::string& column, const void* data, unsigned length);

    std::vector<TSDTable> m_Tables;
    // Index of the table begun last, -1 before the first.
    int m_CurrentTable;
    // The current row is the last row of the current table.
    bool m_HasCurrentRow;
    FileReplacement m_File;
};

class TSDUnarchiver : public DBUnarchiver
{
public:
    // Reads, deciphers and checks the whole file; on failure result holds the
    // reason and a QuendelErrorLst value is thrown: 16 (cannot be sized,
    // opened or read), 14 (not a tsd file, damaged, unreadable tables), 25
    // (unsupported version), 50 (no mission key), 15 (out of memory).
    TSDUnarchiver(const char* path, ValidationResponse& result);
    TSDUnarchiver(const std::string& path, ValidationResponse& result);
    ~TSDUnarchiver() override;

    using DBUnarchiver::GetBool;
    using DBUnarchiver::GetDate;
    using DBUnarchiver::GetDouble;
    using DBUnarchiver::GetFloat;
    using DBUnarchiver::GetInt;
    using DBUnarchiver::GetString;
    using DBUnarchiver::GetTime;
    using DBUnarchiver::GetUInt;
    using DBUnarchiver::HasColumn;
    using DBUnarchiver::HasTable;
    using DBUnarchiver::SelectTable;

    int GetRowCount() override;
    int HasColumn(const std::string& column) override;
    int HasTable(const std::string& name) override;
    int SelectRow(int index) override;
    // An unknown name leaves no table selected.
    int SelectTable(const std::string& name) override;
    int GetBool(const std::string& column, int* out) override;
    int GetDate(const std::string& column, ZuluDateTime& out) override;
    // Not-a-number and infinite values are refused (code 3).
    int GetDouble(const std::string& column, double* out) override;
    int GetFloat(const std::string& column, float* out) override;
    int GetInt(const std::string& column, int* out) override;
    int GetString(const std::string& column, std::string& out) override;
    int GetTime(const std::string& column, ZuluDateTime& out) override;
    int GetUInt(const std::string& column, unsigned* out) override;

    void ReadFile(ValidationResponse& result);
    int FindColumn(const std::string& column) const;
    // The first item of the selected row in that column, or null.
    const TSDItem* FindItem(int position) const;

private:
    // The item of the column in the selected row, or null with the error set.
    const TSDItem* Lookup(const std::string& column, const char* invalidColumnText);
    template <typename T>
    int GetFixed(const std::string& column, T* out);
    // Year, month, day (date) or hour, minute, second (time), stored in
    // this order until one is refused.
    int GetParts(const std::string& column, ZuluDateTime& out, bool date);
    // Parses the deciphered body; throws on damage.
    void ParseBody(const unsigned char* body, std::size_t length, ValidationResponse& result);
    [[noreturn]] void Fail(ValidationResponse& result, const char* message, int number,
                           const std::string& where = std::string());

    File m_File;
    TSDFileHeader m_Header;
    std::vector<TSDTable> m_Tables;
    const TSDTable* m_SelectedTable;
    const TSDRow* m_SelectedRow;
};
