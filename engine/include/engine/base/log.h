#pragma once
// The engine log. printf-style with a constant format: pass outside text as
// log("%s", text). Lines are kept in memory (tests read them) and echoed to
// stderr unless echo is switched off.
//
// Two levels. log() is for what happens in a sound program too: a missing
// asset, a corrupt file, a host without a method. logError() is for a
// programmer error the engine refuses: a node added twice, a replace while a
// transition runs, a negative duration. Both are one line and the refused
// call does nothing, in every build; the test fixture fails a test that
// makes an error line it did not announce.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logbook {
// Every line kept since the last clear(), errors included.
const std::vector<std::string>& lines();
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
