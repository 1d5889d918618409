/*
 * Writes mission tables to comma-separated text and reads them back. The writer keeps tables in
 * memory. BeginTable makes a table with an empty header row, AddColumn fills that header before
 * any data row, NewRow appends a row sized to the header, and each Write call prints one value
 * into that last row. WriteFile then joins everything with GetText and hands the text to the
 * FileReplacement to commit. The reader parses the whole file in its constructor into the same
 * CSVTable shape; SelectTable and SelectRow set pointers into that storage, and each Get call
 * finds its cell through the header and scans it with the local helpers, which follow the writer's
 * formats.
 */
#include "mission/files/CSVArchiver.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/TextFunctions.h"
#include "core/ZuluDateTime.h"

namespace
{

// A printed value is refused unless it fits here with its terminator, and WriteString uses the
// same limit, so a written cell holds at most 255 characters.
constexpr std::size_t FormatBufferSize = 256;

// Indexed by month minus one; the writer prints these and GetDate matches scanned letters against
// the same array, so both sides share one spelling.
const char* const MonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A comma or a line break in a name or value would change the table's shape
// when it is read back.
bool BreaksLayout(const std::string& text)
{
    return text.find_first_of(",\r\n") != std::string::npos;
}

// Works on a copy; the cast to unsigned char keeps bytes above 127 out of toupper's undefined
// negative range.
std::string ToUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The outcome of reading one number from a cell, as a scan would see it.
enum class Scan
{
    Missing, // nothing but blanks
    Invalid, // no number
    // Done means a number was read, though ScanInteger may have clamped it and ScanReal may give
    // an infinite or not-a-number value.
    Done
};

// Reads an unsigned decimal number at p, after blanks, in at most width
// characters (0: any). A minus sign or a value above UINT_MAX is refused.
bool ScanUnsigned(const char*& p, int width, unsigned& out)
{
    // Leading blanks do not count toward width, so " 7" with width 2 still allows two digits.
    while (IsBlank(*p))
        ++p;
    int used = 0;
    auto room = [&] { return width == 0 || used < width; };
    // An optional plus counts toward width: with width 2, "+12" reads only 1 and leaves p at the
    // 2.
    if (*p == '+' && room())
    {
        ++p;
        ++used;
    }
    // At least one digit must fit in the width, so a bare sign or a sign that used up the width
    // fails.
    if (!room() || !std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    unsigned long long value = 0;
    while (room() && std::isdigit(static_cast<unsigned char>(*p)))
    {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // The 64-bit sum is checked after each digit, so a value past UINT_MAX fails at the digit
        // that crosses it, before any wrap.
        if (value > UINT_MAX)
            return false;
        ++p;
        ++used;
    }
    out = static_cast<unsigned>(value);
    return true;
}

// The leading decimal integer of the text. One beyond [lowest, highest]
// reads as the nearer bound, never wrapped, so that the field's own check
// refuses it as the number it is.
Scan ScanInteger(const std::string& text, long long lowest, long long highest, long long& out)
{
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    // An empty or all-blank cell is Missing rather than Invalid, so callers can report a missing
    // value separately.
    if (!*p)
        return Scan::Missing;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // A sign must be followed by a digit: "+" alone or "-x" is Invalid.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return Scan::Invalid;
    unsigned long long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // The test is magnitude * 10 + digit > ULLONG_MAX rearranged so it cannot overflow; past
        // that the magnitude sticks at ULLONG_MAX. Characters after the digits are ignored, so
        // "12abc" reads 12.
        magnitude = magnitude > (ULLONG_MAX - digit) / 10 ? ULLONG_MAX : magnitude * 10 + digit;
    }
    if (negative)
    {
        // The magnitude of a negative lowest, so written that LLONG_MIN does
        // not overflow.
        const bool beyond = lowest >= 0 || magnitude > static_cast<unsigned long long>(-(lowest + 1)) + 1;
        out = beyond ? lowest : -static_cast<long long>(magnitude);
    }
    else
        out = magnitude > static_cast<unsigned long long>(highest) ? highest : static_cast<long long>(magnitude);
    return Scan::Done;
}

bool StartsWithWord(const char* p, const char* word)
{
    // The word is upper case and the text is upper-cased per character; the text's terminator
    // never equals a letter, so the loop stops at its end.
    for (; *word; ++p, ++word)
        if (std::toupper(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

// The leading real number of the text; a value too large for a double is
// infinite, and "INF" and "NAN" (any letter case) are read as such, so that
// the field's own check refuses them.
Scan ScanReal(const std::string& text, double& out)
{
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    if (!*p)
        return Scan::Missing;
    // Skips one sign so "-inf" and "+NaN" are recognised; the sign itself is applied from *p
    // below.
    const char* digits = p + (*p == '+' || *p == '-');
    // These words are handled before strtod; "infinity" also starts with INF and reads as
    // infinite, with its remaining letters ignored.
    if (StartsWithWord(digits, "INF") || StartsWithWord(digits, "NAN"))
    {
        const double value = StartsWithWord(digits, "NAN") ? NAN : HUGE_VAL;
        out = *p == '-' ? -value : value;
        return Scan::Done;
    }
    char* end = nullptr;
    // strtod takes the longest numeric prefix and gives HUGE_VAL on overflow; trailing text, as in
    // "1.5kg", is ignored, and end == p means no number at all.
    const double value = std::strtod(p, &end);
    if (end == p)
        return Scan::Invalid;
    out = value;
    return Scan::Done;
}

} // namespace

// ---- Writer

CSVArchiver::CSVArchiver(const char* path) : m_CurrentTable(-1), m_HasCurrentRow(false), m_File(path)
{
    // If the file cannot be begun the constructor throws, so no writer exists without a begun
    // file.
    if (!m_File.Begin())
        throw QuendelError::SaveError;
}

CSVArchiver::CSVArchiver(const std::string& path) : m_CurrentTable(-1), m_HasCurrentRow(false), m_File(path)
{
    if (!m_File.Begin())
        throw QuendelError::SaveError;
}

CSVArchiver::~CSVArchiver() = default;

int CSVArchiver::FindColumn(const std::string& column) const
{
    if (m_CurrentTable < 0)
        return -1;
    // rows.front() always exists because BeginTable creates every table with a header row; the
    // match is exact and case-sensitive.
    const std::vector<std::string>& header = m_Tables[m_CurrentTable].rows.front();
    const auto found = std::find(header.begin(), header.end(), column);
    return found == header.end() ? -1 : static_cast<int>(found - header.begin());
}

int CSVArchiver::StoreCell(const std::string& column, const char* text)
{
    // Without a row, with null text, an unknown column, or a comma or line break in the text,
    // nothing is stored and 0 is returned. A cell already set may be overwritten.
    if (!m_HasCurrentRow || !text)
        return 0;
    const int position = FindColumn(column);
    if (position < 0)
        return 0;
    try
    {
        const std::string value(text);
        if (BreaksLayout(value))
            return 0;
        // NewRow sized this row to the header, and AddColumn refuses new columns once a row
        // exists, so position is always inside the row.
        m_Tables[m_CurrentTable].rows.back()[position] = value;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return 1;
}

template <typename Value>
int CSVArchiver::StorePrinted(const std::string& column, const char* format, Value value)
{
    if (!format)
        return 0;
    char buffer[FormatBufferSize] = {};
    // The format must take exactly one argument of Value's type (double for WriteDouble and
    // WriteFloat alike), since it is passed to snprintf unchanged.
    const int printed = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the full length it needed, so 256 or more means the text was cut; the value
    // is refused rather than stored truncated.
    if (printed < 0 || static_cast<std::size_t>(printed) >= sizeof buffer)
        return 0;
    return StoreCell(column, buffer);
}

int CSVArchiver::WriteBool(const std::string& column, int value)
{
    // Goes through WriteString so the same length and layout checks apply.
    return WriteString(column, value ? std::string("YES") : std::string("NO"));
}

int CSVArchiver::WriteDate(const std::string& column, const ZuluDateTime& value)
{
    const int month = value.GetMonth();
    // A month outside 1 to 12 is written with the first abbreviation rather than indexing past the
    // array.
    const char* abbreviation = month >= 1 && month <= 12 ? MonthAbbreviations[month - 1] : MonthAbbreviations[0];
    char buffer[FormatBufferSize] = {};
    // Day and year are printed unpadded; GetDate reads them with no width limit.
    std::snprintf(buffer, sizeof buffer, "%u-%s-%u", static_cast<unsigned>(value.GetDay()), abbreviation,
                  static_cast<unsigned>(value.GetYear()));
    return StoreCell(column, buffer);
}

int CSVArchiver::WriteDouble(const std::string& column, double value, const char* format)
{
    return StorePrinted(column, format, value);
}

int CSVArchiver::WriteFloat(const std::string& column, float value, const char* format)
{
    // The float is widened to double, the type a variadic float argument becomes anyway, so one
    // format suits both float and double.
    return StorePrinted(column, format, static_cast<double>(value));
}

int CSVArchiver::WriteInt(const std::string& column, int value, const char* format)
{
    return StorePrinted(column, format, value);
}

int CSVArchiver::WriteString(const std::string& column, const std::string& value)
{
    // Refused here at 256 characters, the same bound the printed values get.
    if (value.size() >= FormatBufferSize)
        return 0;
    return StoreCell(column, value.c_str());
}

int CSVArchiver::WriteTime(const std::string& column, const ZuluDateTime& value)
{
    char buffer[FormatBufferSize] = {};
    // %02u pads to at least two digits; GetTime reads at most two characters per part, so a part
    // above 99 would not read back.
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", static_cast<unsigned>(value.GetHour()),
                  static_cast<unsigned>(value.GetMinute()), static_cast<unsigned>(value.GetSecond()));
    return StoreCell(column, buffer);
}

int CSVArchiver::WriteUInt(const std::string& column, unsigned value, const char* format)
{
    return StorePrinted(column, format, value);
}

int CSVArchiver::GetPreferredGrid()
{
    // Read on each call, so it reflects the preference at that moment.
    return GetCoordGridPreference();
}

int CSVArchiver::AddColumn(const std::string& column)
{
    // Columns come before the first row, so that every row has a cell for each.
    if (m_CurrentTable < 0 || column.empty() || BreaksLayout(column))
        return 0;
    CSVTable& table = m_Tables[m_CurrentTable];
    std::vector<std::string>& header = table.rows.front();
    // A column may be added only while the header is the table's only row; duplicates are refused
    // because FindColumn returns only the first match.
    if (table.rows.size() > 1 || std::find(header.begin(), header.end(), column) != header.end())
        return 0;
    try
    {
        header.push_back(column);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return 1;
}

int CSVArchiver::NewRow()
{
    // No row can be made before a column exists, so every row has at least one cell.
    if (m_CurrentTable < 0 || m_Tables[m_CurrentTable].rows.front().empty())
        return 0;
    CSVTable& table = m_Tables[m_CurrentTable];
    try
    {
        // The new row holds one empty string per header column; cells never written are saved as
        // empty fields, which the reader reports as missing values.
        table.rows.emplace_back(table.rows.front().size());
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // Stays true for later rows of this table; only BeginTable clears it.
    m_HasCurrentRow = true;
    return 1;
}

int CSVArchiver::BeginTable(const std::string& name)
{
    if (name.empty() || BreaksLayout(name))
        return 0;
    // Duplicate names are refused; the reader's SelectTable would reach only the first.
    for (const CSVTable& table : m_Tables)
    {
        if (table.name == name)
            return 0;
    }
    try
    {
        m_Tables.push_back({name, {std::vector<std::string>()}});
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // The new table becomes current; earlier tables cannot be reopened, so each table is finished
    // before the next begins.
    m_CurrentTable = static_cast<int>(m_Tables.size() - 1);
    m_HasCurrentRow = false;
    return 1;
}

std::string CSVArchiver::GetText() const
{
    std::string text;
    for (const CSVTable& table : m_Tables)
    {
        // For a table "WP" with columns A and B and one row 1, x, the text is
        // "!WP\r\nA,B\r\n1,x\r\n\r\n". Cells need no quoting because the writer refused commas and
        // line breaks.
        text += "!" + table.name + "\r\n";
        for (const std::vector<std::string>& row : table.rows)
        {
            for (std::size_t i = 0; i < row.size(); ++i)
            {
                if (i)
                    text += ',';
                text += row[i];
            }
            text += "\r\n";
        }
        // The empty line separates tables; the reader skips empty lines.
        text += "\r\n";
    }
    return text;
}

int CSVArchiver::WriteFile()
{
    std::string text;
    try
    {
        // The whole text is built before the file is touched, so running out of memory abandons
        // the file with nothing half-written.
        text = GetText();
    }
    catch (const std::bad_alloc&)
    {
        m_File.Abandon();
        return 0;
    }
    // A second WriteFile writes the file again.
    if (!m_File.GetFile() && !m_File.Begin())
        return 0;
    // With no tables the text is empty and the write is skipped; the commit then leaves an empty
    // file.
    if (!text.empty() && !m_File.GetFile()->Write(text.data(), static_cast<unsigned>(text.size())))
    {
        m_File.Abandon();
        return 0;
    }
    // The result is the commit's outcome; a failed commit returns 0.
    return m_File.Commit() ? 1 : 0;
}

// ---- Reader

CSVUnarchiver::CSVUnarchiver(const char* path, ValidationResponse& result)
    : m_File(path), m_Path(path), m_SelectedTable(nullptr), m_HeaderRow(nullptr), m_SelectedRow(nullptr)
{
    // Parsing happens here; failures are reported through result, and only running out of memory
    // throws.
    ParseFile(result);
}

CSVUnarchiver::CSVUnarchiver(const std::string& path, ValidationResponse& result)
    : m_File(path), m_Path(path), m_SelectedTable(nullptr), m_HeaderRow(nullptr), m_SelectedRow(nullptr)
{
    ParseFile(result);
}

CSVUnarchiver::~CSVUnarchiver() = default;

int CSVUnarchiver::ReadNonEmptyLine(std::string& line)
{
    while (!m_File.IsEof())
    {
        // A failed ReadLine counts as the end of the file if the file is now at its end, and
        // otherwise as a read error.
        if (!m_File.ReadLine(line))
            return m_File.IsEof() ? 0 : -1;
        TrimWhitespace(line);
        // Lines that are empty after TrimWhitespace are skipped, so blank separators between
        // tables do not matter.
        if (!line.empty())
            return 1;
    }
    return 0;
}

namespace
{

bool IsTableLine(const std::string& line)
{
    // A lone "!" does not start a table; at least one character must follow it.
    return line.size() >= 2 && line[0] == '!';
}

} // namespace

void CSVUnarchiver::ParseFile(ValidationResponse& result)
{
    // Every piece of state is reset, so ParseFile can run again on a live object; the selection
    // pointers into the old tables are dropped along with them.
    m_File.Close();
    result.SetValid(1);
    m_Tables.clear();
    m_SelectedTable = nullptr;
    m_HeaderRow = nullptr;
    m_SelectedRow = nullptr;
    if (!m_File.OpenForRead())
    {
        result.SetError("Could not open the specified file for reading.");
        return;
    }

    bool failed = false;
    try
    {
        std::string line;
        // A failure on the first read skips the loop and is reported below.
        failed = ReadNonEmptyLine(line) < 0;
        while (!failed && !m_File.IsEof())
        {
            // Lines before the first table line belong to no table and are skipped.
            if (!IsTableLine(line))
            {
                const int got = ReadNonEmptyLine(line);
                failed = got < 0;
                if (got <= 0)
                    break;
                continue;
            }
            // A spreadsheet pads the table line with commas.
            const std::size_t comma = line.find(',');
            // The name runs from after "!" to the first comma, so "!Waypoints,,," gives
            // "Waypoints".
            m_Tables.push_back({line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1), {}});
            CSVTable& table = m_Tables.back();
            bool nextTable = false;
            while (!m_File.IsEof())
            {
                std::string rowLine;
                const int got = ReadNonEmptyLine(rowLine);
                failed = got < 0;
                if (got <= 0)
                    break;
                // A table line ends this table; it is kept in line and nextTable makes the outer
                // loop start a new table from it.
                if (IsTableLine(rowLine))
                {
                    line = rowLine;
                    nextTable = true;
                    break;
                }
                std::vector<std::string> cells;
                if (!SplitString(rowLine, ",", cells))
                    throw std::bad_alloc();
                // The first row becomes the header and is never padded; shorter data rows get
                // empty cells up to the header width, and longer rows are kept as they are.
                if (!table.rows.empty() && cells.size() < table.rows.front().size())
                    cells.resize(table.rows.front().size());
                table.rows.push_back(std::move(cells));
            }
            // The end of the file or a read error ends both loops.
            if (!nextTable)
                break;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Partial tables are discarded and result gets a message before the throw, so the caller
        // has both.
        m_Tables.clear();
        m_File.Close();
        result.SetError("Quendel could not allocate memory needed for program execution.");
        throw QuendelError::MemoryAllocationFailed;
    }
    m_File.Close();
    // After a read error all tables are dropped, so a half-read file is never used.
    if (failed)
    {
        m_Tables.clear();
        result.SetError("There was an error reading from the file.");
    }
}

int CSVUnarchiver::HasTable(const std::string& name)
{
    for (const CSVTable& table : m_Tables)
    {
        if (table.name == name)
            return 1;
    }
    return 0;
}

int CSVUnarchiver::SelectTable(const std::string& name)
{
    for (const CSVTable& table : m_Tables)
    {
        if (table.name == name)
        {
            // Points into m_Tables and stays valid until ParseFile runs again; with duplicate
            // names the first table wins.
            m_SelectedTable = &table;
            // A table whose line had no rows after it has no header, so FindColumn and SelectRow
            // fail for it.
            m_HeaderRow = table.rows.empty() ? nullptr : &table.rows.front();
            m_SelectedRow = nullptr;
            return 1;
        }
    }
    return 0;
}

int CSVUnarchiver::GetRowCount()
{
    if (!m_SelectedTable || m_SelectedTable->rows.empty())
        return -1;
    // The header is not counted: -1 means no table or no header, 0 means a header with no data
    // rows.
    const std::size_t rows = m_SelectedTable->rows.size() - 1;
    return rows > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(rows);
}

int CSVUnarchiver::HasColumn(const std::string& column)
{
    return FindColumn(column) >= 0 ? 1 : 0;
}

int CSVUnarchiver::SelectRow(int index)
{
    // GetRowCount is -1 without a header, so the index test also refuses every index then.
    if (!m_SelectedTable || !m_HeaderRow || index < 0 || index >= GetRowCount())
        return 0;
    // Index 0 is the first data row; the +1 skips the header.
    m_SelectedRow = &m_SelectedTable->rows[static_cast<std::size_t>(index) + 1];
    return 1;
}

int CSVUnarchiver::FindColumn(const std::string& column) const
{
    if (!m_SelectedTable || !m_HeaderRow)
        return -1;
    const auto found = std::find(m_HeaderRow->begin(), m_HeaderRow->end(), column);
    return found == m_HeaderRow->end() ? -1 : static_cast<int>(found - m_HeaderRow->begin());
}

const std::string* CSVUnarchiver::Lookup(const std::string& column)
{
    // Cleared first, so the error state describes only this lookup.
    ClearError();
    const int position = FindColumn(column);
    // Without a selected row, for an unknown column, or when a row is shorter than the header, the
    // lookup fails with an invalid-column error.
    if (!m_SelectedRow || position < 0 || static_cast<std::size_t>(position) >= m_SelectedRow->size())
    {
        SetInvalidColumn(column);
        return nullptr;
    }
    return &(*m_SelectedRow)[position];
}

int CSVUnarchiver::GetBool(const std::string& column, int* out)
{
    const std::string* cell = Lookup(column);
    if (!cell)
        return 0;
    if (cell->empty())
    {
        SetError(ErrorValueMissing, std::string());
        return 0;
    }
    // Compared in upper case, so "yes", "Yes" and "YES" all read as 1.
    const std::string upper = ToUpper(*cell);
    // A null out is reported as an invalid value, after the value itself has been checked.
    if ((upper != "YES" && upper != "NO") || !out)
    {
        SetError(ErrorInvalidValue, "Invalid Boolean Value: " + *cell);
        return 0;
    }
    *out = upper == "YES" ? 1 : 0;
    return 1;
}

int CSVUnarchiver::GetString(const std::string& column, std::string& out)
{
    const std::string* cell = Lookup(column);
    if (!cell)
        return 0;
    if (cell->empty())
    {
        SetError(ErrorValueMissing, std::string());
        return 0;
    }
    // The text is returned upper-cased, so text written in lower case does not read back
    // unchanged.
    out = ToUpper(*cell);
    return 1;
}

template <typename Out, typename Scanner>
int CSVUnarchiver::GetNumber(const std::string& column, Out* out, Scanner scanner)
{
    const std::string* cell = Lookup(column);
    if (!cell)
        return 0;
    // The scanner writes into this local, so out is left untouched on every failure.
    Out value{};
    const Scan scan = scanner(*cell, value);
    if (scan == Scan::Missing)
    {
        SetError(ErrorValueMissing, std::string());
        return 0;
    }
    // A null out is reported as an invalid value, not as a missing one.
    if (scan == Scan::Invalid || !out)
    {
        SetError(ErrorInvalidValue, "Invalid Value: " + *cell);
        return 0;
    }
    *out = value;
    return 1;
}

int CSVUnarchiver::GetInt(const std::string& column, int* out)
{
    return GetNumber(column, out, [](const std::string& cell, int& value) {
        long long wide = 0;
        // The range keeps the cast to int exact; "3000000000" reads as INT_MAX and counts as Done.
        const Scan scan = ScanInteger(cell, INT_MIN, INT_MAX, wide);
        value = static_cast<int>(wide);
        return scan;
    });
}

int CSVUnarchiver::GetUInt(const std::string& column, unsigned* out)
{
    return GetNumber(column, out, [](const std::string& cell, unsigned& value) {
        long long wide = 0;
        // With lowest 0, a negative text reads 0 and a text above UINT_MAX reads UINT_MAX, both
        // Done.
        const Scan scan = ScanInteger(cell, 0, UINT_MAX, wide);
        value = static_cast<unsigned>(wide);
        return scan;
    });
}

int CSVUnarchiver::GetFloat(const std::string& column, float* out)
{
    return GetNumber(column, out, [](const std::string& cell, float& value) {
        double wide = 0.0;
        const Scan scan = ScanReal(cell, wide);
        // Beyond the float's range the value is infinite, as the narrowing
        // itself does not promise.
        value = std::fabs(wide) > FLT_MAX ? (wide < 0 ? -HUGE_VALF : HUGE_VALF) : static_cast<float>(wide);
        return scan;
    });
}

int CSVUnarchiver::GetDouble(const std::string& column, double* out)
{
    // ScanReal already has the scanner's form for Out = double.
    return GetNumber(column, out, ScanReal);
}

int CSVUnarchiver::GetDate(const std::string& column, ZuluDateTime& out)
{
    const std::string* cell = Lookup(column);
    if (!cell)
        return 0;
    // Upper-cased so "mar" matches "MAR"; the error message also shows the upper-cased text.
    const std::string upper = ToUpper(*cell);
    const char* p = upper.c_str();
    while (IsBlank(*p))
        ++p;
    if (!*p)
    {
        SetError(ErrorValueMissing, std::string());
        return 0;
    }

    // day-MON-year, as "%u-%3[A-Z]-%u" reads it.
    unsigned day = 0, year = 0;
    std::string letters;
    // ScanUnsigned skips blanks before the day and before the year, but the dashes must follow
    // directly.
    bool scanned = ScanUnsigned(p, 0, day) && *p == '-';
    if (scanned)
    {
        ++p;
        // At most three letters are taken, so "MARCH" reads "MAR" and then fails on the C, which
        // is not a dash.
        while (letters.size() < 3 && *p >= 'A' && *p <= 'Z')
            letters += *p++;
        scanned = !letters.empty() && *p == '-';
    }
    if (scanned)
    {
        ++p;
        scanned = ScanUnsigned(p, 0, year);
    }
    // 13 stays when no abbreviation matches and goes to CheckMonth like any other value.
    int month = 13;
    for (int i = 0; i < 12; ++i)
    {
        if (letters == MonthAbbreviations[i])
            month = i + 1;
    }
    // Day and year are kept within INT_MAX before the int casts, and all three parts are checked
    // before any is set, so out is unchanged on failure. Text after the year is ignored.
    if (!scanned || day > INT_MAX || year > INT_MAX || !out.CheckDay(static_cast<int>(day)).IsValid() ||
        !out.CheckMonth(month).IsValid() || !out.CheckYear(static_cast<int>(year)).IsValid())
    {
        SetError(ErrorInvalidValue, "Invalid Date Value: " + upper);
        return 0;
    }
    // Only the date parts are set; out's time of day stays as it was.
    out.SetDay(static_cast<int>(day));
    out.SetMonth(month);
    out.SetYear(static_cast<int>(year));
    return 1;
}

int CSVUnarchiver::GetTime(const std::string& column, ZuluDateTime& out)
{
    const std::string* cell = Lookup(column);
    if (!cell)
        return 0;
    const char* p = cell->c_str();
    while (IsBlank(*p))
        ++p;
    if (!*p)
    {
        SetError(ErrorValueMissing, std::string());
        return 0;
    }

    // "%02u:%02u:%02u": each part at most two characters.
    unsigned hour = 0, minute = 0, second = 0;
    // Each part is at most two characters, so "7:5:9" is accepted and "123:00:00" fails when the 3
    // is found where a colon should be.
    const bool scanned = ScanUnsigned(p, 2, hour) && *p++ == ':' && ScanUnsigned(p, 2, minute) && *p++ == ':' &&
                         ScanUnsigned(p, 2, second);
    if (!scanned || !out.CheckHour(static_cast<int>(hour)).IsValid() ||
        !out.CheckMinute(static_cast<int>(minute)).IsValid() || !out.CheckSecond(static_cast<int>(second)).IsValid())
    {
        SetError(ErrorInvalidValue, "Invalid Time Value: " + *cell);
        return 0;
    }
    // Only the time parts are set; out's date stays as it was.
    out.SetHour(static_cast<int>(hour));
    out.SetMinute(static_cast<int>(minute));
    out.SetSecond(static_cast<int>(second));
    return 1;
}
