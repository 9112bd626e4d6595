#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
struct Book {
    std::vector<std::string> lines;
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
    b.lines.push_back(std::move(line));
    if (b.sink) b.sink(b.lines.back());
}

namespace logbook {
const std::vector<std::string>& lines() { return book().lines; }
void clear() { book().lines.clear(); }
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
