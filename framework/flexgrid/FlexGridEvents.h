// The event sink of a grid control: a class derives from FlexGridEventSink,
// overrides the handlers it wants, and connects the sink to the control it
// made (DispEventAdvise). Events arrive synchronously, on the thread that
// caused them. MouseDown and MouseUp carry the button (1 left, 2 right,
// 4 middle), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the point in the
// control's client pixels.
#pragma once

#include "framework/flexgrid/FlexGrid.h"

class FlexGridEventSink : public IDispatch {
public:
    FlexGridEventSink() = default;
    FlexGridEventSink(const FlexGridEventSink&) = delete;
    FlexGridEventSink& operator=(const FlexGridEventSink&) = delete;
    virtual ~FlexGridEventSink() { DispEventUnadvise(); }

    HRESULT DispEventAdvise(IUnknown* control);
    HRESULT DispEventUnadvise();

    virtual void OnDblClick() {}
    virtual void OnRowColChange() {}
    virtual void OnMouseDown(short button, short shift, long x, long y) {}
    virtual void OnMouseUp(short button, short shift, long x, long y) {}

    // IDispatch: the sink lives as long as its owner; it is not counted.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override;

private:
    IFlexGridEventSource* m_Source = nullptr;
};
