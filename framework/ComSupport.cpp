// BSTR and VARIANT holders.
#include "framework/ComSupport.h"

#include <cstring>
#include <cwchar>
#include <memory>

// ---- CComBSTR

CComBSTR::CComBSTR(LPCOLESTR text) : m_str(text ? ::SysAllocString(text) : nullptr) {}

// SysAllocStringLen allocates even for length 0, so this gives an empty but non-null BSTR unless
// memory runs out.
CComBSTR::CComBSTR(UINT length, LPCOLESTR text) : m_str(::SysAllocStringLen(text, length)) {}

CComBSTR::CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}

CComBSTR& CComBSTR::operator=(const CComBSTR& other)
{
    if (this != std::addressof(other))
        Attach(other.Copy());
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& other) noexcept
{
    // Detach leaves other null so its destructor frees nothing; Attach frees the string held
    // before.
    if (this != std::addressof(other))
        Attach(other.Detach());
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR text)
{
    if (text != m_str)
        Attach(text ? ::SysAllocString(text) : nullptr);
    return *this;
}

bool CComBSTR::operator==(const CComBSTR& other) const
{
    // The length of a null BSTR is 0, so null and empty compare equal; memcmp counts bytes, hence
    // the sizeof factor.
    UINT length = Length();
    return length == other.Length() &&
           (length == 0 || std::memcmp(m_str, other.m_str, length * sizeof(OLECHAR)) == 0);
}

bool CComBSTR::operator==(LPCOLESTR text) const
{
    UINT length = Length();
    UINT textLength = text ? static_cast<UINT>(std::wcslen(text)) : 0;
    return length == textLength && (length == 0 || std::memcmp(m_str, text, length * sizeof(OLECHAR)) == 0);
}

BSTR CComBSTR::Copy() const
{
    // Copying by byte length keeps embedded zeros and an odd byte count.
    return m_str ? ::SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), ::SysStringByteLen(m_str))
                 : nullptr;
}

