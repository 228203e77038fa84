// Shared fixture of the services tests: every service reset, the log captured, and a helper that
// drains the main-thread executor the way frames do.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/kept_records.h"
#include "platform/services/services.h"
#include "support/test_support.h"

namespace bv::test {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetServices(); }
    void TearDown() override { ResetServices(); }

    // One frame's drain, 1/60 s of real time after the last.
    void Drain(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now_ += 1.0 / 60.0;
            MainThread::Drain(now_);
        }
    }

    LogCapture log_;
    double now_ = 0;
};

// Words joined by spaces, for comparing event orders in one line.
inline std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace bv::test
