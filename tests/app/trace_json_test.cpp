// The trace's strings: whatever bytes a name or a log line holds, every line stays valid UTF-8 JSON.
#include <gtest/gtest.h>

#include "platform/core/json.h"

namespace bv {
namespace {

TEST(TraceJson, StringsAreEscapedAndBadUtf8BecomesTheReplacementCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain \"dog\"\\", R"("plain \"dog\"\\")"},
        {"tab\there\n\x01", R"("tab\there\n\u0001")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb6", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb6\""},  // kept as they are
        {"\xff", R"("\ufffd")"},                        // never a UTF-8 byte
        {"a\x80z", R"("a\ufffdz")"},                    // a stray continuation byte
        {"\xc3", R"("\ufffd")"},                        // cut short at the end
        {"\xc3(", R"("\ufffd(")"},                      // cut short by an ASCII byte
        {"\xc0\xaf", R"("\ufffd\ufffd")"},              // an overlong '/'
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},    // a surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(out, json);
    }
}

}  // namespace
}  // namespace bv
