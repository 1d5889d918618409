// Mission data as CSV text: per table a line "!" and the name, the header row
// of column names, one line per data row and an empty line. No quoting: values
// never hold a comma or a line break.
#pragma once

#include <string>
#include <vector>

#include "core/File.h"
#include "core/ValidationResponse.h"
#include "mission/DBArchiver.h"

struct CSVTable
{
    std::string name;
    // The first row is the header row; a row is its cell texts.
    std::vector<std::vector<std::string>> rows;
};

class CSVArchiver : public DBArchiver
{
public:
    // Throws the File wrapper's C string for a null or empty path and
    // QuendelErrorLst 13 when no file can be written in the path's place.
    // Creates nothing the user sees.
    explicit CSVArchiver(const char* path);
    explicit CSVArchiver(const std::string& path);
    ~CSVArchiver() override;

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

    // "YES" or "NO".
    int WriteBool(const std::string& column, int value) override;
    // "%u-%s-%u": day, month abbreviation, year.
    int WriteDate(const std::string& column, const ZuluDateTime& value) override;
    // Numbers are printed with the caller's format; a text that does not fit
    // 255 characters is refused.
    int WriteDouble(const std::string& column, double value, const char* format) override;
    int WriteFloat(const std::string& column, float value, const char* format) override;
    int WriteInt(const std::string& column, int value, const char* format) override;
    // Refused: 256 characters or more, a comma or a line break.
    int WriteString(const std::string& column, const std::string& value) override;
    // "%02u:%02u:%02u".
    int WriteTime(const std::string& column, const ZuluDateTime& value) override;
    int WriteUInt(const std::string& column, unsigned value, const char* format) override;
    // The user's coordinate-grid preference now.
    int GetPreferredGrid() override;
    int AddColumn(const std::string& column) override;
    int NewRow() override;
    int BeginTable(const std::string& name) override;

    // Writes the file: 1 when the file now holds the archive; 0 (an existing
    // file left as it was) when a write or the close failed.
    int WriteFile();
    // The text WriteFile writes.
    std::string GetText() const;

private:
    // Stores the text in the current row's cell of the column.
    int StoreCell(const std::string& column, const char* text);
    // Prints one value with the format and stores it.
    template <typename Value>
    int StorePrinted(const std::string& column, const char* format, Value value);
    int FindColumn(const std::string& column) const;

    std::vector<CSVTable> m_Tables;
    // Index of the table begun last, -1 before the first.
    int m_CurrentTable;
    // The current row is the last row of the current table.
    bool m_HasCurrentRow;
    FileReplacement m_File;
};

class CSVUnarchiver : public DBUnarchiver
{
public:
    // Parses the whole file. A file that cannot be opened or read makes result
    // invalid and leaves the archive empty; throws QuendelErrorLst 15 when
    // memory runs out.
    CSVUnarchiver(const char* path, ValidationResponse& result);
    CSVUnarchiver(const std::string& path, ValidationResponse& result);
    ~CSVUnarchiver() override;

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
    // An unknown name keeps the previous selection.
    int SelectTable(const std::string& name) override;
    // "YES" or "NO" in any letter case.
    int GetBool(const std::string& column, int* out) override;
    // Day-month-year with a month abbreviation.
    int GetDate(const std::string& column, ZuluDateTime& out) override;
    // Numbers are read up to the first character that does not belong to
    // them; values out of the type's range, and not-a-number or infinite
    // values, are refused (code 3).
    int GetDouble(const std::string& column, double* out) override;
    int GetFloat(const std::string& column, float* out) override;
    int GetInt(const std::string& column, int* out) override;
    // The text in upper case.
    int GetString(const std::string& column, std::string& out) override;
    // hh:mm:ss.
    int GetTime(const std::string& column, ZuluDateTime& out) override;
    // A negative number is refused.
    int GetUInt(const std::string& column, unsigned* out) override;

    void ParseFile(ValidationResponse& result);
    // Position of the column in the selected table's header row, or -1.
    int FindColumn(const std::string& column) const;
    const std::vector<CSVTable>& GetTables() const { return m_Tables; }

private:
    // The cell of the column in the selected row, or null with error code 1.
    const std::string* Lookup(const std::string& column);
    // Reads a number from the cell of the column with the scanner.
    template <typename Out, typename Scanner>
    int GetNumber(const std::string& column, Out* out, Scanner scanner);
    // 1 a line, 0 the end of the file, -1 a failed read.
    int ReadNonEmptyLine(std::string& line);

    File m_File;
    std::string m_Path;
    std::vector<CSVTable> m_Tables;
    const CSVTable* m_SelectedTable;
    const std::vector<std::string>* m_HeaderRow;
    const std::vector<std::string>* m_SelectedRow;
};
