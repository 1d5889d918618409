/*
 * Adapts the C-string overloads of the archive writer and reader to their std::string forms. Each
 * overload passes its name through WithName, which turns a null pointer or a failed string
 * allocation into a refusal and otherwise calls the pure virtual std::string overload that a back
 * end implements. The writer and the reader's table and column queries refuse with a bare 0. The
 * reader's getters also record error code 1 through RefuseNullColumn, so GetErrorCode and
 * GetErrorMessage describe the refusal.
 */
#include "mission/DBArchiver.h"

#include <new>

namespace
{

// Builds the std::string form of a C-string name and runs the call with it;
// a null name, or a name that cannot be built, gives failed().
template <typename Call, typename Failed>
int WithName(const char* name, Call call, Failed failed)
{
    // Checked before the conversion, because building a std::string from a null pointer is
    // undefined.
    if (!name)
        return failed();
    std::string text;
    // Only the allocation is guarded; the call runs outside the try, so exceptions from the back
    // end reach the caller.
    try
    {
        text = name;
    }
    catch (const std::bad_alloc&)
    {
        return failed();
    }
    return call(text);
}

// The failure result of every writer and of the reader's table and column queries: 0, with the
// error state left alone.
int Refused()
{
    return 0;
}

} // namespace

DBArchiver::~DBArchiver() = default;

int DBArchiver::WriteBool(const char* column, int value)
{
    return WithName(column, [&](const std::string& c) { return WriteBool(c, value); }, Refused);
}

int DBArchiver::WriteDate(const char* column, const ZuluDateTime& value)
{
    return WithName(column, [&](const std::string& c) { return WriteDate(c, value); }, Refused);
}

int DBArchiver::WriteDouble(const char* column, double value, const char* format)
{
    return WithName(column, [&](const std::string& c) { return WriteDouble(c, value, format); }, Refused);
}

int DBArchiver::WriteFloat(const char* column, float value, const char* format)
{
    return WithName(column, [&](const std::string& c) { return WriteFloat(c, value, format); }, Refused);
}

int DBArchiver::WriteInt(const char* column, int value, const char* format)
{
    return WithName(column, [&](const std::string& c) { return WriteInt(c, value, format); }, Refused);
}

int DBArchiver::WriteString(const char* column, const std::string& value)
{
    return WithName(column, [&](const std::string& c) { return WriteString(c, value); }, Refused);
}

int DBArchiver::WriteString(const std::string& column, const char* value)
{
    // Only the value is converted here, so a null value is refused and the std::string column goes
    // straight to the pure virtual form.
    return WithName(value, [&](const std::string& v) { return WriteString(column, v); }, Refused);
}

int DBArchiver::WriteString(const char* column, const char* value)
{
    // Two steps: the value is converted here, then the overload taking a C-string column and a
    // std::string value converts the column. A null in either argument therefore gives 0; a null
    // column with a non-null value passes this check and is refused by the second WithName.
    return WithName(value, [&](const std::string& v) { return WriteString(column, v); }, Refused);
}

int DBArchiver::WriteTime(const char* column, const ZuluDateTime& value)
{
    return WithName(column, [&](const std::string& c) { return WriteTime(c, value); }, Refused);
}

int DBArchiver::WriteUInt(const char* column, unsigned value, const char* format)
{
    return WithName(column, [&](const std::string& c) { return WriteUInt(c, value, format); }, Refused);
}

int DBArchiver::AddColumn(const char* column)
{
    return WithName(column, [&](const std::string& c) { return AddColumn(c); }, Refused);
}

int DBArchiver::BeginTable(const char* name)
{
    return WithName(name, [&](const std::string& n) { return BeginTable(n); }, Refused);
}

// The error state starts as ErrorNone with an empty message, the same state that ClearError
// restores.
DBUnarchiver::DBUnarchiver() : m_ErrorCode(ErrorNone)
{
}

DBUnarchiver::~DBUnarchiver() = default;

void DBUnarchiver::ClearError()
{
    m_ErrorCode = ErrorNone;
    m_ErrorMessage.clear();
}

void DBUnarchiver::SetError(int code, const std::string& message)
{
    m_ErrorCode = code;
    m_ErrorMessage = message;
}

void DBUnarchiver::SetInvalidColumn(const std::string& column)
{
    SetError(ErrorInvalidColumn, "Invalid Column Name: " + column);
}

// Returns 0 so it can serve as the failed() branch of WithName. Every conversion failure of a
// getter's column name, whether from a null pointer or a failed allocation, ends here and reports
// <NULL>.
int DBUnarchiver::RefuseNullColumn()
{
    SetError(ErrorInvalidColumn, "Invalid Column Name: <NULL>");
    return 0;
}

// Unlike the getters, a null name here yields 0 without setting an error code.
int DBUnarchiver::HasColumn(const char* column)
{
    return WithName(column, [&](const std::string& c) { return HasColumn(c); }, Refused);
}

int DBUnarchiver::HasTable(const char* name)
{
    return WithName(name, [&](const std::string& n) { return HasTable(n); }, Refused);
}

int DBUnarchiver::SelectTable(const char* name)
{
    return WithName(name, [&](const std::string& n) { return SelectTable(n); }, Refused);
}

// Defines one C-string getter. The column is converted and the std::string overload of the same
// getter is called; only a null or unconvertible name is handled here, through RefuseNullColumn.
#define QUENDEL_GETTER_BY_CNAME(Getter, OutType)                                               \
    int DBUnarchiver::Getter(const char* column, OutType out)                                  \
    {                                                                                          \
        return WithName(column, [&](const std::string& c) { return Getter(c, out); },          \
                        [this] { return RefuseNullColumn(); });                                \
    }

QUENDEL_GETTER_BY_CNAME(GetBool, int*)
QUENDEL_GETTER_BY_CNAME(GetDate, ZuluDateTime&)
QUENDEL_GETTER_BY_CNAME(GetDouble, double*)
QUENDEL_GETTER_BY_CNAME(GetFloat, float*)
QUENDEL_GETTER_BY_CNAME(GetInt, int*)
QUENDEL_GETTER_BY_CNAME(GetString, std::string&)
QUENDEL_GETTER_BY_CNAME(GetTime, ZuluDateTime&)
QUENDEL_GETTER_BY_CNAME(GetUInt, unsigned*)

#undef QUENDEL_GETTER_BY_CNAME
