// The map service's client.
#include "intake/QuendelSocketInterface.h"

#include <cstdlib>
#include <cwchar>
#include <new>

#include "core/QuendelError.h"
#include "core/TextFunctions.h"
#include "intake/ByteArray.h"
#include "intake/XMLConsumer.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/records/UIDImage.h"
#include "mapset/records/UIDVector.h"
#include "shell/controls/ShellMessages.h"

namespace {

// Every event this client handles: bit (DISPID - 2).
const LONG kSubscribedEvents = 0x3D;

// The first blank-separated token of a control text is compared with these two markers.
const char kStartTransfer[] = "START_CORVANE_TRANSFER";
const char kEndTransfer[] = "END_CORVANE_TRANSFER";

// The next blank-separated token from position on; empty at the end.
std::string NextToken(const std::string& text, std::size_t& position)
{
    // Only the space character separates tokens. For "END_CORVANE_TRANSFER 12" from 0, the marker
    // is returned with position 20, and the next call gives "12".
    const std::size_t start = text.find_first_not_of(' ', position);
    if (start == std::string::npos) {
        position = text.size();
        return std::string();
    }
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos)
        end = text.size();
    position = end;
    return text.substr(start, end - start);
}

// A BSTR argument, not owned.
VARIANT TextArgument(BSTR text)
{
    // When Enter queues the event, CComVariant::Copy gives the queue its own copy of the string,
    // so the borrowed one may go when the event returns.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = text;
    return argument;
}

// The subscription call's entry in the service's function table.
const SHORT kSubscribeEntry = 8;

// False when the service's interface is marshalled through a registered type
// library whose subscription call is not where this client calls it: a
// library written for the other pointer size, or for another layout, gives a
// proxy whose entry is missing, and calling it would crash the program. An
// interface without a type library is marshalled otherwise and passes.
bool ServiceLayoutMatches()
{
    wchar_t iid[64];
    if (!StringFromGUID2(IID_ICorvaneTransferService, iid, 64))
        return false;
    const std::wstring key = std::wstring(L"Interface\\") + iid + L"\\TypeLib";
    wchar_t libid[64] = {};
    DWORD size = sizeof libid;
    // If no TypeLib value is registered, the interface is not marshalled by a type library, so it
    // passes.
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, libid, &size) !=
        ERROR_SUCCESS)
        return true;
    wchar_t version[32] = {};
    size = sizeof version;
    WORD major = 1, minor = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"Version", RRF_RT_REG_SZ, nullptr, version, &size) ==
        ERROR_SUCCESS) {
        wchar_t* end = nullptr;
        // The registry version is read as hex: "1.a" gives 1.10. Without a Version value, 1.0 is
        // used.
        major = static_cast<WORD>(std::wcstoul(version, &end, 16));
        minor = static_cast<WORD>(end && *end == L'.' ? std::wcstoul(end + 1, nullptr, 16) : 0);
    }
    GUID library;
    if (FAILED(CLSIDFromString(libid, &library)))
        return false;
    CComPtr<ITypeLib> types;
    CComPtr<ITypeInfo> info;
    if (FAILED(LoadRegTypeLib(library, major, minor, LOCALE_NEUTRAL, &types)) ||
        FAILED(types->GetTypeInfoOfGuid(IID_ICorvaneTransferService, &info)))
        return false;
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes)))
        return false;
    // The count is taken before ReleaseTypeAttr frees the attributes.
    const UINT functions = attributes->cFuncs;
    info->ReleaseTypeAttr(attributes);
    for (UINT index = 0; index < functions; ++index) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(index, &function)))
            return false;
        // oVft is a byte offset of pointer-sized entries. Entry 8 is therefore offset 64 with
        // 8-byte pointers and 32 with 4-byte ones. IUnknown and IDispatch fill entries 0 to 6, and
        // GetClientCount takes 7.
        const bool subscribe = function->oVft == kSubscribeEntry * static_cast<SHORT>(sizeof(void*));
        const bool oneLong = function->cParams == 1 && function->lprgelemdescParam[0].tdesc.vt == VT_I4;
        info->ReleaseFuncDesc(function);
        // The first function at that offset decides the result: it must take exactly one VT_I4
        // parameter.
        if (subscribe)
            return oneLong;
    }
    // If no function sits at the subscription's offset, the check fails.
    return false;
}

} // namespace

