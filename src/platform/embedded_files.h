#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct EmbeddedFile {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The bytes stay where they lie; a name already entered is not entered again.
int RegisterEmbeddedFile(const std::string& name, const uint8_t* bytes, size_t size);
// Exact, case-sensitive lookup of a path ("images/ball1.png"); null when unknown.
const EmbeddedFile* FindEmbeddedFile(const std::string& name);
// The same for an opening name ("incbin::images/ball1.png").
const EmbeddedFile* FindIncbin(const std::string& name);

}  // namespace platform
