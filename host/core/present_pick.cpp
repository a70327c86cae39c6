/*
 * Walks the ascending times up to the first later one; equal times yield the last.
 */
#include "host/core/present_pick.h"

namespace host {

std::optional<size_t> present_pick(const emu::Nanos* times, size_t count, emu::Nanos at) {
    std::optional<size_t> pick;
    for (size_t i = 0; i < count && times[i] <= at; ++i) pick = i;
    return pick;
}

}  // namespace host
