/*
 * Counts constructor runs and compares addresses to show that Instance() builds the object on its
 * first call and returns that same object on later calls.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace
{
struct Counted : Singleton<Counted>
{
    static inline int constructed = 0;
    Counted() { ++constructed; }
    int value = 0;
};
} // namespace

TEST(Singleton, IsCreatedOnFirstUseAndThenAlwaysTheSame)
{
    EXPECT_EQ(Counted::constructed, 0);
    Counted& first = Counted::Instance();
    EXPECT_EQ(Counted::constructed, 1);
    first.value = 7;
    EXPECT_EQ(&Counted::Instance(), &first);
    EXPECT_EQ(Counted::Instance().value, 7);
    EXPECT_EQ(Counted::constructed, 1);
}
