// The program's runs point the asset loader at their content folder, which outlives the run in
// one test process: these tests put it back so later tests load from where they expect.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/assets.h"

namespace bv::test {

class KeepsContentDir : public ::testing::Test {
protected:
    void TearDown() override { Assets::SetContentDir(saved_); }

private:
    std::string saved_ = Assets::ContentDir();
};

}  // namespace bv::test
