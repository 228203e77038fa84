// Easing curves: values at a few points against the closed forms, exact ends, and the names.
#include <gtest/gtest.h>

#include "platform/kits/easing.h"
#include "support/test_support.h"

namespace bv {
namespace {

// Checks the easing curves by sample values, by their two ends and by their names. Evaluate turns
// progress t into an eased value, and the samples are compared with a small tolerance because the
// sine, root and power curves round. The end and name checks walk the EaseNames table, so a curve
// added there is covered by them at once, though its sample row has to be written by hand.
TEST(Easing, ValuesAtPoints) {
    struct Row {
        Ease ease;
        float t;
        float expected;
    };
    const Row rows[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::EaseInQuad, 0.5f, 0.25f},
        {Ease::EaseOutQuad, 0.5f, 0.75f},
        {Ease::EaseInOutQuad, 0.25f, 0.125f},
        {Ease::EaseInOutQuad, 0.75f, 0.875f},
        {Ease::EaseInCubic, 0.5f, 0.125f},
        {Ease::EaseOutCubic, 0.5f, 0.875f},
        {Ease::EaseInOutCubic, 0.25f, 0.0625f},
        {Ease::EaseInQuart, 0.5f, 0.0625f},
        {Ease::EaseOutQuart, 0.5f, 0.9375f},
        {Ease::EaseInQuint, 0.5f, 0.03125f},
        {Ease::EaseInOutQuint, 0.75f, 0.984375f},
        {Ease::EaseInSine, 0.5f, 0.2928932f},
        {Ease::EaseOutSine, 0.5f, 0.7071068f},
        {Ease::EaseInOutSine, 0.5f, 0.5f},
        {Ease::EaseInExpo, 0.5f, 0.03125f},
        {Ease::EaseOutExpo, 0.5f, 0.96875f},
        {Ease::EaseInOutExpo, 0.25f, 0.015625f},
        {Ease::EaseInCirc, 0.5f, 0.1339746f},
        {Ease::EaseOutCirc, 0.5f, 0.8660254f},
        {Ease::EaseInBack, 0.5f, -0.0876975f},   // dips below the start
        {Ease::EaseOutBack, 0.5f, 1.0876975f},   // overshoots the end
        {Ease::EaseInElastic, 0.5f, -0.015625f},
        {Ease::EaseOutElastic, 0.5f, 1.015625f},
        {Ease::EaseInBounce, 0.5f, 0.234375f},
        {Ease::EaseOutBounce, 0.5f, 0.765625f},
        {Ease::EaseInOutBounce, 0.25f, 0.1171875f},
    };
    for (const Row& r : rows) EXPECT_NEAR(Evaluate(r.ease, r.t), r.expected, 1e-5f) << EaseName(r.ease) << " at " << r.t;
}

TEST(Easing, EveryCurveStartsAtZeroAndLandsOnOneAndKeepsItsName) {
    // Adding or dropping a curve means changing this count as well.
    ASSERT_EQ(EaseNames().size(), 31u);  // linear plus ten families of in, out and in-out
    for (const auto& [name, ease] : EaseNames()) {
        // The ends are compared exactly, which a formula alone may not give: 2^(10t - 10) is about
        // 0.001 at t = 0, not 0.
        EXPECT_EQ(Evaluate(ease, 0), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1), 1.0f) << name;
        // Progress outside 0..1 is held to the nearer end.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 2), 1.0f) << name;
        EXPECT_EQ(FindEase(name), ease) << name;
        EXPECT_STREQ(EaseName(ease), name);
    }
}

TEST(Easing, UnknownOrMiscasedNamesWarnAndRunLinear) {
    test::LogCapture log;
    EXPECT_EQ(ParseEase("easeOutBack"), Ease::EaseOutBack);
    EXPECT_EQ(ParseEase(""), Ease::Linear);
    EXPECT_EQ(log.lines().size(), 0u);
    // Case counts: with a capital E the name is unknown, so it gives linear and a warning that
    // quotes it.
    EXPECT_EQ(ParseEase("EaseOutBack"), Ease::Linear);
    EXPECT_EQ(ParseEase("easeOutWobble"), Ease::Linear);
    EXPECT_EQ(log.Count(LogLevel::Warning, "EaseOutBack"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "easeOutWobble"), 1);
}

}  // namespace
}  // namespace bv
