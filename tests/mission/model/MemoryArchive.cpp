/*
 * Keeps named tables in a vector, each with a list of column names and rows of optional cell
 * texts. Writing and reading use separate cursors. BeginTable, AddColumn and NewRow choose the
 * write table and row, and Write fills a cell found by column name. SelectTable and SelectRow
 * choose the read position, and each getter reads through Read, parses the text and sets the
 * inherited error state. The set-up helpers edit tables by name without moving either cursor.
 */
#include "MemoryArchive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ZuluDateTime.h"

namespace
{

// Indexed by month minus one; used both to write and to parse dates.
const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// vsnprintf truncates output to 255 characters plus the terminator.
std::string Printf(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Strips spaces only, not tabs: "  12 " gives "12", and an all-space text gives "".
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

int MemoryArchive::Write(const std::string& column, const std::string& text)
{
    // Writing needs BeginTable and then NewRow, and the column must already exist; no column is
    // created on demand.
    if (m_WriteTable < 0 || m_WriteRow < 0)
        return 0;
    Table& table = m_Tables[m_WriteTable];
    const auto found = std::find(table.columns.begin(), table.columns.end(), column);
    if (found == table.columns.end())
        return 0;
    table.rows[m_WriteRow][found - table.columns.begin()] = text;
    return 1;
}

int MemoryArchive::WriteBool(const std::string& column, int value)
{
    // GetBool reads YES/NO back without regard to case.
    return Write(column, value ? "YES" : "NO");
}

int MemoryArchive::WriteDate(const std::string& column, const ZuluDateTime& value)
{
    // For example, day 5, month 3, year 2007 becomes "05-MAR-2007".
    return Write(column, Printf("%02d-%s-%04d", value.GetDay(), Months[(value.GetMonth() - 1) % 12], value.GetYear()));
}

int MemoryArchive::WriteDouble(const std::string& column, double value, const char* format)
{
    return Write(column, Printf(format, value));
}

int MemoryArchive::WriteFloat(const std::string& column, float value, const char* format)
{
    // The float is passed as a double, the type printf-style formats expect for floating values.
    return Write(column, Printf(format, static_cast<double>(value)));
}

int MemoryArchive::WriteInt(const std::string& column, int value, const char* format)
{
    return Write(column, Printf(format, value));
}

int MemoryArchive::WriteString(const std::string& column, const std::string& value)
{
    return Write(column, value);
}

int MemoryArchive::WriteTime(const std::string& column, const ZuluDateTime& value)
{
    return Write(column, Printf("%02d:%02d:%02d", value.GetHour(), value.GetMinute(), value.GetSecond()));
}

int MemoryArchive::WriteUInt(const std::string& column, unsigned value, const char* format)
{
    return Write(column, Printf(format, value));
}

int MemoryArchive::AddColumn(const std::string& column)
{
    // Columns can only be added before the first row, so every row stays as wide as the column
    // list.
    if (m_WriteTable < 0 || !m_Tables[m_WriteTable].rows.empty())
        return 0;
    m_Tables[m_WriteTable].columns.push_back(column);
    return 1;
}

int MemoryArchive::NewRow()
{
    if (m_WriteTable < 0 || m_Tables[m_WriteTable].columns.empty())
        return 0;
    Table& table = m_Tables[m_WriteTable];
    // The new row has one empty (nullopt) cell per column and becomes the row that writes go to.
    table.rows.emplace_back(table.columns.size());
    m_WriteRow = static_cast<int>(table.rows.size()) - 1;
    return 1;
}

int MemoryArchive::BeginTable(const std::string& name)
{
    // A repeated name adds another table; lookups by name find the first one. Writes fail until
    // NewRow, because the write row is reset.
    m_Tables.push_back(Table{name, {}, {}});
    m_WriteTable = static_cast<int>(m_Tables.size()) - 1;
    m_WriteRow = -1;
    return 1;
}

int MemoryArchive::GetRowCount()
{
    // Returns -1 when no table is selected, which tells that case apart from an empty table with 0
    // rows.
    return m_ReadTable < 0 ? -1 : static_cast<int>(m_Tables[m_ReadTable].rows.size());
}

int MemoryArchive::HasColumn(const std::string& column)
{
    if (m_ReadTable < 0)
        return 0;
    const auto& columns = m_Tables[m_ReadTable].columns;
    return std::find(columns.begin(), columns.end(), column) != columns.end() ? 1 : 0;
}

int MemoryArchive::HasTable(const std::string& name)
{
    return FindTable(name) ? 1 : 0;
}

int MemoryArchive::SelectRow(int index)
{
    // The index must lie in [0, row count).
    if (m_ReadTable < 0 || index < 0 || index >= GetRowCount())
        return 0;
    m_ReadRow = index;
    return 1;
}

int MemoryArchive::SelectTable(const std::string& name)
{
    for (std::size_t i = 0; i < m_Tables.size(); ++i)
    {
        if (m_Tables[i].name == name)
        {
            m_ReadTable = static_cast<int>(i);
            // Selecting a table clears the read row, so getters fail until SelectRow succeeds.
            m_ReadRow = -1;
            return 1;
        }
    }
    return 0;
}

const std::string* MemoryArchive::Read(const std::string& column)
{
    // Clearing first means any successful read leaves error code 0 and an empty message.
    ClearError();
    if (m_ReadTable < 0 || m_ReadRow < 0 || !HasColumn(column))
    {
        SetInvalidColumn(column);
        return nullptr;
    }
    const Table& table = m_Tables[m_ReadTable];
    const auto index = std::find(table.columns.begin(), table.columns.end(), column) - table.columns.begin();
    const auto& cell = table.rows[m_ReadRow][index];
    // A missing cell or one holding only spaces is reported as a missing value, an error distinct
    // from invalid text.
    if (!cell || Trimmed(*cell).empty())
    {
        SetError(ErrorValueMissing, "Value missing: " + column);
        return nullptr;
    }
    // The pointer refers into the table's storage and holds only until that table's rows change.
    return &*cell;
}

int MemoryArchive::Invalid(const std::string& column)
{
    SetError(ErrorInvalidValue, "Invalid value: " + column);
    return 0;
}

int MemoryArchive::GetBool(const std::string& column, int* out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    // For example, " yes " becomes "YES" and yields 1.
    std::string upper = Trimmed(*text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper != "YES" && upper != "NO")
        return Invalid(column);
    *out = upper == "YES" ? 1 : 0;
    return 1;
}

int MemoryArchive::GetDate(const std::string& column, ZuluDateTime& out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    int day = 0;
    int year = 0;
    char month[4] = {};
    // Expects day-letters-year. strcmp against Months is case sensitive, so "01-jan-2015" parses
    // here but matches no month and is reported invalid.
    if (std::sscanf(text->c_str(), "%d-%3[A-Za-z]-%d", &day, month, &year) != 3)
        return Invalid(column);
    for (int m = 0; m < 12; ++m)
    {
        if (std::strcmp(month, Months[m]) == 0)
        {
            // Changes are made on a copy, so on failure out is left unchanged, and its time of day
            // is kept.
            ZuluDateTime candidate(out);
            if (candidate.SetDay(day) && candidate.SetMonth(m + 1) && candidate.SetYear(year))
            {
                out = candidate;
                return 1;
            }
        }
    }
    return Invalid(column);
}

int MemoryArchive::GetTime(const std::string& column, ZuluDateTime& out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // As in GetDate, out keeps its date part and is unchanged on failure.
    ZuluDateTime candidate(out);
    if (std::sscanf(text->c_str(), "%d:%d:%d", &hour, &minute, &second) != 3 || !candidate.SetHour(hour) ||
        !candidate.SetMinute(minute) || !candidate.SetSecond(second))
        return Invalid(column);
    out = candidate;
    return 1;
}

int MemoryArchive::GetDouble(const std::string& column, double* out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    const std::string value = Trimmed(*text);
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // The whole trimmed text must be consumed: "1.5" is accepted, "1.5NM" is invalid.
    if (*end != '\0')
        return Invalid(column);
    *out = parsed;
    return 1;
}

int MemoryArchive::GetFloat(const std::string& column, float* out)
{
    double value = 0;
    if (!GetDouble(column, &value))
        return 0;
    *out = static_cast<float>(value);
    return 1;
}

int MemoryArchive::GetInt(const std::string& column, int* out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    const std::string value = Trimmed(*text);
    char* end = nullptr;
    // errno is reset so an out-of-range value reported by strtol as ERANGE is caught.
    errno = 0;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    if (*end != '\0' || errno != 0)
        return Invalid(column);
    *out = static_cast<int>(parsed);
    return 1;
}

int MemoryArchive::GetUInt(const std::string& column, unsigned* out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    const std::string value = Trimmed(*text);
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(value.c_str(), &end, 10);
    // strtoul accepts a leading minus and wraps it, so "-1" would become a huge value without this
    // check.
    if (*end != '\0' || errno != 0 || value[0] == '-')
        return Invalid(column);
    *out = static_cast<unsigned>(parsed);
    return 1;
}

int MemoryArchive::GetString(const std::string& column, std::string& out)
{
    const std::string* text = Read(column);
    if (!text)
        return 0;
    // Returns the raw text without trimming, unlike the numeric getters.
    out = *text;
    return 1;
}

MemoryArchive::Table* MemoryArchive::FindTable(const std::string& name)
{
    for (Table& table : m_Tables)
    {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

std::vector<std::string> MemoryArchive::TableNames() const
{
    std::vector<std::string> names;
    // Names come in creation order, repeats included.
    for (const Table& table : m_Tables)
        names.push_back(table.name);
    return names;
}

// Returns nullopt for an unknown table, a row out of range, an unknown column or an empty cell. It
// does not touch either cursor or the error state.
std::optional<std::string> MemoryArchive::Cell(const std::string& tableName, int row, const std::string& column)
{
    Table* table = FindTable(tableName);
    if (!table || row < 0 || row >= static_cast<int>(table->rows.size()))
        return std::nullopt;
    const auto found = std::find(table->columns.begin(), table->columns.end(), column);
    if (found == table->columns.end())
        return std::nullopt;
    return table->rows[row][found - table->columns.begin()];
}

void MemoryArchive::SetCell(const std::string& tableName, int row, const std::string& column,
                            const std::optional<std::string>& text)
{
    Table* table = FindTable(tableName);
    const auto found = std::find(table->columns.begin(), table->columns.end(), column);
    // The table must exist. A row out of range or an unknown column makes at() throw
    // std::out_of_range.
    table->rows.at(row).at(found - table->columns.begin()) = text;
}

void MemoryArchive::RemoveColumn(const std::string& tableName, const std::string& column)
{
    Table* table = FindTable(tableName);
    const auto found = std::find(table->columns.begin(), table->columns.end(), column);
    const auto index = found - table->columns.begin();
    // The matching cell is erased from every row so that cells stay aligned with the column names.
    table->columns.erase(found);
    for (auto& row : table->rows)
        row.erase(row.begin() + index);
}

MemoryArchive::Table& MemoryArchive::AddTable(const std::string& name, const std::vector<std::string>& columns)
{
    // The returned reference lives in m_Tables, so a later table addition may reallocate the
    // vector and invalidate it.
    m_Tables.push_back(Table{name, columns, {}});
    return m_Tables.back();
}

int MemoryArchive::AddRow(const std::string& tableName)
{
    Table* table = FindTable(tableName);
    // The new row has every cell empty, one per existing column.
    table->rows.emplace_back(table->columns.size());
    return static_cast<int>(table->rows.size()) - 1;
}