// The client accepts transfers until the user declines the first control text's question.
QuendelSocketInterface::QuendelSocketInterface()
    : CDispEventSimpleImpl<QuendelSocketInterface>(DIID__IClientEvents),
      m_Connected(0),
      m_Module(nullptr),
      m_MainWindow(nullptr),
      m_VersionMessageShown(0),
      m_Settings(nullptr),
      m_FirstControlText(1),
      m_Accepted(1),
      m_Busy(false)
{
}

QuendelSocketInterface::~QuendelSocketInterface()
{
    // The consumer is destroyed before every other member and before the base.
    m_Consumer.reset();
}

const QuendelSocketInterface::SinkEntry* QuendelSocketInterface::GetSinkMap()
{
    // Event 3 has no entry. Raster data, a VARIANT, names its handler in the last slot. The text
    // events name theirs in the third slot.
    static const SinkEntry map[] = {
        {ClientEventRasterData, VT_VARIANT, nullptr, &QuendelSocketInterface::OnRasterData},
        {ClientEventControlText, VT_BSTR, &QuendelSocketInterface::OnControlText, nullptr},
        {ClientEventVectorData, VT_BSTR, &QuendelSocketInterface::OnVectorData, nullptr},
        {ClientEventHeaderText, VT_BSTR, &QuendelSocketInterface::OnHeaderText, nullptr},
        {ClientEventAcceptedHeaderText, VT_BSTR, &QuendelSocketInterface::OnAcceptedHeaderText, nullptr},
        {0, VT_EMPTY, nullptr, nullptr},
    };
    return map;
}

HRESULT QuendelSocketInterface::Connect(HINSTANCE module, HWND mainWindow, DetailSettings* settings)
{
    m_Module = module;
    m_MainWindow = mainWindow;
    m_Settings = settings;
    m_Consumer.reset(new (std::nothrow) XMLConsumer(module, mainWindow, settings));
    // A consumer without a window is discarded, and the client stays unconnected.
    if (!m_Consumer || !m_Consumer->m_hWnd) {
        m_Consumer.reset();
        return E_FAIL;
    }
    // Only a service on this machine, in its own process.
    CComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_CorvaneTransferService, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unknown));
    if (FAILED(hr))
        return hr;
    // The local server is put into its running state before its interface is asked for.
    OleRun(unknown);
    // The layout check precedes QueryInterface, so no proxy with a misplaced subscription entry is
    // ever called.
    if (!ServiceLayoutMatches())
        return E_NOINTERFACE;
    hr = unknown->QueryInterface(IID_ICorvaneTransferService, reinterpret_cast<void**>(&m_Service));
    if (FAILED(hr))
        return hr;
    // The sink is connected before subscribing, so the first events the subscription starts find
    // it.
    DispEventAdvise(m_Service);
    // 0x3D sets bits 0, 2, 3, 4 and 5, which are events 2, 4, 5, 6 and 7. m_Connected is set
    // whatever Subscribe returns.
    hr = m_Service->Subscribe(kSubscribedEvents);
    m_Connected = 1;
    return hr;
}

void QuendelSocketInterface::Disconnect()
{
    // Without a service this does nothing, so a second call is harmless.
    if (!m_Service)
        return;
    // The service is told to stop sending before the sink is disconnected.
    m_Service->Subscribe(0);
    DispEventUnadvise(m_Service);
    m_Service.Release();
}

// ---- events

bool QuendelSocketInterface::Enter(DISPID id, const VARIANT& argument)
{
    // The first event takes the busy flag. An event arriving while it is handled is queued with a
    // copy of its argument.
    if (!m_Busy) {
        m_Busy = true;
        return true;
    }
    try {
        PendingEvent event{id, CComVariant()};
        // The original argument belongs to the caller. If the copy fails, the event is dropped.
        if (SUCCEEDED(event.Argument.Copy(&argument)))
            m_Pending.push_back(std::move(event));
    } catch (const std::bad_alloc&) {
        // The event is lost, as if the service had not sent it.
    }
    return false;
}

