// The type library, built with the system's type-library writer.
#include "peers/mapservice/TypeLibrary.h"

#include <oleauto.h>

#include <vector>

#include "framework/ComSupport.h"
#include "intake/CorvaneService.h"

namespace {

// {00020430-0000-0000-C000-000000000046}: the standard OLE library.
const GUID kLibidStdOle = {0x00020430, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct Parameter
{
    const wchar_t* Name;
    // Any other VARTYPE is passed by value as an in-parameter of that type.
    VARTYPE Type;  // VT_PTR: a LONG out-value
};

struct Method
{
    const wchar_t* Name;
    std::vector<Parameter> Parameters;
};

// Adds one OLE-automation interface derived from IDispatch. Method number i gets member id
// 0x60020000 + i and function-table slot 7 + i, after the three IUnknown and four IDispatch slots.
// For example, Subscribe at index 1 gets slot 8, which is byte offset 64 when pointers are 8
// bytes.
HRESULT AddInterface(ICreateTypeLib2* library, ITypeInfo* dispatch, const wchar_t* name, const IID& iid,
                     const std::vector<Method>& methods)
{
    CComPtr<ICreateTypeInfo> info;
    HRESULT hr = library->CreateTypeInfo(const_cast<LPOLESTR>(name), TKIND_INTERFACE, &info);
    if (FAILED(hr))
        return hr;
    info->SetGuid(iid);
    info->SetTypeFlags(TYPEFLAG_FOLEAUTOMATION);
    HREFTYPE base = 0;
    // IDispatch from the standard library is referenced and set as the single base of the new
    // interface.
    hr = info->AddRefTypeInfo(dispatch, &base);
    if (SUCCEEDED(hr))
        hr = info->AddImplType(0, base);
    if (FAILED(hr))
        return hr;
    // One shared description of a LONG serves as the target of every out-pointer; it lives until
    // the interface is laid out below.
    TYPEDESC longValue = {};
    longValue.vt = VT_I4;
    for (UINT index = 0; index < methods.size(); ++index) {
        const Method& method = methods[index];
        std::vector<ELEMDESC> parameters(method.Parameters.size());
        // The first name is the method's, and the parameter names follow in order, as
        // SetFuncAndParamNames expects.
        std::vector<LPOLESTR> names(1, const_cast<LPOLESTR>(method.Name));
        for (std::size_t p = 0; p < method.Parameters.size(); ++p) {
            ELEMDESC& element = parameters[p];
            element = ELEMDESC();
            if (method.Parameters[p].Type == VT_PTR) {
                element.tdesc.vt = VT_PTR;
                element.tdesc.lptdesc = &longValue;
                // A pointer parameter becomes an out and retval LONG, so automation clients see
                // the value as the method's result.
                element.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
            } else {
                element.tdesc.vt = method.Parameters[p].Type;
                element.paramdesc.wParamFlags = PARAMFLAG_FIN;
            }
            names.push_back(const_cast<LPOLESTR>(method.Parameters[p].Name));
        }
        FUNCDESC function = {};
        function.memid = static_cast<MEMBERID>(0x60020000 + index);
        // A method with no parameters passes a null array rather than a pointer into an empty
        // vector.
        function.lprgelemdescParam = parameters.empty() ? nullptr : parameters.data();
        function.funckind = FUNC_PUREVIRTUAL;
        function.invkind = INVOKE_FUNC;
        function.callconv = CC_STDCALL;
        function.cParams = static_cast<SHORT>(parameters.size());
        // The offset uses this process's pointer size whatever sysKind the library is written for.
        function.oVft = static_cast<SHORT>((7 + index) * sizeof(void*));
        // Every method returns HRESULT.
        function.elemdescFunc.tdesc.vt = VT_HRESULT;
        hr = info->AddFuncDesc(index, &function);
        if (SUCCEEDED(hr))
            hr = info->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size()));
        if (FAILED(hr))
            return hr;
    }
    // LayOut checks and completes the interface before it is saved; its failure fails the whole
    // library.
    return info->LayOut();
}

} // namespace

HRESULT WriteAndRegisterTypeLibrary(const std::wstring& path, SYSKIND sysKind)
{
    CComPtr<ICreateTypeLib2> library;
    HRESULT hr = CreateTypeLib2(sysKind, path.c_str(), &library);
    if (FAILED(hr))
        return hr;
    library->SetGuid(LIBID_CorvaneTransferLibrary);
    library->SetVersion(1, 0);
    library->SetLcid(LOCALE_NEUTRAL);
    library->SetName(const_cast<LPOLESTR>(L"CorvaneTransferLibrary"));

    CComPtr<ITypeLib> standard;
    // Version 2.0 of the standard OLE library supplies the IDispatch description that both
    // interfaces derive from.
    hr = LoadRegTypeLib(kLibidStdOle, 2, 0, LOCALE_NEUTRAL, &standard);
    if (FAILED(hr))
        return hr;
    CComPtr<ITypeInfo> dispatch;
    hr = standard->GetTypeInfoOfGuid(IID_IDispatch, &dispatch);
    if (FAILED(hr))
        return hr;

    // The methods and their parameters are listed in the interfaces' function-table order, because
    // AddInterface derives each slot from the list position.
    hr = AddInterface(library, dispatch, L"ICorvaneTransferService", IID_ICorvaneTransferService,
                      {{L"GetClientCount", {{L"count", VT_PTR}}}, {L"Subscribe", {{L"events", VT_I4}}}});
    if (SUCCEEDED(hr))
        hr = AddInterface(library, dispatch, L"ICorvaneServiceControl", IID_ICorvaneServiceControl,
                          {{L"AddEvent", {{L"dispid", VT_I4}, {L"argument", VT_VARIANT}}},
                           {L"AddPause", {{L"milliseconds", VT_I4}}},
                           {L"Play", {{L"doneEvent", VT_BSTR}}},
                           {L"GetSubscription", {{L"events", VT_PTR}}}});
    if (SUCCEEDED(hr))
        hr = library->SaveAllChanges();
    if (FAILED(hr))
        return hr;
    CComPtr<ITypeLib> written;
    // The saved file is loaded back with REGKIND_NONE, so it is registered only by the explicit
    // call below with its full path.
    hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &written);
    if (FAILED(hr))
        return hr;
    return RegisterTypeLib(written, const_cast<LPOLESTR>(path.c_str()), nullptr);
}
