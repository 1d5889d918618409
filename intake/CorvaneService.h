// The map-preparation program's transfer service as this program binds it:
// its class, the service interface with the subscription call, the outgoing
// events and, for the stand-in service of the tests, its script control.
#pragma once

#include <windows.h>
#include <oaidl.h>

// {2A9A80AB-5DFD-4C89-BABD-3C119B387D21}
const CLSID CLSID_CorvaneTransferService = {
    0x2a9a80ab, 0x5dfd, 0x4c89, {0xba, 0xbd, 0x3c, 0x11, 0x9b, 0x38, 0x7d, 0x21}};
// {E94CFE00-6E30-43E1-8421-F9C2AF3690B3}
const IID IID_ICorvaneTransferService = {
    0xe94cfe00, 0x6e30, 0x43e1, {0x84, 0x21, 0xf9, 0xc2, 0xaf, 0x36, 0x90, 0xb3}};
// {0EE3847B-4B42-484A-88D8-9BB806C47AEB}
const IID IID_ICorvaneServiceControl = {
    0x0ee3847b, 0x4b42, 0x484a, {0x88, 0xd8, 0x9b, 0xb8, 0x06, 0xc4, 0x7a, 0xeb}};
// {DA4759A2-4021-4C35-8B2F-501D551AFB45}: _IClientEvents
const IID DIID__IClientEvents = {0xda4759a2, 0x4021, 0x4c35, {0x8b, 0x2f, 0x50, 0x1d, 0x55, 0x1a, 0xfb, 0x45}};
// {AE679708-926F-4861-A011-8EF0B1D64BD3}: the type library of the two interfaces
const GUID LIBID_CorvaneTransferLibrary = {
    0xae679708, 0x926f, 0x4861, {0xa0, 0x11, 0x8e, 0xf0, 0xb1, 0xd6, 0x4b, 0xd3}};

// The events of _IClientEvents, each with one argument.
enum ClientEventId : DISPID
{
    ClientEventRasterData = 2,        // VARIANT: byte array of a bitmap file
    ClientEventNotHandled = 3,
    ClientEventControlText = 4,       // BSTR
    ClientEventVectorData = 5,        // BSTR: feature record set
    ClientEventHeaderText = 6,        // BSTR: header record set
    ClientEventAcceptedHeaderText = 7 // BSTR: header record set
};

// The service. The subscription call is the entry at position 8 of the
// function table (from 0 at QueryInterface): one bit per event, bit
// (DISPID - 2); 0 ends the subscription.
struct ICorvaneTransferService : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE GetClientCount(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Subscribe(LONG events) = 0;
};

// The stand-in service's script: events and pauses played to every
// subscribed client, from the service's own thread after Play returns.
struct ICorvaneServiceControl : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE AddEvent(LONG dispid, VARIANT argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPause(LONG milliseconds) = 0;
    // Plays and empties the script; the named event (of the caller's
    // making) is set once every step was played.
    virtual HRESULT STDMETHODCALLTYPE Play(BSTR doneEvent) = 0;
    // The last subscription a client made (-1 before any).
    virtual HRESULT STDMETHODCALLTYPE GetSubscription(LONG* events) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(ICorvaneTransferService, 0xe94cfe00, 0x6e30, 0x43e1, 0x84, 0x21, 0xf9, 0xc2, 0xaf, 0x36, 0x90,
                0xb3)
__CRT_UUID_DECL(ICorvaneServiceControl, 0x0ee3847b, 0x4b42, 0x484a, 0x88, 0xd8, 0x9b, 0xb8, 0x06, 0xc4, 0x7a, 0xeb)
#endif
