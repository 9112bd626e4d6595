/*
 * Formats messages and keeps them in memory in one shared book, along with a separate list of
 * errors. log() and logError() both pass through keep(), which echoes to stderr, stores the line
 * and then tells the sink.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
constexpr std::size_t kMaxErrors = 256;

// Until clear(), lines.size() + dropped is the number of messages logged.
struct Book {
    std::deque<std::string> lines;
    std::size_t dropped = 0;
    std::vector<std::string> errors;
    bool echo = true;
    logbook::Sink sink = nullptr;
};
// Built on first use, so logging also works from constructors of global objects.
Book& book() {
    static Book b;
    return b;
}

std::string format(const char* fmt, va_list ap) {
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves ap for the real pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // Room for the terminator vsnprintf writes, trimmed off again below. Empty or failed
        // formatting returns an empty line.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, ap);
        line.resize(static_cast<size_t>(n));
    }
    return line;
}

void keep(std::string line, bool error) {
    Book& b = book();
    if (b.echo) std::fprintf(stderr, error ? "error: %s\n" : "%s\n", line.c_str());
    if (error) {
        // The latest ones are what matters (the fixture clears them every test).
        if (b.errors.size() >= kMaxErrors) b.errors.erase(b.errors.begin());
        b.errors.push_back(line);
    }
    if (b.lines.size() >= logbook::kKeptLines) {
        b.lines.pop_front();
        ++b.dropped;
    }
    b.lines.push_back(std::move(line));
    // Comes last, so the sink finds the line already in the book.
    if (b.sink) b.sink(b.lines.back());
}
}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string line = format(fmt, ap);
    va_end(ap);
    keep(std::move(line), false);
}

void logError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string line = format(fmt, ap);
    va_end(ap);
    keep(std::move(line), true);
}

namespace logbook {
const std::deque<std::string>& lines() { return book().lines; }
std::size_t dropped() { return book().dropped; }
const std::vector<std::string>& errors() { return book().errors; }
// The echo setting and the sink stay as they are.
void clear() {
    book().lines.clear();
    book().dropped = 0;
    book().errors.clear();
}
void setEcho(bool on) { book().echo = on; }
bool contains(std::string_view fragment) { return count(fragment) > 0; }
std::size_t count(std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& l : book().lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}
void setSink(Sink sink) { book().sink = sink; }
}  // namespace logbook

}  // namespace engine
