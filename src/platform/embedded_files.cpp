/*
 * Maps names to byte ranges in one process-wide table; lookups search it by exact name, or after
 * dropping an "incbin::" prefix.
 */
#include "platform/embedded_files.h"

#include <unordered_map>

namespace platform {
namespace {
// A function-local static is built on first use, so registrations during static initialization
// find it ready.
std::unordered_map<std::string, EmbeddedFile>& Table() {
  static std::unordered_map<std::string, EmbeddedFile> table;
  return table;
}
constexpr const char IncbinPrefix[] = "incbin::";
}  // namespace

int RegisterEmbeddedFile(const std::string& name, const uint8_t* bytes, size_t size) {
  // emplace keeps an existing entry, so a duplicate name returns 0 and a new one 1.
  return Table().emplace(name, EmbeddedFile{bytes, size}).second ? 1 : 0;
}

const EmbeddedFile* FindEmbeddedFile(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

const EmbeddedFile* FindIncbin(const std::string& name) {
  // sizeof minus one skips the closing NUL; "incbin::a.png" looks up "a.png", while a name without
  // the prefix gives null.
  if (name.compare(0, sizeof IncbinPrefix - 1, IncbinPrefix) != 0) return nullptr;
  return FindEmbeddedFile(name.substr(sizeof IncbinPrefix - 1));
}

}  // namespace platform
