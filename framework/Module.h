// The module object: the program's instance handles and its count of
// outstanding COM objects. A program defines one, as a static object:
//     class CQuendelAppModule : public CAtlExeModuleT<CQuendelAppModule> {};
//     CQuendelAppModule g_AppModule;
// Without one, the framework uses the executable's own instance handle.
#pragma once

#include <windows.h>

class CAtlModule {
public:
    CAtlModule();
    virtual ~CAtlModule();
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;

    // The module of the process: the one constructed last, or a default one
    // for the executable when the program defined none.
    static CAtlModule& Get();

    HINSTANCE GetModuleInstance() const { return m_instance; }
    // Where dialog templates, strings and other resources are loaded from.
    HINSTANCE GetResourceInstance() const { return m_resourceInstance; }
    void SetResourceInstance(HINSTANCE instance) { m_resourceInstance = instance; }

    // The count of COM objects and locks that keep the program alive.
    LONG Lock() { return InterlockedIncrement(&m_lockCount); }
    LONG Unlock() { return InterlockedDecrement(&m_lockCount); }
    LONG GetLockCount() const { return m_lockCount; }

private:
    HINSTANCE m_instance;
    HINSTANCE m_resourceInstance;
    volatile LONG m_lockCount = 0;
    CAtlModule* m_previous;
};

// The module object of an executable program (T is the program's class).
template <class T>
class CAtlExeModuleT : public CAtlModule {};
