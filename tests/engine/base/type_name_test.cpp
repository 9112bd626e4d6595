/*
 * Checks that typeName turns a typeid into the class's own name without its namespaces, and that
 * asking again gives the same pointer.
 */
#include "engine/base/type_name.h"

#include <gtest/gtest.h>

#include <map>

namespace outer::inner {
struct Deep {};
template <class A, class B>
struct Pair {};
}  // namespace outer::inner

struct Plain {};

namespace {
struct Hidden {};
}  // namespace

TEST(TypeName, IsTheClassOwnNameWithoutNamespaces) {
    EXPECT_STREQ(engine::typeName(typeid(Plain)), "Plain");
    EXPECT_STREQ(engine::typeName(typeid(outer::inner::Deep)), "Deep");
    EXPECT_STREQ(engine::typeName(typeid(Hidden)), "Hidden");
    // Qualifiers inside template arguments stay: only the class's own go.
    EXPECT_STREQ(engine::typeName(typeid(outer::inner::Pair<int, outer::inner::Deep>)),
                 "Pair<int, outer::inner::Deep>");
}

TEST(TypeName, TheSameTypeGivesTheSameStablePointer) {
    const char* first = engine::typeName(typeid(Plain));
    // Looks up another type in between, so a name kept in one reused buffer would be caught.
    engine::typeName(typeid(std::map<int, int>));
    // Compares the addresses, not the text.
    EXPECT_EQ(engine::typeName(typeid(Plain)), first);
}
