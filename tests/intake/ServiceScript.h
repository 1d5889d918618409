// The stand-in map service for tests: registered in the test prefix for the
// life of the test program, and played scripts of events.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/ComSupport.h"
#include "intake/CorvaneService.h"

namespace intaketest {

// Registers the stand-in (MapService.exe beside the build's peers) once per
// program and removes it at the end; false when that failed.
bool RegisterStandInService();
void UnregisterStandInService();

class ServiceScript
{
public:
    // A control of the running service (started by COM when needed).
    ServiceScript();
    bool IsReady() const { return m_Control.p != nullptr; }

    ServiceScript& Text(DISPID id, const std::wstring& text);
    ServiceScript& Bytes(const std::vector<uint8_t>& bytes);
    ServiceScript& Variant(DISPID id, const VARIANT& value);
    ServiceScript& Pause(LONG milliseconds);
    // Plays the script and handles this thread's messages until every step
    // was delivered (at most 60 s); false on time-out.
    bool Play();
    // The last subscription a client made.
    LONG Subscription();

private:
    CComPtr<ICorvaneServiceControl> m_Control;
};

// Handles this thread's messages until done() or the time is up. A quit
// message ends nothing; its code is kept for LastQuitCode.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds);
// The code of the last quit message PumpUntil met, or -1.
int LastQuitCode();
void ResetQuitCode();

} // namespace intaketest
