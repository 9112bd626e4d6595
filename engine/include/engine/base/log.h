#pragma once
// The engine log. printf-style with a constant format: pass outside text as
// log("%s", text). Lines are kept in memory (tests read them) and echoed to
// stderr unless echo is switched off.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logbook {
const std::vector<std::string>& lines();
void clear();
void setEcho(bool on);
bool contains(std::string_view fragment);
std::size_t count(std::string_view fragment);
// Called for every line after it is kept (the headless runner mirrors lines).
using Sink = void (*)(const std::string& line);
void setSink(Sink sink);
}  // namespace logbook

}  // namespace engine
