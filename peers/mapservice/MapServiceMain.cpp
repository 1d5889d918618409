// The stand-in map service: a local COM server (EXE) of the transfer
// service's class, with the subscription call and a connection point for
// _IClientEvents, that plays scripted transfers to its subscribed clients.
//
//   MapService.exe /RegServer    registers the class and its type library
//   MapService.exe /UnregServer  removes both
//   MapService.exe -Embedding    (started by COM) serves until its last
//                                object is released
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleauto.h>

#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "framework/ComSupport.h"
#include "intake/CorvaneService.h"
#include "peers/mapservice/TypeLibrary.h"

namespace {

// A private message posted by Play and handled by ServerWindowProc, so scripts always run on the
// server's own thread.
const UINT WM_PLAY_SCRIPT = WM_APP + 1;

struct Step
{
    // A step with Dispid 0 is a pause. An AddEvent call with dispid 0 is therefore also played as
    // a pause, of zero milliseconds.
    LONG Dispid;  // 0: a pause of Pause milliseconds
    LONG Pause;
    CComVariant Argument;
};

class ServiceObject;

// What the whole server shares: its objects, the script and the window that
// plays it on the server's thread.
struct Server
{
    HWND Window = nullptr;
    LONG Objects = 0;
    LONG Locks = 0;
    // Holds the events mask of whichever object subscribed last, across all objects, or -1 before
    // any Subscribe; GetSubscription reports it.
    LONG LastSubscription = -1;
    std::vector<ServiceObject*> Live;
    std::deque<Step> Script;
    // Names of the events that are signalled once the whole script has drained, one for each Play
    // call since the last drain.
    std::vector<std::wstring> DoneEvents;
    // Guards PlayScript against running again inside itself while Pause dispatches messages.
    bool Playing = false;
} g_Server;

void ReleaseServer()
{
    // The process ends once the last object is gone and no LockServer lock is held; GetMessage in
    // Serve then returns 0.
    if (g_Server.Objects == 0 && g_Server.Locks == 0)
        PostQuitMessage(0);
}

// Waits while handling messages (the calls of clients among them).
void Pause(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
        const DWORD passed = GetTickCount() - start;
        if (passed >= milliseconds)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT is posted again so that the main loop in Serve sees it and ends after
                // the script returns.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            // Incoming client calls arrive as messages on this apartment's thread, so they run
            // here during the pause and may add steps or objects.
            DispatchMessageW(&msg);
        }
    }
}

