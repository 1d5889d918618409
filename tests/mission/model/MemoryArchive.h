// An in-memory table archive for the tests: cells hold the texts a text
// back end would write (YES/NO, 05-MAR-2007, 12:30:00, printf numbers), so
// rows can be written by the records or set up by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mission/DBArchiver.h"

class MemoryArchive : public DBArchiver, public DBUnarchiver
{
public:
    struct Table
    {
        std::string name;
        std::vector<std::string> columns;
        std::vector<std::vector<std::optional<std::string>>> rows;
    };

    explicit MemoryArchive(int preferredGrid = 2) : m_PreferredGrid(preferredGrid) {}

    // --- writing ---
    using DBArchiver::WriteBool;
    using DBArchiver::WriteDate;
    using DBArchiver::WriteDouble;
    using DBArchiver::WriteFloat;
    using DBArchiver::WriteInt;
    using DBArchiver::WriteString;
    using DBArchiver::WriteTime;
    using DBArchiver::WriteUInt;
    using DBArchiver::AddColumn;
    using DBArchiver::BeginTable;
    int WriteBool(const std::string& column, int value) override;
    int WriteDate(const std::string& column, const ZuluDateTime& value) override;
    int WriteDouble(const std::string& column, double value, const char* format) override;
    int WriteFloat(const std::string& column, float value, const char* format) override;
    int WriteInt(const std::string& column, int value, const char* format) override;
    int WriteString(const std::string& column, const std::string& value) override;
    int WriteTime(const std::string& column, const ZuluDateTime& value) override;
    int WriteUInt(const std::string& column, unsigned value, const char* format) override;
    int GetPreferredGrid() override { return m_PreferredGrid; }
    int AddColumn(const std::string& column) override;
    int NewRow() override;
    int BeginTable(const std::string& name) override;

    // --- reading ---
    using DBUnarchiver::HasColumn;
    using DBUnarchiver::HasTable;
    using DBUnarchiver::SelectTable;
    using DBUnarchiver::GetBool;
    using DBUnarchiver::GetDate;
    using DBUnarchiver::GetDouble;
    using DBUnarchiver::GetFloat;
    using DBUnarchiver::GetInt;
    using DBUnarchiver::GetString;
    using DBUnarchiver::GetTime;
    using DBUnarchiver::GetUInt;
    int GetRowCount() override;
    int HasColumn(const std::string& column) override;
    int HasTable(const std::string& name) override;
    int SelectRow(int index) override;
    int SelectTable(const std::string& name) override;
    int GetBool(const std::string& column, int* out) override;
    int GetDate(const std::string& column, ZuluDateTime& out) override;
    int GetDouble(const std::string& column, double* out) override;
    int GetFloat(const std::string& column, float* out) override;
    int GetInt(const std::string& column, int* out) override;
    int GetString(const std::string& column, std::string& out) override;
    int GetTime(const std::string& column, ZuluDateTime& out) override;
    int GetUInt(const std::string& column, unsigned* out) override;

    // --- test set-up ---
    Table* FindTable(const std::string& name);
    std::vector<std::string> TableNames() const;
    // The text of a cell, or nullopt when empty or absent.
    std::optional<std::string> Cell(const std::string& table, int row, const std::string& column);
    void SetCell(const std::string& table, int row, const std::string& column, const std::optional<std::string>& text);
    void RemoveColumn(const std::string& table, const std::string& column);
    // Adds a table with the columns and no rows; returns it.
    Table& AddTable(const std::string& name, const std::vector<std::string>& columns);
    // Appends an empty row and returns its index.
    int AddRow(const std::string& table);

private:
    int Write(const std::string& column, const std::string& text);
    // The cell text for a getter; sets the error state when there is none.
    const std::string* Read(const std::string& column);
    int Invalid(const std::string& column);

    int m_PreferredGrid;
    std::vector<Table> m_Tables;
    int m_WriteTable = -1;
    int m_WriteRow = -1;
    int m_ReadTable = -1;
    int m_ReadRow = -1;
};
