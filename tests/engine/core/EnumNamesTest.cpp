/*
 * Checks that EnumName looks a value up by index in its enum's table, and gives the number when
 * there is no table or the index falls outside.
 */
#include "engine/core/EnumNames.h"

#include <gtest/gtest.h>

namespace {

enum class Named { First, Second };
enum class Unnamed { Only = 7 };

}  // namespace

template <>
struct engine::EnumNames<Named> {
    static constexpr std::array names{"First", "Second"};
};

TEST(EnumNamesTest, NamesAValueOrFallsBackToItsNumber) {
    EXPECT_EQ(engine::EnumName(Named::Second), "Second");
    EXPECT_EQ(engine::EnumName(static_cast<Named>(2)), "2");
    EXPECT_EQ(engine::EnumName(static_cast<Named>(-1)), "-1");
    EXPECT_EQ(engine::EnumName(Unnamed::Only), "7");
}
