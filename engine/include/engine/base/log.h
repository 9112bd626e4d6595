#pragma once
// The engine log. printf-style with a constant format: pass outside text as
// log("%s", text). Lines are echoed to stderr unless echo is switched off,
// and the last ones are kept in memory (tests and state dumps read them): a
// ring of kKeptLines, so a long run does not grow without bound; dropped()
// says how many older lines have gone.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logbook {
inline constexpr std::size_t kKeptLines = 10000;
// The kept lines, oldest first.
const std::deque<std::string>& lines();
// Lines that fell out of the ring since the last clear().
std::size_t dropped();
void clear();
void setEcho(bool on);
bool contains(std::string_view fragment);
std::size_t count(std::string_view fragment);
// Called for every line after it is kept (the headless runner mirrors lines).
using Sink = void (*)(const std::string& line);
void setSink(Sink sink);
}  // namespace logbook

}  // namespace engine
