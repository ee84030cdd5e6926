#pragma once
#include <cstdint>

namespace platform {

int64_t ReadMilliseconds();

}  // namespace platform