void QuendelSocketInterface::Leave()
{
    // m_Busy stays set throughout, so events arriving now join the queue instead of nesting. They
    // are handled by this same loop in arrival order.
    while (!m_Pending.empty()) {
        PendingEvent event = std::move(m_Pending.front());
        m_Pending.pop_front();
        Handle(event.Id, event.Argument);
    }
    m_Busy = false;
}

void QuendelSocketInterface::Handle(DISPID id, VARIANT& argument)
{
    // Both header kinds are handled alike. Event 3 and unknown ids are ignored.
    switch (id) {
    case ClientEventRasterData:
        HandleRaster(argument);
        break;
    case ClientEventControlText:
        HandleControlText(argument.bstrVal);
        break;
    case ClientEventVectorData:
        HandleVector(argument.bstrVal);
        break;
    case ClientEventHeaderText:
    case ClientEventAcceptedHeaderText:
        HandleHeader(argument.bstrVal);
        break;
    default:
        break;
    }
}

void QuendelSocketInterface::Run(DISPID id, VARIANT argument)
{
    // A nested event returns at once; the outer call's Leave handles it.
    if (!Enter(id, argument))
        return;
    Handle(id, argument);
    Leave();
}

void STDMETHODCALLTYPE QuendelSocketInterface::OnRasterData(VARIANT data)
{
    Run(ClientEventRasterData, data);
}

void STDMETHODCALLTYPE QuendelSocketInterface::OnControlText(BSTR text)
{
    // Text events pass the borrowed BSTR as a VT_BSTR variant.
    Run(ClientEventControlText, TextArgument(text));
}

void STDMETHODCALLTYPE QuendelSocketInterface::OnVectorData(BSTR text)
{
    Run(ClientEventVectorData, TextArgument(text));
}

void STDMETHODCALLTYPE QuendelSocketInterface::OnHeaderText(BSTR text)
{
    Run(ClientEventHeaderText, TextArgument(text));
}

void STDMETHODCALLTYPE QuendelSocketInterface::OnAcceptedHeaderText(BSTR text)
{
    Run(ClientEventAcceptedHeaderText, TextArgument(text));
}

// SendMessageW waits for the main window, so it has handled the begin before any conversion
// starts.
void QuendelSocketInterface::Bracket(bool begin)
{
    ::SendMessageW(m_MainWindow, begin ? WM_MAPDATA_RECEIVE_BEGIN : WM_MAPDATA_RECEIVE_END, 0, 0);
}

void QuendelSocketInterface::HandleHeader(BSTR text)
{
    // Headers of a declined transfer are not kept (either kind).
    if (!m_Connected || !m_Accepted)
        return;
    // A second header before its map's data reports a sequence error and replaces the first.
    Bracket(true);
    if (m_PendingHeader) {
        ReportError(XMLErrorSequence);
        m_PendingHeader.Empty();
    }
    // Even an empty or null text leaves a non-null BSTR, so it still counts as a pending header.
    m_PendingHeader = text ? text : L"";
    Bracket(false);
}

template <class Map, class Convert>
void QuendelSocketInterface::HandleMap(WPARAM kind, Map& map, Convert convert)
{
    if (!m_Connected || !m_Accepted)
        return;
    Bracket(true);
    // Data without a header reports a sequence error, and nothing is converted.
    if (!m_PendingHeader) {
        ReportError(XMLErrorSequence);
    } else {
        XMLResult result;
        convert(result);
        if (result.ErrorType != XMLErrorNone) {
            ReportError(result.ErrorType);
        } else {
            ::SendMessageW(m_MainWindow, WM_MAPDATA_INSERT, kind, reinterpret_cast<LPARAM>(&map));
            std::string name;
            map.GetName(name);
            // Kind 1 becomes 0 (vector) and kind 2 becomes 1 (raster).
            ReportResult(result, name, kind == 1 ? 0 : 1);
        }
        // The header is used up whether the conversion succeeded or not.
        m_PendingHeader.Empty();
    }
    Bracket(false);
}

