#pragma once
// The engine log. printf-style with a constant format: pass outside text as
// log("%s", text). Lines are echoed to stderr unless echo is switched off,
// and the last ones are kept in memory (tests and state dumps read them): a
// ring of kKeptLines, so a long run does not grow without bound; dropped()
// says how many older lines have gone.
//
// Two levels. log() is for what happens in a sound program too: a missing
// asset, a corrupt file, a host without a method. logError() is for a
// programmer error the engine refuses: a node added twice, a replace while a
// transition runs, a negative duration. Both are one line and the refused
// call does nothing, in every build; the test fixture fails a test that
// makes an error line it did not announce.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logbook {
inline constexpr std::size_t kKeptLines = 10000;
// The kept lines, oldest first, errors included.
const std::deque<std::string>& lines();
// Lines that fell out of the ring since the last clear().
std::size_t dropped();
// The error lines among them (the latest 256).
const std::vector<std::string>& errors();
void clear();
void setEcho(bool on);
bool contains(std::string_view fragment);
std::size_t count(std::string_view fragment);
// Called for every line after it is kept (the headless runner mirrors lines).
using Sink = void (*)(const std::string& line);
void setSink(Sink sink);
}  // namespace logbook

}  // namespace engine
