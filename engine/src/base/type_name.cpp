/*
 * Turns type information into a short readable class name, cached for each type.
 */
#include "engine/base/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

std::string shortName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw name if demangling fails. The text is copied before the buffer is
    // freed.
    std::string full = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Drop the qualifiers in front of the class itself, not those inside
    // its template arguments.
    const std::size_t args = full.find('<');
    // Searching back from the bracket turns engine::A<engine::B> into A<engine::B>.
    const std::size_t cut = full.rfind("::", args == std::string::npos ? std::string::npos : args);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace

const char* typeName(const std::type_info& type) {
    // Map entries do not move when the table grows, so returned pointers stay valid.
    static std::unordered_map<std::type_index, std::string> names;
    auto it = names.find(type);
    if (it == names.end()) it = names.emplace(type, shortName(type)).first;
    return it->second.c_str();
}

}  // namespace engine
