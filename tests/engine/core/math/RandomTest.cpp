/*
 * Checks two separate random generators and the functions that turn a raw draw into a number in a
 * range. Both generators keep their state between calls, so the fixture resets them around each
 * test and the expected numbers can be exact. The range functions draw from the engine generator,
 * and their fixed results below follow from its first raw value, 2079675107.
 */
#include "engine/core/math/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RandomFixture : public ::testing::Test {
protected:
    void SetUp() override { Vel3D::resetRandomGenerators(); }
    void TearDown() override { Vel3D::resetRandomGenerators(); }
};

using KissRandom = RandomFixture;
using RuntimeRandom = RandomFixture;
using RandomRange = RandomFixture;

TEST_F(KissRandom, FirstRawValuesFromTheFixedStart)
{
    auto &gen = Vel3D::KissRandom::getInstance();
    EXPECT_EQ(gen.next(), 2079675107u);
    EXPECT_EQ(gen.next(), 4185567647u);
    EXPECT_EQ(gen.next(), 2837635843u);
    // The reference taken above is used again, so the reset has to rewind the existing instance in
    // place.
    Vel3D::resetRandomGenerators();
    EXPECT_EQ(gen.next(), 2079675107u) << "reset starts the sequence again";
}

TEST_F(RuntimeRandom, SequencesAfterSeeding)
{
    struct Case {
        std::uint32_t seed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case &c : cases) {
        Vel3D::runtimeSrand(c.seed);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(Vel3D::runtimeRand(), c.expected[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST_F(RuntimeRandom, UnseededStartsAsSeedOneAndResetRestoresIt)
{
    EXPECT_EQ(Vel3D::runtimeRand(), 41);
    Vel3D::runtimeSrand(777);
    Vel3D::runtimeRand();
    Vel3D::resetRandomGenerators();
    EXPECT_EQ(Vel3D::runtimeRand(), 41);
}

TEST_F(RuntimeRandom, DoesNotDrawFromTheEngineGenerator)
{
    Vel3D::runtimeSrand(5);
    for (int i = 0; i < 10; ++i)
        Vel3D::runtimeRand();
    EXPECT_EQ(Vel3D::KissRandom::getInstance().next(), 2079675107u);
}

TEST_F(RandomRange, FirstDrawsMapToTheirRanges)
{
    EXPECT_DOUBLE_EQ(Vel3D::randomDouble(0.0, 1.0), 2079675107.0 / 4294967295.0);
    Vel3D::resetRandomGenerators();
    // The raw value is about 0.48421 of the full scale; times 10 that is 4.84, which randomUInt
    // cuts down to 4.
    EXPECT_EQ(Vel3D::randomUInt(0, 10), 4u);
    Vel3D::resetRandomGenerators();
    // The rounded form scales by max - min - 1, here 9, so that rounding cannot reach max: 0.48421
    // * 9 is about 4.358.
    EXPECT_EQ(Vel3D::randomUIntRounded(0, 10), 4u) << "4.357 rounds to 4";
    Vel3D::resetRandomGenerators();
    const float f = Vel3D::randomFloat(10.0f, 20.0f);
    EXPECT_NEAR(f, 14.8421f, 1e-3f);
}

TEST_F(RandomRange, EmptyOrReversedRangesReturnMinWithoutDrawing)
{
    struct Case {
        unsigned min, max;
    };
    // A range is empty when min is not below max, and unsigned subtraction cannot tell: for
    // {0xFFFFFFFF, 0}, max - min wraps to 1 and would look like a valid range.
    const Case cases[] = {{5, 5}, {9, 3}, {0xFFFFFFFFu, 0}};
    for (const Case &c : cases) {
        Vel3D::resetRandomGenerators();
        EXPECT_EQ(Vel3D::randomUInt(c.min, c.max), c.min) << c.min << ".." << c.max;
        EXPECT_EQ(Vel3D::randomUIntRounded(c.min, c.max), c.min) << c.min << ".." << c.max;
        EXPECT_EQ(Vel3D::KissRandom::getInstance().next(), 2079675107u) << "no draw for " << c.min << ".." << c.max;
    }
}

TEST_F(RandomRange, ResultsStayInsideTheirRanges)
{
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive, so 0 is the only possible result here.
        EXPECT_EQ(Vel3D::randomUInt(0, 1), 0u);
        const unsigned r = Vel3D::randomUIntRounded(3, 7);
        ASSERT_GE(r, 3u);
        ASSERT_LE(r, 6u);
        sawLow |= r == 3;
        sawHigh |= r == 6;
        const unsigned wide = Vel3D::randomUInt(0, 0xFFFFFFFFu);
        ASSERT_LT(wide, 0xFFFFFFFFu);
        const double d = Vel3D::randomDouble(-2.0, 3.0);
        ASSERT_GE(d, -2.0);
        ASSERT_LE(d, 3.0);
    }
    EXPECT_TRUE(sawLow && sawHigh) << "the rounded form reaches both ends";
}

} // namespace
