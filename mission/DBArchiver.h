// Writing and reading a table archive: an ordered set of named tables, each a
// header row of column names and data rows whose cells are addressed by
// column name. The mission records use only these two interfaces; the back
// ends decide how the archive is stored.
#pragma once

#include <string>

class ZuluDateTime;

class DBArchiver
{
public:
    virtual ~DBArchiver();

    // Every write stores one value in the current row under a column of the
    // current table; 1 when done, 0 when refused. The C-string forms forward
    // to the std::string forms; a null name is refused.
    virtual int WriteBool(const std::string& column, int value) = 0;
    virtual int WriteBool(const char* column, int value);
    virtual int WriteDate(const std::string& column, const ZuluDateTime& value) = 0;
    virtual int WriteDate(const char* column, const ZuluDateTime& value);
    // The printf format serves text back ends only.
    virtual int WriteDouble(const std::string& column, double value, const char* format) = 0;
    virtual int WriteDouble(const char* column, double value, const char* format);
    virtual int WriteFloat(const std::string& column, float value, const char* format) = 0;
    virtual int WriteFloat(const char* column, float value, const char* format);
    virtual int WriteInt(const std::string& column, int value, const char* format) = 0;
    virtual int WriteInt(const char* column, int value, const char* format);
    virtual int WriteString(const std::string& column, const std::string& value) = 0;
    virtual int WriteString(const char* column, const std::string& value);
    virtual int WriteString(const std::string& column, const char* value);
    virtual int WriteString(const char* column, const char* value);
    virtual int WriteTime(const std::string& column, const ZuluDateTime& value) = 0;
    virtual int WriteTime(const char* column, const ZuluDateTime& value);
    virtual int WriteUInt(const std::string& column, unsigned value, const char* format) = 0;
    virtual int WriteUInt(const char* column, unsigned value, const char* format);

    // The grid in which waypoint positions are written, a CoordGridPreference
    // value: 0 MGRS-New, 1 MGRS-Old, 2 Lat/Lon.
    virtual int GetPreferredGrid() = 0;

    // Appends a column to the current table; all before its first row.
    virtual int AddColumn(const std::string& column) = 0;
    virtual int AddColumn(const char* column);
    // Starts a new row at the end of the current table.
    virtual int NewRow() = 0;
    // Starts a new table at the end of the archive; it becomes current.
    virtual int BeginTable(const std::string& name) = 0;
    virtual int BeginTable(const char* name);
};

class DBUnarchiver
{
public:
    // Outcome codes of the last getter.
    enum
    {
        ErrorNone = 0,
        ErrorInvalidColumn = 1,
        ErrorValueMissing = 2,
        ErrorInvalidValue = 3
    };

    DBUnarchiver();
    virtual ~DBUnarchiver();

    // Data rows of the selected table; -1 without a selection.
    virtual int GetRowCount() = 0;
    virtual int HasColumn(const std::string& column) = 0;
    virtual int HasColumn(const char* column);
    virtual int HasTable(const std::string& name) = 0;
    virtual int HasTable(const char* name);
    virtual int SelectRow(int index) = 0;
    virtual int SelectTable(const std::string& name) = 0;
    virtual int SelectTable(const char* name);

    // Each getter clears the error state, then either stores the cell's value
    // and returns 1, or returns 0 with the out argument unchanged and the
    // error code set (1 no such column or no selection, 2 empty cell,
    // 3 unreadable value).
    virtual int GetBool(const std::string& column, int* out) = 0;
    virtual int GetBool(const char* column, int* out);
    virtual int GetDate(const std::string& column, ZuluDateTime& out) = 0;
    virtual int GetDate(const char* column, ZuluDateTime& out);
    virtual int GetDouble(const std::string& column, double* out) = 0;
    virtual int GetDouble(const char* column, double* out);
    virtual int GetFloat(const std::string& column, float* out) = 0;
    virtual int GetFloat(const char* column, float* out);
    virtual int GetInt(const std::string& column, int* out) = 0;
    virtual int GetInt(const char* column, int* out);
    virtual int GetString(const std::string& column, std::string& out) = 0;
    virtual int GetString(const char* column, std::string& out);
    virtual int GetTime(const std::string& column, ZuluDateTime& out) = 0;
    virtual int GetTime(const char* column, ZuluDateTime& out);
    virtual int GetUInt(const std::string& column, unsigned* out) = 0;
    virtual int GetUInt(const char* column, unsigned* out);

    int GetErrorCode() const { return m_ErrorCode; }
    std::string GetErrorMessage() const { return m_ErrorMessage; }

protected:
    void ClearError();
    void SetError(int code, const std::string& message);
    // Code 1 with "Invalid Column Name: " and the name.
    void SetInvalidColumn(const std::string& column);

private:
    // The null-name outcome of the C-string getters.
    int RefuseNullColumn();

    int m_ErrorCode;
    std::string m_ErrorMessage;
};
