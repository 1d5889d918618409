// Record sets persisted as XML (an s:Schema with one s:AttributeType per
// column, then rs:data with one z:row per record), read with MSXML 6, and
// bound to a record layout by column ordinal.
//
//     XmlStream stream;                 // holds the XML text
//     XmlRecordset records;
//     records.Open(&stream);            // parses; S_OK or a failure
//     records.BindToRecordset(&binding);
//     for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) ...
//
// Everything in the text is untrusted: malformed XML, a bound column that is
// missing or of another type, and a value too large for its type or for its
// bound buffer all give a failure, never a write outside a buffer.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ComSupport.h"

struct IXMLDOMNode;

// Column data types of the binding entries.
enum AdoDataType : uint16_t
{
    adInteger = 3,
    adDouble = 5,
    adUnsignedInt = 19,
    adBigInt = 20,
    adVarChar = 200,
    adVarBinary = 204,
};

// What a bound status member receives.
enum AdoFieldStatus : uint32_t
{
    adFldOK = 0,
    adFldNull = 3,
};

// One bound column: where its value and status go in the binding object.
// Text columns (adVarChar) are zero-terminated within Size bytes.
struct AdoBindingEntry
{
    uint32_t Ordinal;  // from 1; 0 ends a table
    uint16_t DataType;
    uint8_t Precision;
    uint8_t Scale;
    uint32_t Size;
    uint32_t ValueOffset;
    uint32_t StatusOffset;
    int32_t Modifiable;
};

// Base of the record layouts bound to a record set.
class CADORecordBinding
{
public:
    virtual ~CADORecordBinding() = default;
    // The entries, ended by one with ordinal 0.
    virtual const AdoBindingEntry* GetADOBindingEntries() = 0;

protected:
    // Entry builders; offsets of members of this object.
    AdoBindingEntry TextEntry(uint32_t ordinal, const char* value, uint32_t size, const uint32_t* status) const;
    AdoBindingEntry FixedEntry(uint32_t ordinal, AdoDataType type, const void* value, uint32_t size,
                               const uint32_t* status) const;
    AdoBindingEntry DoubleEntry(uint32_t ordinal, const double* value, const uint32_t* status) const;

private:
    uint32_t OffsetOf(const void* member) const;
};

// The text the record set is opened from.
class XmlStream
{
public:
    enum
    {
        adTypeText = 2
    };

    HRESULT Open();
    bool IsOpen() const { return m_Open; }
    HRESULT SetType(int type);
    HRESULT SetCharset(const wchar_t* charset);
    HRESULT WriteText(const wchar_t* text, UINT length);
    HRESULT SetPosition(long position);
    void Close();
    const std::wstring& GetText() const { return m_Text; }

private:
    bool m_Open = false;
    std::wstring m_Text;
};

class XmlRecordset
{
public:
    XmlRecordset();
    ~XmlRecordset();
    XmlRecordset(const XmlRecordset&) = delete;
    XmlRecordset& operator=(const XmlRecordset&) = delete;

    // Parses the stream's text; the first record becomes current. MSXML 6
    // must be reachable (COM initialised on the thread).
    HRESULT Open(const XmlStream* source);
    bool IsOpen() const { return m_Open; }
    void Close();

    // Fills the binding object from the current record now and after every
    // move. Fails when a bound column is missing or of another type, or the
    // current record does not fit.
    HRESULT BindToRecordset(CADORecordBinding* binding);

    bool IsEOF() const { return m_Current == nullptr; }
    long GetRecordCount() const { return m_Count; }
    // A failure leaves the record set at its end.
    HRESULT MoveFirst();
    HRESULT MoveNext();

    // The value of column 'index' (from 0) of the current record: a byte
    // array (VT_ARRAY | VT_UI1) for binary columns, VT_NULL when absent.
    HRESULT GetFieldValue(long index, VARIANT* out);
    long GetFieldCount() const;

private:
    struct Column;
    struct Cell;

    HRESULT ReadSchema(IXMLDOMNode* schema);
    HRESULT ReadColumn(IXMLDOMNode* attributeType);
    // The first row element from 'node' on (itself included); null at the end.
    HRESULT SeekRow(IXMLDOMNode* node);
    HRESULT LoadCurrent();
    HRESULT FillBinding();
    int ColumnOfOrdinal(uint32_t ordinal) const;

    bool m_Open;
    long m_Count;
    std::vector<Column> m_Columns;
    std::vector<Cell> m_Cells;  // of the current record
    CComPtr<IUnknown> m_Document;
    CComPtr<IXMLDOMNode> m_Data;     // the rs:data element
    CComPtr<IXMLDOMNode> m_Current;  // the current z:row, null at the end
    CADORecordBinding* m_Binding;
};
