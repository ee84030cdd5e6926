#pragma once

namespace platform {

// Objects are reference counted and freed with their last reference, so there
// is nothing left over to collect; kept so callers say where memory is freed.
inline void ReclaimReleasedMemory() {}

}  // namespace platform