HRESULT CComBSTR::CopyTo(BSTR* out) const
{
    if (!out)
        return E_POINTER;
    *out = Copy();
    // Out of memory is reported only when there was a string to copy; copying a null BSTR gives
    // null with S_OK.
    return (*out || !m_str) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CComBSTR::Append(LPCOLESTR text, UINT length)
{
    if (length == 0)
        return S_OK;
    UINT old = Length();
    // The result goes into a new allocation, so a failure leaves the old string untouched. The old
    // characters are copied before Attach frees them, so text may point into this string.
    BSTR joined = ::SysAllocStringLen(nullptr, old + length);
    if (!joined)
        return E_OUTOFMEMORY;
    if (old)
        std::memcpy(joined, m_str, old * sizeof(OLECHAR));
    std::memcpy(joined + old, text, length * sizeof(OLECHAR));
    joined[old + length] = 0;
    Attach(joined);
    return S_OK;
}

HRESULT CComBSTR::Append(LPCOLESTR text)
{
    return text ? Append(text, static_cast<UINT>(std::wcslen(text))) : S_OK;
}

// ---- CComVariant

CComVariant::CComVariant(const VARIANT& other)
{
    ::VariantInit(this);
    // VariantInit first gives Copy a VT_EMPTY to clear; if the copy fails, the variant stays
    // empty.
    Copy(&other);
}

CComVariant::CComVariant(CComVariant&& other) noexcept
{
    // A bitwise move: other is marked VT_EMPTY so its destructor clears nothing now owned here.
    static_cast<VARIANT&>(*this) = other;
    other.vt = VT_EMPTY;
}

CComVariant::CComVariant(LPCOLESTR text)
{
    ::VariantInit(this);
    vt = VT_BSTR;
    bstrVal = ::SysAllocString(text ? text : L"");
    // A null text becomes an empty BSTR; when allocation fails the variant holds VT_ERROR with
    // E_OUTOFMEMORY instead of a null string.
    if (!bstrVal) {
        vt = VT_ERROR;
        scode = E_OUTOFMEMORY;
    }
}

CComVariant::CComVariant(bool value)
{
    ::VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Each use defines one numeric constructor; int and long both map to VT_I4, unsigned int and
// unsigned long to VT_UI4.
#define FW_VARIANT_OF(type, variantType, field) \
    CComVariant::CComVariant(type value)        \
    {                                           \
        ::VariantInit(this);                    \
        vt = variantType;                       \
        field = value;                          \
    }
FW_VARIANT_OF(short, VT_I2, iVal)
FW_VARIANT_OF(int, VT_I4, lVal)
FW_VARIANT_OF(long, VT_I4, lVal)
FW_VARIANT_OF(unsigned char, VT_UI1, bVal)
FW_VARIANT_OF(unsigned short, VT_UI2, uiVal)
FW_VARIANT_OF(unsigned int, VT_UI4, ulVal)
FW_VARIANT_OF(unsigned long, VT_UI4, ulVal)
FW_VARIANT_OF(float, VT_R4, fltVal)
FW_VARIANT_OF(double, VT_R8, dblVal)
#undef FW_VARIANT_OF

CComVariant::CComVariant(IDispatch* object)
{
    ::VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = object;
    // This added reference is the one VariantClear releases in the destructor.
    if (object)
        object->AddRef();
}

CComVariant::CComVariant(IUnknown* object)
{
    ::VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

CComVariant& CComVariant::Assign(CComVariant&& other) noexcept
{
    // The old value is cleared first; then other's bits are taken and other is emptied so only one
    // owner remains.
    if (this != &other) {
        ::VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        other.vt = VT_EMPTY;
    }
    return *this;
}

bool CComVariant::operator==(const VARIANT& other) const
{
    // Types must match exactly, so 1 as VT_I2 and 1 as VT_I4 differ.
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return punkVal == other.punkVal;
    case VT_BSTR: {
        UINT length = ::SysStringLen(bstrVal);
        return length == ::SysStringLen(other.bstrVal) &&
               (length == 0 || std::memcmp(bstrVal, other.bstrVal, length * sizeof(OLECHAR)) == 0);
    }
    default:
        // Other types go to VarCmp under the user's default locale; any failure, such as an
        // unsupported type, reads as unequal.
        return ::VarCmp(const_cast<VARIANT*>(static_cast<const VARIANT*>(this)), const_cast<VARIANT*>(&other),
                        LOCALE_USER_DEFAULT, 0) == static_cast<HRESULT>(VARCMP_EQ);
    }
}

HRESULT CComVariant::Copy(const VARIANT* source)
{
    if (!source)
        return E_POINTER;
    VARIANT copy;
    ::VariantInit(&copy);
    // The copy goes into a temporary first, so a failure leaves this value intact and copying from
    // this variant itself works.
    HRESULT hr = ::VariantCopy(&copy, const_cast<VARIANT*>(source));
    if (FAILED(hr))
        return hr;
    ::VariantClear(this);
    static_cast<VARIANT&>(*this) = copy;
    return S_OK;
}

HRESULT CComVariant::Attach(VARIANT* source)
{
    if (!source)
        return E_POINTER;
    if (source != this) {
        ::VariantClear(this);
        static_cast<VARIANT&>(*this) = *source;
        // Source is marked empty rather than cleared, since its value now belongs here; a source
        // equal to this changes nothing.
        source->vt = VT_EMPTY;
    }
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* dest)
{
    if (!dest)
        return E_POINTER;
    if (dest != this) {
        ::VariantClear(dest);
        *dest = *this;
        vt = VT_EMPTY;
    }
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source)
{
    VARIANT converted;
    ::VariantInit(&converted);
    // Converting into a temporary keeps the old value on failure and lets the source be this
    // variant itself.
    HRESULT hr = ::VariantChangeType(&converted, const_cast<VARIANT*>(source ? source : this), 0, type);
    if (FAILED(hr))
        return hr;
    ::VariantClear(this);
    static_cast<VARIANT&>(*this) = converted;
    return S_OK;
}
