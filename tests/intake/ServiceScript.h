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

// Registers the stand-in (MapService.exe of the build) in the prefix; false
// when that failed. It stays registered: test programs running at the same
// time rely on its registration.
bool RegisterStandInService();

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

// The test thread's apartment, made when the program starts.
struct ComApartment
{
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
};

// Registers the stand-in and returns a script control that keeps one service
// process running for the whole program (delete it at the end); null when
// that failed.
class ServiceScript;
ServiceScript* StartStandInService();

// Handles this thread's messages until done() or the time is up. A quit
// message ends nothing; its code is kept for LastQuitCode.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds);
// The code of the last quit message PumpUntil met, or -1.
int LastQuitCode();
void ResetQuitCode();

} // namespace intaketest