void QuendelSocketInterface::HandleVector(BSTR text)
{
    UIDVector vector(m_Module);
    HandleMap(1, vector, [&](XMLResult& result) {
        m_Consumer->ConsumeVector(result, m_PendingHeader, text, &vector);
    });
}

void QuendelSocketInterface::HandleRaster(const VARIANT& data)
{
    UIDRaster raster;
    HandleMap(2, raster, [&](XMLResult& result) {
        // What is not a one-dimensional byte array reaches the consumer as
        // no bitmap, which refuses it.
        ByteArray bytes(data);
        // bytes lives until the lambda ends, so the array stays accessed while the consumer reads
        // it.
        m_Consumer->ConsumeRaster(result, m_PendingHeader, bytes.Data, bytes.Count, &raster);
    });
}

void QuendelSocketInterface::HandleControlText(BSTR text)
{
    if (!m_Connected)
        return;
    // The first control text asks the user once to confirm the settings file, shown as "<default>"
    // without a name. The answer sets m_Accepted.
    if (m_FirstControlText) {
        std::string file = m_Settings ? m_Settings->GetFileName() : std::string();
        if (file.empty())
            file = "<default>";
        m_Accepted = ::ReportError(m_MainWindow, QuendelError::ConfirmDefaultSettings, file) == IDOK ? 1 : 0;
        m_FirstControlText = 0;
    }
    // SysStringLen gives 0 for a null text and keeps any embedded nulls of a non-null one.
    const std::string line = NarrowText(std::wstring(text ? text : L"", SysStringLen(text)));
    std::size_t position = 0;
    const std::string token = NextToken(line, position);
    // A start while accepted begins a transfer. An end while accepted closes it with the count
    // from the next token, where atoi reads a non-number as 0. An end while declined accepts
    // again. Any other text while accepted is a version error.
    if (token == kStartTransfer && m_Accepted) {
        XMLResult result;
        m_Consumer->BeginTransfer(result);
        ReportError(result.ErrorType);
        // This lets the next version error show its message again.
        m_VersionMessageShown = 0;
    } else if (token == kEndTransfer && m_Accepted) {
        const std::string count = NextToken(line, position);
        XMLResult result;
        m_Consumer->EndTransfer(result, std::atoi(count.c_str()));
        ReportError(result.ErrorType);
        m_VersionMessageShown = 0;
        m_PendingHeader.Empty();
    } else if (token == kEndTransfer) {
        // The next transfer is accepted without asking, because only the first control text asks.
        m_Accepted = 1;
        m_PendingHeader.Empty();
    } else if (m_Accepted) {
        ReportError(XMLErrorVersion);
    }
}

// ---- messages

void QuendelSocketInterface::ReportError(int errorType)
{
    switch (errorType) {
    case XMLErrorVersion:
        // The incompatible-version message shows once until the next start or end marker.
        if (!m_VersionMessageShown) {
            m_VersionMessageShown = 1;
            ::ReportError(m_MainWindow, QuendelError::IncompatibleVersion);
        }
        break;
    case XMLErrorCount:
    case XMLErrorSequence:
        ::ReportError(m_MainWindow, QuendelError::ProcessingError);
        break;
    case XMLErrorInvalidMap:
        ::ReportError(m_MainWindow, QuendelError::InvalidMap);
        break;
    case XMLErrorMapTooLarge:
        ::ReportError(m_MainWindow, QuendelError::MapTooLarge);
        break;
    case XMLErrorLatitude:
        ::ReportError(m_MainWindow, QuendelError::InvalidMapLatitude);
        break;
    // XMLErrorNone and unlisted types show nothing.
    default:
        break;
    }
}

void QuendelSocketInterface::ReportResult(const XMLResult& result, const std::string& name, int kind)
{
    // If the sources conflict, the user is asked to confirm the map by its name and kind.
    if (result.Conflicting)
        ::ReportError(m_MainWindow, QuendelError::ConfirmMapInformation, name, kind == 0 ? "vector" : "raster");
}
