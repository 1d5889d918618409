/*
 * Writes and reads the encrypted table archive of a mission. The writer builds tables in memory:
 * BeginTable opens one, AddColumn fills its first row with zero-terminated column names, and
 * NewRow starts a data row. The Write calls then add items tagged with their column's position in
 * that first row. WriteFile turns the tables into a body, pads it, puts a SHA-1 digest of the rest
 * at its front, enciphers it with the mission key and writes it after a plain notice. The reader
 * does all its work in the constructor: it deciphers, checks the digest and version, and rebuilds
 * the same tables. SelectTable, SelectRow and the Get calls then read items by column name, with
 * data rows numbered from 0 past the names row.
 */
#include "mission/files/TSDArchiver.h"

#include <cstring>
#include <limits>
#include <new>

#include "core/Cipher.h"
#include "core/Keys.h"
#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/Sha1.h"
#include "core/ZuluDateTime.h"

// Written as plain text ahead of the enciphered body. The static_assert ties its length to
// TSDNoticeLength, which both writer and reader use as the body's offset.
const char TSDNotice[] = "This data file has been encrypted and is readable only by the Quendel software.";
static_assert(sizeof(TSDNotice) - 1 == TSDNoticeLength, "notice length");

namespace
{

// Passed to every Encrypt and Decrypt call; a file must be read with the same count it was written
// with.
constexpr int FileRounds = 16;
// The reader keeps only the low byte of the table count, so no more tables than this are accepted.
constexpr unsigned MaxTables = 255;
// Column indexes 0 to 254; 255 marks the header row's items.
constexpr unsigned MaxColumns = 255;
// An item's data length is stored in one byte.
constexpr std::size_t MaxItemData = 255;
constexpr std::size_t MaxNameLength = 255;
// A row's item count is stored as 16 bits.
constexpr unsigned MaxRowItems = 0xFFFF;

// The mission key, wiped when it goes out of scope.
class MissionKey
{
public:
    MissionKey() : m_Valid(GetMissionKey(m_Key)) {}
    // SecureZeroMemory is used so the wipe is not dropped as a dead store.
    ~MissionKey() { SecureZeroMemory(m_Key, sizeof m_Key); }
    MissionKey(const MissionKey&) = delete;
    MissionKey& operator=(const MissionKey&) = delete;

    bool IsValid() const { return m_Valid; }
    const unsigned char* Get() const { return m_Key; }

private:
    unsigned char m_Key[KeyLength];
    bool m_Valid;
};

void Append(std::vector<unsigned char>& out, const void* data, std::size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + length);
}

// The text of an item: its bytes up to the first zero.
std::string ItemText(const TSDItem& item)
{
    // With no zero byte, find gives npos and substr keeps the whole data.
    const std::size_t end = item.data.find('\0');
    return item.data.substr(0, end);
}

// Takes bytes from the deciphered body, never past its end.
class BodyReader
{
public:
    BodyReader(const unsigned char* data, std::size_t length) : m_Data(data), m_Length(length), m_Position(0) {}

    bool Take(void* out, std::size_t count)
    {
        // Comparing with the remaining length, rather than adding count to the position, cannot
        // wrap, since the position never passes the length.
        if (count > m_Length - m_Position)
            return false;
        std::memcpy(out, m_Data + m_Position, count);
        m_Position += count;
        return true;
    }

    bool TakeText(std::string& out, std::size_t count)
    {
        if (count > m_Length - m_Position)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Position), count);
        m_Position += count;
        return true;
    }

private:
    const unsigned char* m_Data;
    std::size_t m_Length;
    std::size_t m_Position;
};

// Row and item are 1-based, and 0 omits them: Where("Routes", 3, 2) gives Table "Routes", row 3,
// item 2.
std::string Where(const std::string& table, std::size_t row = 0, std::size_t item = 0)
{
    std::string text = "Table \"" + table + "\"";
    if (row)
        text += ", row " + std::to_string(row);
    if (item)
        text += ", item " + std::to_string(item);
    return text + ".";
}

} // namespace

// ---- Writer

TSDArchiver::TSDArchiver(const char* path) : m_CurrentTable(-1), m_HasCurrentRow(false), m_File(path)
{
    // A temporary key checks up front that the mission key can be had and is wiped at once;
    // WriteFile fetches it again.
    if (!MissionKey().IsValid())
        throw MissingKeyError;
    if (!m_File.Begin())
        throw QuendelError::SaveError;
}

