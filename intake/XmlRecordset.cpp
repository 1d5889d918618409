// XML record sets read with MSXML 6.
#include "intake/XmlRecordset.h"

#include <msxml2.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "core/TextFunctions.h"

namespace {

// mingw declares neither the MSXML 6 document class nor these interface ids.
const CLSID kClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
const IID kIidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// The schema, data type and rowset namespaces that elements and attributes must carry, each
// matched as exact text.
const wchar_t kSchemaNamespace[] = L"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
const wchar_t kTypeNamespace[] = L"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
const wchar_t kRowsetNamespace[] = L"urn:schemas-microsoft-com:rowset";

// Column types a schema may declare; TypeFromName maps one or more type names onto each, so "int"
// and "i4" both give Int, and "r8" and "float" both give Double.
enum class ColumnType
{
    String,
    Int,
    BigInt,
    UnsignedInt,
    Double,
    Binary,
};

bool SameText(BSTR text, const wchar_t* expected)
{
    // A null BSTR never matches, not even against an empty expected text.
    return text && std::wcscmp(text, expected) == 0;
}

// An element of the given local name in the given namespace (none: any).
bool IsElement(IXMLDOMNode* node, const wchar_t* name, const wchar_t* ns)
{
    DOMNodeType type = NODE_INVALID;
    if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT)
        return false;
    // baseName is the local name without a prefix, so a prefixed and an unprefixed element both
    // match when the namespace agrees.
    CComBSTR base;
    if (FAILED(node->get_baseName(&base)) || !SameText(base, name))
        return false;
    if (!ns)
        return true;
    CComBSTR uri;
    return SUCCEEDED(node->get_namespaceURI(&uri)) && SameText(uri, ns);
}

// The text of attribute 'name' in namespace 'ns' (empty for none); false
// when absent.
bool GetAttribute(IXMLDOMNode* node, const wchar_t* name, const wchar_t* ns, CComBSTR& value)
{
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(&attributes)) || !attributes)
        return false;
    CComPtr<IXMLDOMNode> attribute;
    CComBSTR nameText(name), nsText(ns);
    // getQualifiedItem returns S_FALSE with no node when the attribute is absent, so anything but
    // S_OK counts as missing.
    if (attributes->getQualifiedItem(nameText, nsText, &attribute) != S_OK || !attribute)
        return false;
    return SUCCEEDED(attribute->get_text(&value));
}

CComPtr<IXMLDOMNode> FirstChild(IXMLDOMNode* node)
{
    CComPtr<IXMLDOMNode> child;
    // get_firstChild returns S_FALSE at a leaf; releasing on any result but S_OK makes the
    // returned pointer null exactly when there is no child, which ends the callers' loops.
    if (node->get_firstChild(&child) != S_OK)
        child.Release();
    return child;
}

CComPtr<IXMLDOMNode> NextSibling(IXMLDOMNode* node)
{
    CComPtr<IXMLDOMNode> next;
    // As in FirstChild, a null result marks the last sibling.
    if (node->get_nextSibling(&next) != S_OK)
        next.Release();
    return next;
}

