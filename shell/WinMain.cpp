// Quendel's entry point.
#include "framework/Framework.h"
#include "shell/QuendelApp.h"

namespace {
// An ATL exe module; its single global instance gives ATL the module state it needs.
class CQuendelAppModule : public CAtlExeModuleT<CQuendelAppModule> {};
CQuendelAppModule g_AppModule;
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    return QuendelMain(instance, show);
}