class ServiceObject : public ICorvaneTransferService, public IConnectionPointContainer, public IConnectionPoint
{
public:
    ServiceObject() : m_Control(this)
    {
        ++g_Server.Objects;
        // Each object adds itself to Live, which GetClientCount and PlayScript walk.
        g_Server.Live.push_back(this);
    }
    virtual ~ServiceObject()
    {
        for (auto it = g_Server.Live.begin(); it != g_Server.Live.end(); ++it) {
            if (*it == this) {
                g_Server.Live.erase(it);
                break;
            }
        }
        --g_Server.Objects;
        ReleaseServer();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IDispatch and IUnknown resolve to the ICorvaneTransferService base, so the object's
        // identity is that pointer whichever interface is asked for first.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_ICorvaneTransferService))
            *out = static_cast<ICorvaneTransferService*>(this);
        else if (IsEqualIID(iid, IID_ICorvaneServiceControl))
            *out = &m_Control;
        else if (IsEqualIID(iid, IID_IConnectionPointContainer))
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPoint))
            *out = static_cast<IConnectionPoint*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_References); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is read into a local before the delete, because the object's members are gone
        // afterwards.
        const LONG left = --m_References;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: the service is called through its function table.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // ICorvaneTransferService
    HRESULT STDMETHODCALLTYPE GetClientCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        LONG clients = 0;
        // Counts across every live object of the server, not just this one, so a client sees all
        // the clients connected to the process.
        for (ServiceObject* object : g_Server.Live)
            clients += object->m_Sink ? 1 : 0;
        *count = clients;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Subscribe(LONG events) override
    {
        m_Subscription = events;
        // The mask is also kept server-wide so the script control of any object can read it.
        g_Server.LastSubscription = events;
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, DIID__IClientEvents))
            return CONNECT_E_NOCONNECTION;
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }

    // IConnectionPoint: one client per object.
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override
    {
        if (!iid)
            return E_POINTER;
        *iid = DIID__IClientEvents;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<IConnectionPointContainer*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        // A second Advise on the same object is refused until Unadvise releases the first sink.
        if (m_Sink)
            return CONNECT_E_ADVISELIMIT;
        // The events reach the client through IDispatch, which needs no
        // type library of the events.
        HRESULT hr = sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_Sink));
        if (FAILED(hr))
            return CONNECT_E_CANNOTCONNECT;
        *cookie = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override
    {
        if (cookie != 1 || !m_Sink)
            return CONNECT_E_NOCONNECTION;
        m_Sink.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    // Fires one event to this object's client when it subscribed to it.
    void Fire(LONG dispid, VARIANT& argument)
    {
        // Event dispids 2 to 33 map to bits 0 to 31 of the subscribed mask. For example, dispid 5
        // is sent only if bit 3 (mask 0x8) was given to Subscribe.
        if (!m_Sink || dispid < 2 || dispid > 33 || !(m_Subscription & (1L << (dispid - 2))))
            return;
        // A local reference keeps the sink alive even if the client's handler calls Unadvise
        // during Invoke.
        CComPtr<IDispatch> sink(m_Sink);
        // The argument goes as the single positional parameter, with no named arguments.
        DISPPARAMS params = {&argument, nullptr, 1, 0};
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }

private:
    // The script control, a second interface of the same object.
    class Control : public ICorvaneServiceControl
    {
    public:
        explicit Control(ServiceObject* outer) : m_Outer(outer) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
        {
            // IDispatch asked of the control returns the control itself. Every other interface,
            // IUnknown among them, goes to the outer object, so both interfaces report the same
            // identity.
            if (out && (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_ICorvaneServiceControl))) {
                *out = this;
                AddRef();
                return S_OK;
            }
            return m_Outer->QueryInterface(iid, out);
        }
        // The control has no count of its own: its references are the outer object's, so it lives
        // exactly as long as that object.
        ULONG STDMETHODCALLTYPE AddRef() override { return m_Outer->AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_Outer->Release(); }
        HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_Outer->GetTypeInfoCount(count); }
        HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
        {
            return E_NOTIMPL;
        }
        HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                         UINT*) override
        {
            return E_NOTIMPL;
        }
        HRESULT STDMETHODCALLTYPE AddEvent(LONG dispid, VARIANT argument) override
        {
            Step step{dispid, 0, CComVariant()};
            // The argument is copied deeply, because the caller's VARIANT is only valid during
            // this call.
            HRESULT hr = step.Argument.Copy(&argument);
            if (FAILED(hr))
                return hr;
            g_Server.Script.push_back(std::move(step));
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE AddPause(LONG milliseconds) override
        {
            // Negative pauses are clamped to 0, so the cast to DWORD in PlayScript never sees a
            // negative value.
            g_Server.Script.push_back(Step{0, milliseconds < 0 ? 0 : milliseconds, CComVariant()});
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE Play(BSTR doneEvent) override
        {
            g_Server.DoneEvents.push_back(doneEvent ? doneEvent : L"");
            // Play only queues a message; the script runs once the message loop takes it, after
            // this call has returned to the client.
            PostMessageW(g_Server.Window, WM_PLAY_SCRIPT, 0, 0);
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE GetSubscription(LONG* events) override
        {
            if (!events)
                return E_POINTER;
            *events = g_Server.LastSubscription;
            return S_OK;
        }

    private:
        ServiceObject* m_Outer;
    };

    LONG m_References = 0;
    LONG m_Subscription = 0;
    CComPtr<IDispatch> m_Sink;
    Control m_Control;
};

// Plays the script to every subscribed client; steps added while it plays
// are played too.
void PlayScript()
{
    // A Play made while a script is playing reaches here through Pause and returns at once; its
    // steps are already in Script and the running loop plays them.
    if (g_Server.Playing)
        return;
    g_Server.Playing = true;
    while (!g_Server.Script.empty()) {
        // The step is removed before it runs, so steps appended during its pause or its events
        // keep their order.
        Step step = std::move(g_Server.Script.front());
        g_Server.Script.pop_front();
        if (step.Dispid == 0) {
            Pause(static_cast<DWORD>(step.Pause));
            continue;
        }
        // Objects may go while an event is handled: fire to a held copy.
        std::vector<ServiceObject*> objects = g_Server.Live;
        // Each object in the copy is held so that one released during another's event stays valid
        // until its own Fire returns.
        for (ServiceObject* object : objects)
            object->AddRef();
        for (ServiceObject* object : objects) {
            object->Fire(step.Dispid, step.Argument);
            object->Release();
        }
    }
    g_Server.Playing = false;
    // Every queued done event is signalled together once the script is empty; a name no process
    // has created yet is skipped.
    for (const std::wstring& name : g_Server.DoneEvents) {
        HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
        if (done) {
            SetEvent(done);
            CloseHandle(done);
        }
    }
    g_Server.DoneEvents.clear();
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PLAY_SCRIPT) {
        PlayScript();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ClassFactory : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object that lives for the whole process, so its reference count is
    // fixed and never frees it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        ServiceObject* object = new (std::nothrow) ServiceObject;
        if (!object)
            return E_OUTOFMEMORY;
        // Holding a reference across QueryInterface makes the final Release free the object when
        // the requested interface is refused; on success the caller keeps the one reference left.
        object->AddRef();
        HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock) {
            ++g_Server.Locks;
        } else {
            --g_Server.Locks;
            // Dropping the last lock may end the server, just as releasing the last object does.
            ReleaseServer();
        }
        return S_OK;
    }
};

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path of MAX_PATH characters or more may be truncated, so it becomes empty instead.
    return std::wstring(path, length < MAX_PATH ? length : 0);
}

