// A simple COM event sink: answers IUnknown, IDispatch and one outgoing
// dispatch interface of an event source, and calls a member function of the
// derived class for each event by its DISPID. Every handler takes one
// argument: a BSTR, or a VARIANT passed by value.
//
//     class Client : public CDispEventSimpleImpl<Client> {
//     public:
//         Client() : CDispEventSimpleImpl<Client>(DIID_Events) {}
//         static const SinkEntry* GetSinkMap()
//         {
//             static const SinkEntry map[] = {
//                 {4, VT_BSTR, &Client::OnText, nullptr},
//                 {2, VT_VARIANT, nullptr, &Client::OnData},
//                 {0, VT_EMPTY, nullptr, nullptr}};
//             return map;
//         }
//         void STDMETHODCALLTYPE OnText(BSTR text);
//         void STDMETHODCALLTYPE OnData(VARIANT data);
//     };
//
// The sink is not deleted by its references: its owner keeps it alive for
// as long as it is advised.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

class CDispEventSimpleBase : public IDispatch
{
public:
    explicit CDispEventSimpleBase(const IID& events) : m_Events(events) {}
    virtual ~CDispEventSimpleBase() = default;
    CDispEventSimpleBase(const CDispEventSimpleBase&) = delete;
    CDispEventSimpleBase& operator=(const CDispEventSimpleBase&) = delete;

    // Connects the sink to the source's connection point for the events.
    HRESULT DispEventAdvise(IUnknown* source);
    HRESULT DispEventUnadvise(IUnknown* source);
    bool IsAdvised() const { return m_Cookie != 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

protected:
    // One event with its argument, of the type the sink map names.
    virtual HRESULT DispatchEvent(DISPID id, VARIANT& argument) = 0;
    // The type the event's handler takes; VT_EMPTY for an event not handled.
    virtual VARTYPE ArgumentType(DISPID id) const = 0;

private:
    IID m_Events;
    DWORD m_Cookie = 0;
    LONG m_References = 0;
};

template <class T>
class CDispEventSimpleImpl : public CDispEventSimpleBase
{
public:
    struct SinkEntry
    {
        DISPID Id;  // 0 ends the map
        VARTYPE Type;  // VT_BSTR or VT_VARIANT
        void (STDMETHODCALLTYPE T::*OnText)(BSTR);
        void (STDMETHODCALLTYPE T::*OnVariant)(VARIANT);
    };

    explicit CDispEventSimpleImpl(const IID& events) : CDispEventSimpleBase(events) {}

protected:
    HRESULT DispatchEvent(DISPID id, VARIANT& argument) override
    {
        const SinkEntry* entry = Find(id);
        if (!entry)
            return S_OK;
        T* self = static_cast<T*>(this);
        if (entry->Type == VT_BSTR)
            (self->*entry->OnText)(argument.bstrVal);
        else
            (self->*entry->OnVariant)(argument);
        return S_OK;
    }
    VARTYPE ArgumentType(DISPID id) const override
    {
        const SinkEntry* entry = Find(id);
        return entry ? entry->Type : static_cast<VARTYPE>(VT_EMPTY);
    }

private:
    static const SinkEntry* Find(DISPID id)
    {
        for (const SinkEntry* entry = T::GetSinkMap(); entry->Id != 0; ++entry)
            if (entry->Id == id)
                return entry;
        return nullptr;
    }
};
