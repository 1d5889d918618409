// COM client helpers: an interface pointer that releases itself (CComPtr),
// a BSTR that frees itself (CComBSTR) and a VARIANT that clears itself
// (CComVariant).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <memory>
#include <utility>

// Holds one reference to an interface. Interfaces declared without mingw's
// UUID declaration need __CRT_UUID_DECL for CoCreateInstance and QueryInterface.
template <class T>
class CComPtr {
public:
    T* p = nullptr;

    CComPtr() = default;
    CComPtr(T* other) : p(other)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* other)
    {
        if (other)
            other->AddRef();
        T* old = p;
        p = other;
        if (old)
            old->Release();
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            Release();
            p = other.p;
            other.p = nullptr;
        }
        return *this;
    }

    operator T*() const { return p; }
    T* operator->() const { return p; }
    // For an out parameter: the reference held so far is released first.
    T** operator&()
    {
        Release();
        return &p;
    }
    bool operator!() const { return p == nullptr; }

    void Release()
    {
        T* old = p;
        if (old) {
            p = nullptr;
            old->Release();
        }
    }
    // Takes over a reference (no AddRef).
    void Attach(T* other)
    {
        Release();
        p = other;
    }
    // Hands the reference over (no Release).
    T* Detach()
    {
        T* out = p;
        p = nullptr;
        return out;
    }
    HRESULT CopyTo(T** out) const
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL)
    {
        Release();
        return ::CoCreateInstance(clsid, outer, context, __uuidof(T), reinterpret_cast<void**>(&p));
    }
    template <class Q>
    HRESULT QueryInterface(Q** out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return p ? p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(out)) : E_POINTER;
    }
};

class CComBSTR {
public:
    BSTR m_str = nullptr;

    CComBSTR() = default;
    CComBSTR(LPCOLESTR text); // null gives a null BSTR
    CComBSTR(UINT length, LPCOLESTR text); // length characters (zeros when text is null)
    CComBSTR(const CComBSTR& other);
    CComBSTR(CComBSTR&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
    ~CComBSTR() { ::SysFreeString(m_str); }
    CComBSTR& operator=(const CComBSTR& other);
    CComBSTR& operator=(CComBSTR&& other) noexcept;
    CComBSTR& operator=(LPCOLESTR text);

    operator BSTR() const { return m_str; }
    // For an out parameter: the string held so far is freed first.
    BSTR* operator&()
    {
        Empty();
        return &m_str;
    }
    bool operator!() const { return m_str == nullptr; }
    // Same characters (a null BSTR equals an empty one).
    bool operator==(const CComBSTR& other) const;
    bool operator==(LPCOLESTR text) const;
    bool operator!=(const CComBSTR& other) const { return !(*this == other); }
    bool operator!=(LPCOLESTR text) const { return !(*this == text); }

    UINT Length() const { return ::SysStringLen(m_str); }
    void Empty()
    {
        ::SysFreeString(m_str);
        m_str = nullptr;
    }
    // A new copy for the caller to free.
    BSTR Copy() const;
    HRESULT CopyTo(BSTR* out) const;
    void Attach(BSTR text)
    {
        if (text != m_str) {
            Empty();
            m_str = text;
        }
    }
    BSTR Detach()
    {
        BSTR out = m_str;
        m_str = nullptr;
        return out;
    }
    HRESULT Append(LPCOLESTR text, UINT length);
    HRESULT Append(LPCOLESTR text);
    HRESULT Append(const CComBSTR& other) { return Append(other.m_str, other.Length()); }
    CComBSTR& operator+=(LPCOLESTR text)
    {
        Append(text);
        return *this;
    }
    CComBSTR& operator+=(const CComBSTR& other)
    {
        Append(other);
        return *this;
    }
};

// A VARIANT that clears itself; usable wherever a VARIANT is.
class CComVariant : public VARIANT {
public:
    CComVariant() { ::VariantInit(this); }
    CComVariant(const VARIANT& other);
    CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
    CComVariant(CComVariant&& other) noexcept;
    CComVariant(LPCOLESTR text);
    CComVariant(const CComBSTR& text) : CComVariant(static_cast<LPCOLESTR>(text.m_str)) {}
    CComVariant(bool value);
    CComVariant(short value);
    CComVariant(int value);
    CComVariant(long value);
    CComVariant(unsigned char value);
    CComVariant(unsigned short value);
    CComVariant(unsigned int value);
    CComVariant(unsigned long value);
    CComVariant(float value);
    CComVariant(double value);
    CComVariant(IDispatch* object);
    CComVariant(IUnknown* object);
    ~CComVariant() { ::VariantClear(this); }

    CComVariant& operator=(const CComVariant& other) { return Assign(CComVariant(other)); }
    CComVariant& operator=(CComVariant&& other) noexcept { return Assign(std::move(other)); }
    template <class V>
    CComVariant& operator=(const V& value)
    {
        return Assign(CComVariant(value));
    }

    // Equal type and value (strings by their characters, objects by pointer).
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

    HRESULT Clear() { return ::VariantClear(this); }
    HRESULT Copy(const VARIANT* source);
    // Takes over source's value; source is left empty.
    HRESULT Attach(VARIANT* source);
    // Hands the value over to dest (whose old value is cleared).
    HRESULT Detach(VARIANT* dest);
    // Converts to type vt, from source or from the value held.
    HRESULT ChangeType(VARTYPE vt, const VARIANT* source = nullptr);

private:
    CComVariant& Assign(CComVariant&& other) noexcept;
};