// Whole-text decimal numbers; false for anything else or out of range.
bool ParseSigned(const std::wstring& text, long long low, long long high, long long& out)
{
    // wcstoll would skip leading white space, so it is refused here, and the end check refuses
    // trailing text: " 12" and "12 " both fail, while "+12" passes.
    if (text.empty() || std::iswspace(text[0]))
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    // errno catches values past the long long range, and low and high then narrow it.
    if (errno != 0 || *end != 0 || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseUnsigned32(const std::wstring& text, long long& out)
{
    // wcstoll accepts a sign, and "-0" would pass the range check as 0, so a leading minus is
    // refused first.
    if (text.empty() || text[0] == L'-')
        return false;
    return ParseSigned(text, 0, 0xFFFFFFFFLL, out);
}

bool ParseDouble(const std::wstring& text, double& out)
{
    if (text.empty() || std::iswspace(text[0]))
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(text.c_str(), &end);
    // Underflow is accepted with the tiny value wcstod returns, while overflow to infinity is
    // refused; text such as "inf" or "nan" sets no error and passes.
    if (*end != 0 || (errno == ERANGE && std::isinf(value)))
        return false;
    out = value;
    return true;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool ParseHex(const std::wstring& text, std::vector<uint8_t>& out)
{
    // Two digits make a byte, high nibble first, so "0aFF" gives 0x0A 0xFF and an empty text gives
    // no bytes; on a bad digit, out is left partly written.
    if (text.size() % 2 != 0)
        return false;
    out.resize(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

bool TypeFromName(BSTR name, ColumnType& type)
{
    static const struct
    {
        const wchar_t* name;
        ColumnType type;
    } kTypes[] = {
        {L"string", ColumnType::String}, {L"int", ColumnType::Int},   {L"i4", ColumnType::Int},
        {L"i8", ColumnType::BigInt},     {L"ui4", ColumnType::UnsignedInt}, {L"r8", ColumnType::Double},
        {L"float", ColumnType::Double},  {L"bin.hex", ColumnType::Binary},
    };
    for (const auto& entry : kTypes) {
        if (SameText(name, entry.name)) {
            type = entry.type;
            return true;
        }
    }
    return false;
}

bool Compatible(ColumnType column, uint16_t bound)
{
    // An adBigInt field may also take an Int column, which FillBinding widens; every other bound
    // type needs its own column type, and unknown types fail.
    switch (bound) {
    case adVarChar:
        return column == ColumnType::String;
    case adInteger:
        return column == ColumnType::Int;
    case adBigInt:
        return column == ColumnType::BigInt || column == ColumnType::Int;
    case adUnsignedInt:
        return column == ColumnType::UnsignedInt;
    case adDouble:
        return column == ColumnType::Double;
    case adVarBinary:
        return column == ColumnType::Binary;
    default:
        return false;
    }
}

} // namespace

// ---- binding entries

uint32_t CADORecordBinding::OffsetOf(const void* member) const
{
    // Members are stored as byte offsets from the binding object, so they must lie inside it;
    // FillBinding adds these offsets back to the bound object's address.
    return static_cast<uint32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(this));
}

AdoBindingEntry CADORecordBinding::TextEntry(uint32_t ordinal, const char* value, uint32_t size,
                                             const uint32_t* status) const
{
    return {ordinal, adVarChar, 0, 0, size, OffsetOf(value), OffsetOf(status), 1};
}

AdoBindingEntry CADORecordBinding::FixedEntry(uint32_t ordinal, AdoDataType type, const void* value, uint32_t size,
                                              const uint32_t* status) const
{
    return {ordinal, type, 0, 0, size, OffsetOf(value), OffsetOf(status), 1};
}

AdoBindingEntry CADORecordBinding::DoubleEntry(uint32_t ordinal, const double* value, const uint32_t* status) const
{
    // Doubles get the fixed 8-byte size that FillBinding requires.
    return {ordinal, adDouble, 10, 5, sizeof(double), OffsetOf(value), OffsetOf(status), 1};
}

// ---- stream

HRESULT XmlStream::Open()
{
    // Opening drops any earlier text; the stream only collects wide text in memory for
    // XmlRecordset::Open.
    m_Text.clear();
    m_Open = true;
    return S_OK;
}

HRESULT XmlStream::SetType(int type)
{
    // Only a text type, a UTF-8 charset in any letter case and position 0 are accepted, and each
    // call fails while the stream is closed.
    return m_Open && type == adTypeText ? S_OK : E_INVALIDARG;
}

HRESULT XmlStream::SetCharset(const wchar_t* charset)
{
    return m_Open && charset && _wcsicmp(charset, L"UTF-8") == 0 ? S_OK : E_INVALIDARG;
}

HRESULT XmlStream::WriteText(const wchar_t* text, UINT length)
{
    if (!m_Open)
        return E_FAIL;
    try {
        // length characters are appended as given, embedded zeros included, and a null text
        // appends nothing.
        if (text)
            m_Text.append(text, length);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT XmlStream::SetPosition(long position)
{
    return m_Open && position == 0 ? S_OK : E_INVALIDARG;
}

void XmlStream::Close()
{
    m_Open = false;
    // Swapping with an empty string releases the buffer, which clear alone would keep.
    std::wstring().swap(m_Text);
}

// ---- record set

struct XmlRecordset::Column
{
    // Name is matched against the attribute names of each row, and Ordinal, from 1 to 65535, is
    // what binding entries refer to.
    std::wstring Name;
    uint32_t Ordinal;
    ColumnType Type;
    uint32_t MaxLength;  // characters of a string column; 0 for no limit
};

struct XmlRecordset::Cell
{
    // A cell is null until a row supplies its attribute; only the member for the column type is
    // meaningful: Integer for the three integer types, otherwise Real, Text or Bytes.
    bool Null = true;
    long long Integer = 0;
    double Real = 0;
    std::string Text;
    std::vector<uint8_t> Bytes;
};

XmlRecordset::XmlRecordset() : m_Open(false), m_Count(0), m_Binding(nullptr) {}

XmlRecordset::~XmlRecordset()
{
    Close();
}

void XmlRecordset::Close()
{
    m_Current.Release();
    m_Data.Release();
    m_Document.Release();
    m_Columns.clear();
    m_Cells.clear();
    m_Binding = nullptr;
    m_Count = 0;
    m_Open = false;
}

long XmlRecordset::GetFieldCount() const
{
    return static_cast<long>(m_Columns.size());
}

int XmlRecordset::ColumnOfOrdinal(uint32_t ordinal) const
{
    for (std::size_t i = 0; i < m_Columns.size(); ++i)
        if (m_Columns[i].Ordinal == ordinal)
            return static_cast<int>(i);
    return -1;
}

HRESULT XmlRecordset::Open(const XmlStream* source)
{
    // Closing first means a failed reopen keeps no state from an earlier document.
    Close();
    if (!source || !source->IsOpen())
        return E_INVALIDARG;
    try {
        CComPtr<IXMLDOMDocument2> document;
        HRESULT hr = ::CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2,
                                        reinterpret_cast<void**>(&document));
        if (FAILED(hr))
            return hr;
        // Outside text: no document types, nothing fetched from elsewhere.
        document->put_async(VARIANT_FALSE);
        document->put_validateOnParse(VARIANT_FALSE);
        document->put_resolveExternals(VARIANT_FALSE);
        document->setProperty(CComBSTR(L"ProhibitDTD"), CComVariant(true));

        // The BSTR is built with an explicit length from the stream text; a null result for
        // non-empty text means the allocation failed.
        CComBSTR text(static_cast<UINT>(source->GetText().size()), source->GetText().data());
        if (!text && !source->GetText().empty())
            return E_OUTOFMEMORY;
        VARIANT_BOOL loaded = VARIANT_FALSE;
        if (document->loadXML(text, &loaded) != S_OK || loaded != VARIANT_TRUE)
            return E_FAIL;

        CComPtr<IXMLDOMElement> root;
        if (document->get_documentElement(&root) != S_OK || !root)
            return E_FAIL;
        CComPtr<IXMLDOMNode> schema;
        // The root's children must hold one Schema element followed by one data element; a second
        // of either, or data before Schema, fails, while other elements and text between them are
        // skipped.
        for (CComPtr<IXMLDOMNode> child = FirstChild(root); child; child = NextSibling(child)) {
            if (IsElement(child, L"Schema", kSchemaNamespace)) {
                if (schema || m_Data)
                    return E_FAIL;
                schema = child;
            } else if (IsElement(child, L"data", kRowsetNamespace)) {
                if (!schema || m_Data)
                    return E_FAIL;
                m_Data = child;
            }
        }
        if (!schema || !m_Data)
            return E_FAIL;
        hr = ReadSchema(schema);
        if (FAILED(hr))
            return hr;

        m_Count = 0;
        // Counting the rows also checks the data: SeekRow fails on any element other than a row,
        // and the loop ends when no further row is found.
        for (hr = SeekRow(FirstChild(m_Data)); m_Current && SUCCEEDED(hr); hr = SeekRow(NextSibling(m_Current)))
            ++m_Count;
        if (FAILED(hr))
            return hr;
        // The document is kept only once everything has passed, and m_Cells gets one cell per
        // column, in schema order.
        m_Document = document.p;
        m_Open = true;
        m_Cells.resize(m_Columns.size());
    } catch (const std::bad_alloc&) {
        Close();
        return E_OUTOFMEMORY;
    }
    // The first row is loaded at once, so a bad first row makes Open fail and close the set.
    HRESULT hr = MoveFirst();
    if (FAILED(hr))
        Close();
    return hr;
}

HRESULT XmlRecordset::ReadSchema(IXMLDOMNode* schema)
{
    // Columns come only from AttributeType elements directly inside ElementType elements; deeper
    // ones are ignored, and a schema without any column fails.
    for (CComPtr<IXMLDOMNode> child = FirstChild(schema); child; child = NextSibling(child)) {
        if (!IsElement(child, L"ElementType", kSchemaNamespace))
            continue;
        for (CComPtr<IXMLDOMNode> column = FirstChild(child); column; column = NextSibling(column)) {
            if (IsElement(column, L"AttributeType", kSchemaNamespace)) {
                HRESULT hr = ReadColumn(column);
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    return m_Columns.empty() ? E_FAIL : S_OK;
}

HRESULT XmlRecordset::ReadColumn(IXMLDOMNode* attributeType)
{
    Column column;
    CComBSTR name, number;
    // The name has no namespace and may not be empty; the number, in the rowset namespace, must be
    // a whole decimal from 1 to 65535.
    if (!GetAttribute(attributeType, L"name", L"", name) || name.Length() == 0 ||
        !GetAttribute(attributeType, L"number", kRowsetNamespace, number))
        return E_FAIL;
    long long ordinal = 0;
    if (!ParseSigned(std::wstring(number.m_str, number.Length()), 1, 0xFFFF, ordinal))
        return E_FAIL;
    column.Name.assign(name.m_str, name.Length());
    column.Ordinal = static_cast<uint32_t>(ordinal);

    // The type is given on the attribute type itself or on an s:datatype
    // element inside it.
    CComBSTR typeName, maxLength;
    bool typed = GetAttribute(attributeType, L"type", kTypeNamespace, typeName);
    GetAttribute(attributeType, L"maxLength", kTypeNamespace, maxLength);
    for (CComPtr<IXMLDOMNode> child = FirstChild(attributeType); child; child = NextSibling(child)) {
        if (IsElement(child, L"datatype", kSchemaNamespace)) {
            // GetAttribute runs before the ||, so a datatype child's type replaces the one on the
            // attribute type, with the last such child winning; typed stays true once any type was
            // found.
            typed = GetAttribute(child, L"type", kTypeNamespace, typeName) || typed;
            GetAttribute(child, L"maxLength", kTypeNamespace, maxLength);
        }
    }
    if (!typed || !TypeFromName(typeName, column.Type))
        return E_FAIL;
    column.MaxLength = 0;
    // An absent or empty maxLength, or an explicit 0, means no limit; otherwise it must be a
    // decimal up to INT_MAX.
    if (maxLength.Length() != 0) {
        long long length = 0;
        if (!ParseSigned(std::wstring(maxLength.m_str, maxLength.Length()), 0, INT_MAX, length))
            return E_FAIL;
        column.MaxLength = static_cast<uint32_t>(length);
    }
    // No two columns may share an ordinal or a name, since rows find cells by name and bindings
    // find them by ordinal.
    for (const Column& other : m_Columns)
        if (other.Ordinal == column.Ordinal || other.Name == column.Name)
            return E_FAIL;
    m_Columns.push_back(column);
    return S_OK;
}

HRESULT XmlRecordset::SeekRow(IXMLDOMNode* node)
{
    CComPtr<IXMLDOMNode> at(node);
    // Text, comments and other non-element nodes between rows are skipped, and rows are matched in
    // any namespace.
    while (at && !IsElement(at, L"row", nullptr)) {
        DOMNodeType type = NODE_INVALID;
        at->get_nodeType(&type);
        // Only rows may stand in the data.
        if (type == NODE_ELEMENT)
            return E_FAIL;
        at = NextSibling(at);
    }
    // Reaching the end of the data is not an error: m_Current becomes null and S_OK is returned.
    m_Current = at;
    return S_OK;
}

HRESULT XmlRecordset::MoveFirst()
{
    if (!m_Open)
        return E_FAIL;
    HRESULT hr = SeekRow(FirstChild(m_Data));
    if (SUCCEEDED(hr))
        hr = LoadCurrent();
    // A failure leaves no current row, so later MoveNext calls return E_FAIL.
    if (FAILED(hr))
        m_Current.Release();
    return hr;
}

HRESULT XmlRecordset::MoveNext()
{
    // Moving past the end fails, since there is no current row to step from.
    if (!m_Open || !m_Current)
        return E_FAIL;
    HRESULT hr = SeekRow(NextSibling(m_Current));
    if (SUCCEEDED(hr))
        hr = LoadCurrent();
    if (FAILED(hr))
        m_Current.Release();
    return hr;
}

HRESULT XmlRecordset::LoadCurrent()
{
    // Every cell is reset first, so an attribute missing from this row reads as null instead of
    // keeping the previous row's value.
    for (Cell& cell : m_Cells)
        cell.Null = true;
    // At the end of the data the cells stay null and the binding is left untouched.
    if (!m_Current)
        return S_OK;
    try {
        CComPtr<IXMLDOMNamedNodeMap> attributes;
        if (FAILED(m_Current->get_attributes(&attributes)) || !attributes)
            return E_FAIL;
        long count = 0;
        if (FAILED(attributes->get_length(&count)))
            return E_FAIL;
        for (long i = 0; i < count; ++i) {
            CComPtr<IXMLDOMNode> attribute;
            CComBSTR name, value;
            if (attributes->get_item(i, &attribute) != S_OK || !attribute ||
                FAILED(attribute->get_nodeName(&name)) || FAILED(attribute->get_text(&value)))
                return E_FAIL;
            int index = -1;
            for (std::size_t c = 0; c < m_Columns.size(); ++c) {
                // Attributes are matched by their full node name, prefix included, against each
                // column name.
                if (m_Columns[c].Name.size() == name.Length() &&
                    std::wmemcmp(m_Columns[c].Name.data(), name.m_str, name.Length()) == 0) {
                    index = static_cast<int>(c);
                    break;
                }
            }
            // Namespace declarations and attributes of no column.
            if (index < 0)
                continue;
            const Column& column = m_Columns[static_cast<std::size_t>(index)];
            Cell& cell = m_Cells[static_cast<std::size_t>(index)];
            const std::wstring text(value.m_str ? value.m_str : L"", value.Length());
            bool ok = false;
            switch (column.Type) {
            case ColumnType::String:
                // Texts are bound in the ANSI code page.
                ok = column.MaxLength == 0 || text.size() <= column.MaxLength;
                if (ok)
                    cell.Text = NarrowText(text);
                break;
            case ColumnType::Int:
                // Int columns take the 32-bit signed range, so 2147483648 fails; the value is
                // still kept in the 64-bit Integer.
                ok = ParseSigned(text, INT32_MIN, INT32_MAX, cell.Integer);
                break;
            case ColumnType::BigInt:
                ok = ParseSigned(text, LLONG_MIN, LLONG_MAX, cell.Integer);
                break;
            case ColumnType::UnsignedInt:
                ok = ParseUnsigned32(text, cell.Integer);
                break;
            case ColumnType::Double:
                ok = ParseDouble(text, cell.Real);
                break;
            case ColumnType::Binary:
                ok = ParseHex(text, cell.Bytes);
                break;
            }
            // A single bad value fails the whole row, and MoveFirst or MoveNext then drops it.
            if (!ok)
                return E_FAIL;
            cell.Null = false;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Once the row is parsed, its values are copied into the bound object, if there is one.
    return FillBinding();
}

HRESULT XmlRecordset::BindToRecordset(CADORecordBinding* binding)
{
    if (!m_Open || !binding)
        return E_FAIL;
    const AdoBindingEntry* entries = binding->GetADOBindingEntries();
    if (!entries)
        return E_FAIL;
    // Every entry up to the zero-ordinal terminator must name an existing column of a compatible
    // type before the binding is kept.
    for (const AdoBindingEntry* entry = entries; entry->Ordinal != 0; ++entry) {
        const int index = ColumnOfOrdinal(entry->Ordinal);
        if (index < 0 || !Compatible(m_Columns[static_cast<std::size_t>(index)].Type, entry->DataType))
            return E_FAIL;
    }
    m_Binding = binding;
    // The current row is copied in at once; if that fails, the binding is dropped and the set has
    // no current row.
    HRESULT hr = FillBinding();
    if (FAILED(hr)) {
        m_Binding = nullptr;
        m_Current.Release();
    }
    return hr;
}

HRESULT XmlRecordset::FillBinding()
{
    // Nothing is written while unbound or at the end of the data, so the bound object keeps the
    // last row's values.
    if (!m_Binding || !m_Current)
        return S_OK;
    char* base = reinterpret_cast<char*>(m_Binding);
    for (const AdoBindingEntry* entry = m_Binding->GetADOBindingEntries(); entry->Ordinal != 0; ++entry) {
        // BindToRecordset already checked each ordinal, so the column index is never -1 here.
        const Cell& cell = m_Cells[static_cast<std::size_t>(ColumnOfOrdinal(entry->Ordinal))];
        void* value = base + entry->ValueOffset;
        // Null cells write a zero value or an empty text with adFldNull, and each status is
        // written after its value.
        uint32_t status = cell.Null ? adFldNull : adFldOK;
        switch (entry->DataType) {
        case adVarChar: {
            // Zero-terminated within the buffer.
            const std::size_t length = cell.Null ? 0 : cell.Text.size();
            // The text plus its terminator must fit, so a Size of 16 holds at most 15 characters;
            // a longer text fails with earlier entries already written and later ones untouched.
            if (length >= entry->Size)
                return E_FAIL;
            std::memcpy(value, cell.Text.data(), length);
            static_cast<char*>(value)[length] = 0;
            break;
        }
        case adInteger:
        case adUnsignedInt: {
            if (entry->Size != 4)
                return E_FAIL;
            // The value is cut to its low 32 bits: an UnsignedInt of 4294967295 stays 0xFFFFFFFF,
            // and a negative Int keeps its two's-complement form.
            const uint32_t word = cell.Null ? 0 : static_cast<uint32_t>(cell.Integer);
            std::memcpy(value, &word, 4);
            break;
        }
        case adBigInt: {
            if (entry->Size != 8)
                return E_FAIL;
            // An Int column bound as adBigInt is widened here with its sign.
            const int64_t number = cell.Null ? 0 : cell.Integer;
            std::memcpy(value, &number, 8);
            break;
        }
        case adDouble: {
            if (entry->Size != 8)
                return E_FAIL;
            const double number = cell.Null ? 0.0 : cell.Real;
            std::memcpy(value, &number, 8);
            break;
        }
        default:
            return E_FAIL;
        }
        std::memcpy(base + entry->StatusOffset, &status, 4);
    }
    return S_OK;
}

// index is the column's position in schema order, not its ordinal; the caller owns any BSTR or
// SAFEARRAY placed in out.
HRESULT XmlRecordset::GetFieldValue(long index, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    // out is emptied first, so every later error leaves it VT_EMPTY.
    VariantInit(out);
    if (!m_Open || !m_Current || index < 0 || index >= static_cast<long>(m_Columns.size()))
        return E_INVALIDARG;
    const Cell& cell = m_Cells[static_cast<std::size_t>(index)];
    if (cell.Null) {
        out->vt = VT_NULL;
        return S_OK;
    }
    switch (m_Columns[static_cast<std::size_t>(index)].Type) {
    case ColumnType::String: {
        const int length = static_cast<int>(cell.Text.size());
        BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(length));
        if (!text)
            return E_OUTOFMEMORY;
        // The stored text is widened back from the ANSI code page into a BSTR of the same unit
        // count.
        if (length)
            MultiByteToWideChar(CP_ACP, 0, cell.Text.data(), length, text, length);
        out->vt = VT_BSTR;
        out->bstrVal = text;
        return S_OK;
    }
    case ColumnType::Int:
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(cell.Integer);
        return S_OK;
    case ColumnType::BigInt:
        out->vt = VT_I8;
        out->llVal = cell.Integer;
        return S_OK;
    case ColumnType::UnsignedInt:
        out->vt = VT_UI4;
        out->ulVal = static_cast<ULONG>(cell.Integer);
        return S_OK;
    case ColumnType::Double:
        out->vt = VT_R8;
        out->dblVal = cell.Real;
        return S_OK;
    case ColumnType::Binary: {
        // An empty binary cell still gives a zero-length byte array rather than null.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(cell.Bytes.size()));
        if (!array)
            return E_OUTOFMEMORY;
        if (!cell.Bytes.empty()) {
            void* data = nullptr;
            if (FAILED(SafeArrayAccessData(array, &data))) {
                SafeArrayDestroy(array);
                return E_FAIL;
            }
            std::memcpy(data, cell.Bytes.data(), cell.Bytes.size());
            SafeArrayUnaccessData(array);
        }
        out->vt = VT_ARRAY | VT_UI1;
        out->parray = array;
        return S_OK;
    }
    }
    return E_FAIL;
}
