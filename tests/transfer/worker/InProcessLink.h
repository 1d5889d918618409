// A worker's link opened by both sides in this process: the worker's side
// as DataXfer has it, the child side as Porvex has it, so that a test can
// put received and logged records into the rings.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "seriallink/Porvex.h"
#include "transfer/DataXfer.h"
#include "transfer/link/LinkInterface.h"

// Each call opens a link of its own name.
inline testing::AssertionResult OpenInProcessLink(DataXfer& worker, const ProtocolBlock& protocol,
                                                  LinkInterface& child)
{
    static int counter = 0;
    LinkConfig config = StandardLinkConfig();
    std::snprintf(config.NameSuffix, sizeof(config.NameSuffix), "x%lux%d",
                  static_cast<unsigned long>(GetCurrentProcessId()), counter++);
    char name[64];
    std::snprintf(name, sizeof(name), "InProcessLink_%s", config.NameSuffix);
    PortBlock port = {};
    if (CreateInterface(worker.Link, name, &config, &port, &protocol) != 1)
        return testing::AssertionFailure() << "the worker's side of " << name << " was not created";
    std::memset(&child, 0, sizeof(child));
    if (OpenInterface(child, name) != 1)
        return testing::AssertionFailure() << "the child side of " << name << " did not open";
    worker.TakeWaitHandles();
    if (worker.WaitCount != 6)
        return testing::AssertionFailure() << "the worker waits on " << worker.WaitCount << " handles, not 6";
    return testing::AssertionSuccess();
}

inline void CloseInProcessLink(DataXfer& worker, LinkInterface& child)
{
    CloseInterface(child);
    CloseInterface(worker.Link);
}
