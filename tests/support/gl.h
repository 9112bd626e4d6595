#pragma once
// For tests that need a GL context. Without one (no EGL on the machine) the
// test is skipped, except in CI (CI=true): the setup script installs Mesa's
// EGL there, so a missing context means a broken machine and fails the test.
//
//     auto renderer = engine::Renderer::createHeadless(4, 4);
//     if (!renderer) MV_SKIP_WITHOUT_GL();
//
// A macro because it must return from the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace mvtest {

inline bool glRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

inline constexpr const char* kNoGl = "no EGL surfaceless context on this machine";

}  // namespace mvtest

#define MV_SKIP_WITHOUT_GL()                                                                          \
    do {                                                                                              \
        if (::mvtest::glRequired()) GTEST_FAIL() << ::mvtest::kNoGl << " (CI=true: EGL is required)"; \
        GTEST_SKIP() << ::mvtest::kNoGl << "; GL test skipped";                                       \
    } while (0)