TSDArchiver::TSDArchiver(const std::string& path) : m_CurrentTable(-1), m_HasCurrentRow(false), m_File(path)
{
    if (!MissionKey().IsValid())
        throw MissingKeyError;
    if (!m_File.Begin())
        throw QuendelError::SaveError;
}

TSDArchiver::~TSDArchiver() = default;

// The names row is the table's first row; the index found here is what AppendItem stores as the
// item's column byte.
int TSDArchiver::FindColumn(const std::string& column) const
{
    if (m_CurrentTable < 0 || m_Tables[m_CurrentTable].rows.empty())
        return -1;
    const TSDRow& header = m_Tables[m_CurrentTable].rows.front();
    for (std::size_t i = 0; i < header.items.size(); ++i)
    {
        if (ItemText(header.items[i]) == column)
            return static_cast<int>(i);
    }
    return -1;
}

int TSDArchiver::AppendItem(const std::string& column, const void* data, unsigned length)
{
    // m_HasCurrentRow stays false after BeginTable until NewRow, so values never land in the names
    // row.
    if (!m_HasCurrentRow || length > MaxItemData)
        return 0;
    const int position = FindColumn(column);
    if (position < 0)
        return 0;
    TSDRow& row = m_Tables[m_CurrentTable].rows.back();
    if (row.items.size() >= MaxRowItems)
        return 0;
    try
    {
        // AddColumn caps the names row at 255 items, so position is 0 to 254 and fits the byte.
        row.items.push_back({static_cast<uint8_t>(position), std::string(static_cast<const char*>(data), length)});
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return 1;
}

int TSDArchiver::WriteBool(const std::string& column, int value)
{
    // Stored as a 4-byte int, the same way as WriteInt, which GetBool reads back with GetFixed.
    const int32_t data = value;
    return AppendItem(column, &data, sizeof data);
}

int TSDArchiver::WriteDate(const std::string& column, const ZuluDateTime& value)
{
    // Twelve bytes, year then month then day; GetParts accepts only exactly this size.
    const int32_t data[3] = {value.GetYear(), value.GetMonth(), value.GetDay()};
    return AppendItem(column, data, sizeof data);
}

int TSDArchiver::WriteDouble(const std::string& column, double value, const char*)
{
    return AppendItem(column, &value, sizeof value);
}

int TSDArchiver::WriteFloat(const std::string& column, float value, const char*)
{
    return AppendItem(column, &value, sizeof value);
}

int TSDArchiver::WriteInt(const std::string& column, int value, const char*)
{
    const int32_t data = value;
    return AppendItem(column, &data, sizeof data);
}

int TSDArchiver::WriteString(const std::string& column, const std::string& value)
{
    // The extra byte is the terminating zero: a 254-character string makes 255 bytes and is
    // accepted, while 255 characters is refused.
    if (value.size() + 1 > MaxItemData)
        return 0;
    return AppendItem(column, value.c_str(), static_cast<unsigned>(value.size() + 1));
}

int TSDArchiver::WriteTime(const std::string& column, const ZuluDateTime& value)
{
    const int32_t data[3] = {value.GetHour(), value.GetMinute(), value.GetSecond()};
    return AppendItem(column, data, sizeof data);
}

int TSDArchiver::WriteUInt(const std::string& column, unsigned value, const char*)
{
    const uint32_t data = value;
    return AppendItem(column, &data, sizeof data);
}

int TSDArchiver::GetPreferredGrid()
{
    return CoordGridPreference::LatLon;
}

int TSDArchiver::AddColumn(const std::string& column)
{
    if (m_CurrentTable < 0 || column.size() + 1 > MaxItemData)
        return 0;
    TSDTable& table = m_Tables[m_CurrentTable];
    // Columns can be added only while the table holds at most its names row; after NewRow it has
    // two rows and this refuses.
    if (table.rows.size() > 1 || (!table.rows.empty() && table.rows.front().items.size() >= MaxColumns))
        return 0;
    try
    {
        if (table.rows.empty())
            table.rows.emplace_back();
        // Names keep their terminating zero and take the names-row column index; both FindColumn
        // methods match them through ItemText.
        table.rows.front().items.push_back({TSDColumnNameIndex, std::string(column.c_str(), column.size() + 1)});
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return 1;
}

int TSDArchiver::NewRow()
{
    // A table needs its names row, so at least one column, before it can take rows.
    if (m_CurrentTable < 0 || m_Tables[m_CurrentTable].rows.empty())
        return 0;
    TSDTable& table = m_Tables[m_CurrentTable];
    // The row count is written as 32 bits.
    if (table.rows.size() >= std::numeric_limits<uint32_t>::max())
        return 0;
    try
    {
        table.rows.emplace_back();
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    m_HasCurrentRow = true;
    return 1;
}

int TSDArchiver::BeginTable(const std::string& name)
{
    // The name length is one byte and so is the table count.
    if (name.size() > MaxNameLength || m_Tables.size() >= MaxTables)
        return 0;
    try
    {
        m_Tables.push_back({name, {}});
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // Later calls act on this newest table; an earlier table cannot be selected again for writing.
    m_CurrentTable = static_cast<int>(m_Tables.size() - 1);
    m_HasCurrentRow = false;
    return 1;
}

// Layout: file header, then for each table its header and name bytes, then for each row its header
// followed by each item's header and data.
int TSDArchiver::SerializeBody(std::vector<unsigned char>& out) const
{
    out.clear();
    // Zeroed so the digest slot at the front is defined; WriteFile overwrites its first
    // Sha1::DigestLength bytes after hashing.
    TSDFileHeader header = {};
    header.major = 1;
    header.minor = 0;
    header.tableCount = static_cast<uint32_t>(m_Tables.size());
    Append(out, &header, sizeof header);
    for (const TSDTable& table : m_Tables)
    {
        TSDTableHeader tableHeader = {};
        tableHeader.nameLength = static_cast<uint8_t>(table.name.size());
        tableHeader.rowCount = static_cast<uint32_t>(table.rows.size());
        Append(out, &tableHeader, sizeof tableHeader);
        // The reader stops at a name length of 0, so a nameless table is refused and WriteFile
        // abandons the file.
        if (table.name.empty())
            return 0;
        Append(out, table.name.data(), table.name.size());
        for (const TSDRow& row : table.rows)
        {
            const TSDRowHeader rowHeader = {static_cast<uint16_t>(row.items.size())};
            Append(out, &rowHeader, sizeof rowHeader);
            for (const TSDItem& item : row.items)
            {
                TSDItemHeader itemHeader = {};
                itemHeader.column = item.column;
                itemHeader.dataLength = static_cast<uint8_t>(item.data.size());
                Append(out, &itemHeader, sizeof itemHeader);
                Append(out, item.data.data(), item.data.size());
            }
        }
    }
    return 1;
}

int TSDArchiver::WriteFile()
{
    std::vector<unsigned char> body;
    try
    {
        // A body that stopped early would be a damaged file: nothing is written.
        if (!SerializeBody(body))
        {
            m_File.Abandon();
            return 0;
        }
        // Zero padding up to the cipher's length is part of what is hashed and enciphered, and the
        // reader pads the same way.
        body.resize(Cipher::GetPaddedLength(static_cast<unsigned>(body.size())), 0);
    }
    catch (const std::bad_alloc&)
    {
        m_File.Abandon();
        return 0;
    }

    Sha1 digest;
    // The hash covers everything after its own slot, the padding included.
    digest.Compute(body.data() + Sha1::DigestLength, static_cast<unsigned>(body.size() - Sha1::DigestLength), 0);
    std::memcpy(body.data(), digest.GetDigest(), Sha1::DigestLength);

    {
        // The block scope wipes the key as soon as the body is enciphered.
        MissionKey key;
        if (!key.IsValid())
        {
            m_File.Abandon();
            return 0;
        }
        Cipher cipher;
        cipher.SetKey(key.Get(), KeyLength);
        // Any short count from Encrypt counts as failure.
        if (!cipher.IsKeyed() ||
            cipher.Encrypt(body.data(), body.data(), static_cast<unsigned>(body.size()), FileRounds) != body.size())
        {
            m_File.Abandon();
            return 0;
        }
    }

    // A second WriteFile writes the file again.
    if (!m_File.GetFile() && !m_File.Begin())
        return 0;
    File* file = m_File.GetFile();
    if (!file->Write(TSDNotice, TSDNoticeLength) || !file->Write(body.data(), static_cast<unsigned>(body.size())))
    {
        m_File.Abandon();
        return 0;
    }
    // Returns 1 only when Commit reports success.
    return m_File.Commit() ? 1 : 0;
}

// ---- Reader

TSDUnarchiver::TSDUnarchiver(const char* path, ValidationResponse& result)
    : m_File(path), m_Header(), m_SelectedTable(nullptr), m_SelectedRow(nullptr)
{
    // All reading happens here: on failure Fail throws after filling result, so no object with
    // half-read tables is left.
    ReadFile(result);
}

TSDUnarchiver::TSDUnarchiver(const std::string& path, ValidationResponse& result)
    : m_File(path), m_Header(), m_SelectedTable(nullptr), m_SelectedRow(nullptr)
{
    ReadFile(result);
}

TSDUnarchiver::~TSDUnarchiver() = default;

// Fail never returns, and the callers rely on that. It appends where as a second message, drops
// any parsed tables, closes the file and throws number.
void TSDUnarchiver::Fail(ValidationResponse& result, const char* message, int number, const std::string& where)
{
    result.SetError(message);
    if (!where.empty())
        result.Merge(ValidationResponse(0, where));
    m_Tables.clear();
    m_SelectedTable = nullptr;
    m_SelectedRow = nullptr;
    m_File.Close();
    throw static_cast<QuendelErrorLst>(number);
}

void TSDUnarchiver::ReadFile(ValidationResponse& result)
{
    m_Tables.clear();
    m_SelectedTable = nullptr;
    m_SelectedRow = nullptr;
    // Marked valid up front; only Fail turns it into an error.
    result.SetValid(1);

    const unsigned long long size = m_File.GetSize();
    // A size of 0 is treated as a failed size query.
    if (size == 0)
        Fail(result, "Could not retrieve the size of the file to unarchive.", QuendelError::FileOpenError);
    if (!m_File.OpenForRead())
        Fail(result, "Could not open the specified file for reading.", QuendelError::FileOpenError);
    // The reads take 32-bit counts; no mission file comes near that.
    if (size > std::numeric_limits<unsigned>::max() - 8)
        Fail(result, "There was an error reading from the file.", QuendelError::FileOpenError);

    try
    {
        // The whole file is read into memory at once.
        std::vector<unsigned char> content(static_cast<std::size_t>(size));
        if (m_File.Read(content.data(), static_cast<unsigned>(size)) != size)
            Fail(result, "There was an error reading from the file.", QuendelError::FileOpenError);
        m_File.Close();
        // The notice is skipped, not compared.
        if (size < TSDNoticeLength + sizeof(TSDFileHeader))
            Fail(result, "This is not a valid TSD file.", QuendelError::CorruptFile);

        // restLength is the enciphered part after the notice.
        const unsigned restLength = static_cast<unsigned>(size - TSDNoticeLength);
        // The buffer is zero-padded to the cipher's length, but only restLength bytes are later
        // hashed and parsed.
        std::vector<unsigned char> body(Cipher::GetPaddedLength(restLength), 0);
        std::memcpy(body.data(), content.data() + TSDNoticeLength, restLength);
        {
            MissionKey key;
            if (!key.IsValid())
                Fail(result, "The mission key is missing or damaged.", MissingKeyError);
            Cipher cipher;
            cipher.SetKey(key.Get(), KeyLength);
            if (!cipher.IsKeyed())
                Fail(result, "The mission key is missing or damaged.", MissingKeyError);
            cipher.Decrypt(body.data(), body.data(), static_cast<unsigned>(body.size()), FileRounds);
        }
        // The header is copied after deciphering so its digest and version fields can be checked.
        std::memcpy(&m_Header, body.data(), sizeof m_Header);

        Sha1 digest;
        // Hashes the same range the writer did when the file is intact: everything after the
        // digest slot.
        digest.Compute(body.data() + Sha1::DigestLength, restLength - Sha1::DigestLength, 0);
        if (std::memcmp(digest.GetDigest(), m_Header.digest, Sha1::DigestLength) != 0)
            Fail(result, "TSD file has been corrupted. Quendel will not load this file.", QuendelError::CorruptFile);
        if (m_Header.major != 1 || m_Header.minor != 0)
            Fail(result, "This file is using an unsupported version of the TSD file format.",
                 QuendelError::UnsupportedVersion);

        // Only restLength bytes are parsed, not the padded buffer.
        ParseBody(body.data(), restLength, result);
    }
    catch (const std::bad_alloc&)
    {
        Fail(result, "Quendel could not allocate memory needed for program execution.",
             QuendelError::MemoryAllocationFailed);
    }
    m_File.Close();
}

void TSDUnarchiver::ParseBody(const unsigned char* body, std::size_t length, ValidationResponse& result)
{
    BodyReader reader(body, length);
    TSDFileHeader skipped;
    reader.Take(&skipped, sizeof skipped);

    // Only the low byte is used, matching MaxTables on the writer side.
    const unsigned tableCount = m_Header.tableCount & 0xFF;
    for (unsigned t = 1; t <= tableCount; ++t)
    {
        // Names the table by its 1-based position, since its name is not read yet.
        const std::string number = "Table " + std::to_string(t) + ".";
        TSDTableHeader tableHeader;
        if (!reader.Take(&tableHeader, sizeof tableHeader))
            Fail(result, "Could not read table header information. File may be corrupt.", QuendelError::CorruptFile,
                 number);
        // A table without a name ends the archive.
        if (tableHeader.nameLength == 0)
            break;
        TSDTable table;
        if (!reader.TakeText(table.name, tableHeader.nameLength))
            Fail(result, "Could not read table name. File may be corrupt.", QuendelError::CorruptFile, number);
        // The row count is untrusted: rows are added as they are read, each
        // taking bytes of the body, so the loop ends with the body at the latest.
        for (uint32_t r = 0; r < tableHeader.rowCount; ++r)
        {
            TSDRowHeader rowHeader;
            if (!reader.Take(&rowHeader, sizeof rowHeader))
                Fail(result, "Could not read row header information. File may be corrupt.",
                     QuendelError::CorruptFile, Where(table.name, r + 1));
            // The row is added before its items, so the item loop fills it in place.
            table.rows.emplace_back();
            TSDRow& row = table.rows.back();
            for (unsigned i = 0; i < rowHeader.itemCount; ++i)
            {
                TSDItemHeader itemHeader;
                if (!reader.Take(&itemHeader, sizeof itemHeader))
                    Fail(result, "Could not read row item. File may be corrupt.", QuendelError::CorruptFile,
                         Where(table.name, r + 1, i + 1));
                TSDItem item;
                item.column = itemHeader.column;
                if (!reader.TakeText(item.data, itemHeader.dataLength))
                    Fail(result, "Could not read item data. File may be corrupt.", QuendelError::CorruptFile,
                         Where(table.name, r + 1, i + 1));
                row.items.push_back(std::move(item));
            }
        }
        // A table is kept only once fully read; any failure before this clears all tables in Fail.
        m_Tables.push_back(std::move(table));
    }
}

int TSDUnarchiver::HasTable(const std::string& name)
{
    for (const TSDTable& table : m_Tables)
    {
        if (table.name == name)
            return 1;
    }
    return 0;
}

int TSDUnarchiver::SelectTable(const std::string& name)
{
    m_SelectedTable = nullptr;
    m_SelectedRow = nullptr;
    for (const TSDTable& table : m_Tables)
    {
        if (table.name == name)
        {
            m_SelectedTable = &table;
            return 1;
        }
    }
    return 0;
}

int TSDUnarchiver::GetRowCount()
{
    if (!m_SelectedTable || m_SelectedTable->rows.empty())
        return -1;
    // The names row is not counted: a table holding names and 3 data rows gives 3. It gives -1
    // with no table or no names row.
    const std::size_t rows = m_SelectedTable->rows.size() - 1;
    return rows > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(rows);
}

int TSDUnarchiver::HasColumn(const std::string& column)
{
    return FindColumn(column) >= 0 ? 1 : 0;
}

int TSDUnarchiver::SelectRow(int index)
{
    if (!m_SelectedTable || m_SelectedTable->rows.empty() || index < 0 || index >= GetRowCount())
        return 0;
    // The +1 skips the names row, so index 0 is the first data row.
    m_SelectedRow = &m_SelectedTable->rows[static_cast<std::size_t>(index) + 1];
    return 1;
}

int TSDUnarchiver::FindColumn(const std::string& column) const
{
    if (!m_SelectedTable || m_SelectedTable->rows.empty())
        return -1;
    const std::vector<TSDItem>& header = m_SelectedTable->rows.front().items;
    // The search stops at the first empty item, since AddColumn always stores at least the
    // terminating zero.
    for (std::size_t i = 0; i < header.size() && !header[i].data.empty(); ++i)
    {
        if (ItemText(header[i]) == column)
            return static_cast<int>(i);
    }
    return -1;
}

const TSDItem* TSDUnarchiver::FindItem(int position) const
{
    if (!m_SelectedRow)
        return nullptr;
    for (const TSDItem& item : m_SelectedRow->items)
    {
        // Items are matched by their stored column byte, not by their place in the row, so rows
        // may skip or reorder columns.
        if (item.column == position)
            return &item;
    }
    return nullptr;
}

const TSDItem* TSDUnarchiver::Lookup(const std::string& column, const char* invalidColumnText)
{
    // Cleared first so the error state reflects only this lookup.
    ClearError();
    const int position = FindColumn(column);
    // An unknown column and a missing selected row both give the invalid-column error.
    if (position < 0 || !m_SelectedRow)
    {
        SetError(ErrorInvalidColumn, invalidColumnText + column);
        return nullptr;
    }
    const TSDItem* item = FindItem(position);
    // The column exists but this row has no item for it.
    if (!item)
        SetError(ErrorValueMissing, std::string());
    return item;
}

template <typename T>
int TSDUnarchiver::GetFixed(const std::string& column, T* out)
{
    const TSDItem* item = Lookup(column, "Invalid Column Name: ");
    if (!item)
        return 0;
    T value;
    // The size must match exactly: a 4-byte item read with GetDouble, which needs 8, fails here.
    if (!out || item->data.size() != sizeof value)
    {
        SetError(ErrorInvalidValue, std::string());
        return 0;
    }
    // Copied as it is: an infinite or NaN real goes to the field's own check.
    std::memcpy(&value, item->data.data(), sizeof value);
    *out = value;
    return 1;
}

int TSDUnarchiver::GetBool(const std::string& column, int* out)
{
    return GetFixed(column, out);
}

int TSDUnarchiver::GetInt(const std::string& column, int* out)
{
    return GetFixed(column, out);
}

int TSDUnarchiver::GetUInt(const std::string& column, unsigned* out)
{
    return GetFixed(column, out);
}

int TSDUnarchiver::GetFloat(const std::string& column, float* out)
{
    return GetFixed(column, out);
}

int TSDUnarchiver::GetDouble(const std::string& column, double* out)
{
    return GetFixed(column, out);
}

int TSDUnarchiver::GetString(const std::string& column, std::string& out)
{
    const TSDItem* item = Lookup(column, "Invalid Column Name:  ");
    if (!item)
        return 0;
    // The last byte must be the terminating zero; the text returned runs to the first zero.
    if (item->data.empty() || item->data.back() != '\0')
    {
        SetError(ErrorInvalidValue, std::string());
        return 0;
    }
    out = ItemText(*item);
    return 1;
}

int TSDUnarchiver::GetParts(const std::string& column, ZuluDateTime& out, bool date)
{
    const TSDItem* item = Lookup(column, "Invalid Column Name: ");
    if (!item)
        return 0;
    int32_t parts[3];
    if (item->data.size() != sizeof parts)
    {
        SetError(ErrorInvalidValue, std::string());
        return 0;
    }
    std::memcpy(parts, item->data.data(), sizeof parts);
    // The && chains stop at the first part the setter rejects.
    const bool stored = date ? out.SetYear(parts[0]) && out.SetMonth(parts[1]) && out.SetDay(parts[2])
                             : out.SetHour(parts[0]) && out.SetMinute(parts[1]) && out.SetSecond(parts[2]);
    if (stored)
        return 1;
    // On failure all three checks run, so the message covers every bad part, not just the first.
    ValidationResponse checks(1, "");
    if (date)
    {
        checks.Merge(out.CheckYear(parts[0]));
        checks.Merge(out.CheckMonth(parts[1]));
        checks.Merge(out.CheckDay(parts[2]));
    }
    else
    {
        checks.Merge(out.CheckHour(parts[0]));
        checks.Merge(out.CheckMinute(parts[1]));
        checks.Merge(out.CheckSecond(parts[2]));
    }
    SetError(ErrorInvalidValue, checks.GetMessages());
    return 0;
}

int TSDUnarchiver::GetDate(const std::string& column, ZuluDateTime& out)
{
    return GetParts(column, out, true);
}

int TSDUnarchiver::GetTime(const std::string& column, ZuluDateTime& out)
{
    return GetParts(column, out, false);
}