std::wstring ClsidKey()
{
    wchar_t clsid[64];
    StringFromGUID2(CLSID_CorvaneTransferService, clsid, 64);
    return std::wstring(L"CLSID\\") + clsid;
}

int Register()
{
    const std::wstring path = ModulePath();
    const std::wstring key = ClsidKey();
    // The server path is quoted so that COM can start it from a folder whose name has spaces.
    const std::wstring server = L"\"" + path + L"\"";
    const wchar_t name[] = L"Corvane Transfer Service (stand-in)";
    // sizeof name includes the terminating null, as RegSetKeyValueW expects for REG_SZ.
    if (RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, name, sizeof name) != ERROR_SUCCESS ||
        RegSetKeyValueW(HKEY_CLASSES_ROOT, (key + L"\\LocalServer32").c_str(), nullptr, REG_SZ, server.c_str(),
                        static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        return 2;
    // The type library is written beside the executable.
    const std::wstring library = path.substr(0, path.find_last_of(L"\\/") + 1) + L"MapService.tlb";
    return FAILED(WriteAndRegisterTypeLibrary(library)) ? 3 : 0;
}

int Unregister()
{
    // Unregistering ignores the results of both removals and always exits with 0.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ClsidKey().c_str());
    UnRegisterTypeLib(LIBID_CorvaneTransferLibrary, 1, 0, LOCALE_NEUTRAL, kTypeLibrarySysKind);
    return 0;
}

int Serve()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ServerWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuendelMapServiceStandIn";
    RegisterClassW(&windowClass);
    // A message-only window gets the messages Play posts without ever showing on screen.
    g_Server.Window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      windowClass.hInstance, nullptr);
    if (!g_Server.Window)
        return 4;
    static ClassFactory factory;
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets this one process serve every client that creates the class while it
    // runs; a failure here exits with 5.
    if (FAILED(CoRegisterClassObject(CLSID_CorvaneTransferService, &factory, CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE, &cookie)))
        return 5;
    MSG msg;
    // The loop ends on WM_QUIT, from ReleaseServer or from Pause, or on a GetMessage error.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    CoRevokeClassObject(cookie);
    DestroyWindow(g_Server.Window);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    // The single-threaded apartment delivers client calls as window messages, which Pause and the
    // main loop dispatch.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    const std::wstring arguments = commandLine ? commandLine : L"";
    const auto has = [&](const wchar_t* option) {
        // An option matches either the whole command line, ignoring case, or its text without the
        // leading character anywhere in the line. So "-RegServer" counts as "/RegServer", but the
        // match on part of the line is case-sensitive.
        return _wcsicmp(arguments.c_str(), option) == 0 || arguments.find(option + 1) != std::wstring::npos;
    };
    int code;
    if (has(L"/RegServer"))
        code = Register();
    else if (has(L"/UnregServer"))
        code = Unregister();
    else
        code = Serve();
    CoUninitialize();
    return code;
}
