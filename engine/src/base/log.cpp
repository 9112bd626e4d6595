#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
struct Book {
    std::deque<std::string> lines;
    std::size_t dropped = 0;
    bool echo = true;
    logbook::Sink sink = nullptr;
};
Book& book() {
    static Book b;
    return b;
}
}  // namespace

void log(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, ap);
        line.resize(static_cast<size_t>(n));
    }
    va_end(ap);
    Book& b = book();
    if (b.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (b.lines.size() >= logbook::kKeptLines) {
        b.lines.pop_front();
        ++b.dropped;
    }
    b.lines.push_back(std::move(line));
    if (b.sink) b.sink(b.lines.back());
}

namespace logbook {
const std::deque<std::string>& lines() { return book().lines; }
std::size_t dropped() { return book().dropped; }
void clear() {
    book().lines.clear();
    book().dropped = 0;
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
