#pragma once
// The name of a C++ class as dumps and logs show it: the class's own name,
// without its namespaces (template arguments are kept as written).
//
// Node and Action report their dynamic type through this, so every class,
// the game's included, shows under its own name without writing it down.

#include <typeinfo>

namespace engine {

// Stable for the life of the process.
const char* typeName(const std::type_info& type);

}  // namespace engine
