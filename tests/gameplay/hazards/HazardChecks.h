#pragma once
#include "hexmoor/math/Vec3.h"

#include <gtest/gtest.h>
#include <string>

// The checks the hazard tests share.

inline void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// How often `part` stands in `text`: a warning printed once per prop, say.
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
