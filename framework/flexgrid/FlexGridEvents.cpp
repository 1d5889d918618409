// The grid's event sink: unpacks the events' arguments for the handlers.
#include "framework/flexgrid/FlexGridEvents.h"

namespace {

// Reads the event argument at position index in call order as a long. DISPPARAMS holds arguments
// last first, so with four arguments index 0 is rgvarg[3]. A missing or unconvertible argument
// gives 0.
long Argument(const DISPPARAMS* params, UINT index)
{
    // Arguments arrive in reverse order.
    if (!params || index >= params->cArgs)
        return 0;
    VARIANT value;
    ::VariantInit(&value);
    long out = 0;
    // The coercion writes into a fresh variant, so a VT_I2 value also reads as a long and the
    // caller's argument stays as it was.
    if (SUCCEEDED(::VariantChangeType(&value, &params->rgvarg[params->cArgs - 1 - index], 0, VT_I4)))
        out = value.lVal;
    ::VariantClear(&value);
    return out;
}

} // namespace

HRESULT FlexGridEventSink::DispEventAdvise(IUnknown* control)
{
    // Any earlier connection is dropped first, so the sink serves one control at a time. A null
    // control leaves it unconnected.
    DispEventUnadvise();
    if (!control)
        return E_POINTER;
    IFlexGridEventSource* source = nullptr;
    HRESULT hr = control->QueryInterface(__uuidof(IFlexGridEventSource), reinterpret_cast<void**>(&source));
    if (FAILED(hr))
        return hr;
    hr = source->AdviseEvents(this);
    if (FAILED(hr)) {
        // When the sink is refused, no source is kept, so the reference from QueryInterface is
        // given back here.
        source->Release();
        return hr;
    }
    m_Source = source;
    return S_OK;
}

HRESULT FlexGridEventSink::DispEventUnadvise()
{
    if (!m_Source)
        return S_FALSE;
    IFlexGridEventSource* source = m_Source;
    // The member is cleared before UnadviseEvents runs, so a call made meanwhile returns S_FALSE.
    m_Source = nullptr;
    source->UnadviseEvents();
    source->Release();
    return S_OK;
}

STDMETHODIMP FlexGridEventSink::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // No AddRef is made, because the sink's counts are fixed.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP FlexGridEventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP FlexGridEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                       UINT*)
{
    switch (id) {
    case DISPID_DBLCLICK:
        OnDblClick();
        return S_OK;
    case DISPID_FLEXGRID_ROWCOLCHANGE:
        OnRowColChange();
        return S_OK;
    case DISPID_MOUSEDOWN:
        // Both mouse events take button, shift, x and y in that call order; button and shift are
        // narrowed to short.
        OnMouseDown(static_cast<short>(Argument(params, 0)), static_cast<short>(Argument(params, 1)),
                    Argument(params, 2), Argument(params, 3));
        return S_OK;
    case DISPID_MOUSEUP:
        OnMouseUp(static_cast<short>(Argument(params, 0)), static_cast<short>(Argument(params, 1)),
                  Argument(params, 2), Argument(params, 3));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
