/*
 * Keeps a process-wide change counter: Bump moves it on and Current reads it, with relaxed
 * ordering that orders no other data.
 */
#include "mapset/detail/DetailRevision.h"

#include <atomic>

namespace {

std::atomic<uint64_t> s_Revision{1};

}  // namespace

namespace DetailRevision {

void Bump()
{
    s_Revision.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Current()
{
    return s_Revision.load(std::memory_order_relaxed);
}

}  // namespace DetailRevision
