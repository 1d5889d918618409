// The simple event sink's COM plumbing.
#include "framework/EventSink.h"

#include "framework/ComSupport.h"

namespace {

// Fills point only when the source is a connection point container that has a point for events.
// Otherwise the failing HRESULT is passed on.
HRESULT FindPoint(IUnknown* source, const IID& events, CComPtr<IConnectionPoint>& point)
{
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    return FAILED(hr) ? hr : container->FindConnectionPoint(events, &point);
}

} // namespace

HRESULT CDispEventSimpleBase::DispEventAdvise(IUnknown* source)
{
    // A non-zero cookie means the sink is already advised, so a sink holds at most one connection
    // at a time.
    if (!source || m_Cookie)
        return E_INVALIDARG;
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, m_Events, point);
    return FAILED(hr) ? hr : point->Advise(static_cast<IDispatch*>(this), &m_Cookie);
}

HRESULT CDispEventSimpleBase::DispEventUnadvise(IUnknown* source)
{
    if (!source || !m_Cookie)
        return E_INVALIDARG;
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, m_Events, point);
    if (FAILED(hr))
        return hr;
    hr = point->Unadvise(m_Cookie);
    // Cleared even when Unadvise fails, so IsAdvised reports false afterwards.
    m_Cookie = 0;
    return hr;
}

HRESULT STDMETHODCALLTYPE CDispEventSimpleBase::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The events IID is answered too, since a source may ask its sink for the outgoing interface
    // it was advised with.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, m_Events)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CDispEventSimpleBase::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_References));
}

ULONG STDMETHODCALLTYPE CDispEventSimpleBase::Release()
{
    // Only counts: reaching 0 deletes nothing, because the owner keeps the sink alive.
    return static_cast<ULONG>(InterlockedDecrement(&m_References));
}

// Reports no type information, so sources must call Invoke by DISPID.
HRESULT STDMETHODCALLTYPE CDispEventSimpleBase::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDispEventSimpleBase::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDispEventSimpleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDispEventSimpleBase::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                                       VARIANT* result, EXCEPINFO*, UINT* badArgument)
{
    if (result)
        VariantInit(result);
    const VARTYPE type = ArgumentType(id);
    // Events without a sink map entry succeed silently, so the source sees no error for them.
    if (type == VT_EMPTY)
        return S_OK;  // an event this sink does not handle
    if (!(flags & DISPATCH_METHOD) || !params)
        return DISP_E_MEMBERNOTFOUND;
    // Every handler takes exactly one positional argument.
    if (params->cArgs != 1 || !params->rgvarg)
        return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;

    // The argument as the handler takes it; a reference is followed once.
    VARIANT argument = params->rgvarg[0];
    // argument is a bitwise copy of the caller's VARIANT, so nothing is copied or freed. The
    // handler borrows the source's BSTR or data for the length of the call.
    if (argument.vt == (VT_VARIANT | VT_BYREF) && argument.pvarVal)
        argument = *argument.pvarVal;
    if (type == VT_BSTR) {
        // A BSTR passed by reference is unwrapped. VT_VARIANT handlers get whatever type arrived.
        if (argument.vt == (VT_BSTR | VT_BYREF) && argument.pbstrVal) {
            const BSTR text = *argument.pbstrVal;
            argument.vt = VT_BSTR;
            argument.bstrVal = text;
        }
        if (argument.vt != VT_BSTR) {
            // Index 0 names the only argument.
            if (badArgument)
                *badArgument = 0;
            return DISP_E_TYPEMISMATCH;
        }
    }
    return DispatchEvent(id, argument);
}
