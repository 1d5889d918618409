// The module object of the process.
#include "framework/Module.h"

namespace {

CAtlModule* g_current = nullptr;

} // namespace

CAtlModule::CAtlModule()
    : m_instance(::GetModuleHandleW(nullptr)), m_resourceInstance(m_instance), m_previous(g_current)
{
    g_current = this;
}

CAtlModule::~CAtlModule()
{
    // Only the module that is currently registered hands back to the one it replaced; destroying
    // an older one changes nothing.
    if (g_current == this)
        g_current = m_previous;
}

CAtlModule& CAtlModule::Get()
{
    if (g_current)
        return *g_current;
    // Its constructor makes it current.
    static CAtlModule executable; // registers itself
    return executable;
}
