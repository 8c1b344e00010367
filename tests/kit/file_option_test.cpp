/*
 * Checks with a table of lines how TFileOption::getFileOption splits a settings line into
 * identifier and value. Each case first sets both fields to "stale", so a case that expects empty
 * text proves the call clears them.
 */
#include "kit/file_option.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"

namespace orvalis {
namespace {

TEST(FileOptionTest, SplitsKeyAndValue) {
    struct Case {
        Text line, identifier, value;
    };
    // The cases show the rules. The identifier is everything before the first colon, blanks kept.
    // The value skips exactly one character after the colon ("k:xvalue" gives "value"), then
    // leading blanks, and stops at ';' with trailing blanks trimmed. A line that starts with ';'
    // or has no colon gives both fields empty.
    const Case cases[] = {
        {u"musicVol:\t0.500000000", u"musicVol", u"0.500000000"},
        {u"hostIp:\t127.0.0.1 ; home", u"hostIp", u"127.0.0.1"},
        {u"; musicVol:\t0.5", u"", u""},
        {u"a line without a colon", u"", u""},
        {u"a:b", u"a", u""},
        {u"key:", u"key", u""},
        {u"key:\t", u"key", u""},
        {u":\tv", u"", u"v"},
        {u"Key With Blanks :\t  spaced value \t; c", u"Key With Blanks ", u"spaced value"},
        {u"url:\thttp://x:80/", u"url", u"http://x:80/"},
        {u"k:xvalue", u"k", u"value"},
        {u"k:\t;only a comment", u"k", u""},
    };
    TFileOption option;
    for (const auto& c : cases) {
        option.identifier = u"stale";
        option.value = u"stale";
        EXPECT_EQ(option.getFileOption(c.line), 0);
        EXPECT_EQ(option.identifier, c.identifier) << platform::toUtf8(c.line);
        EXPECT_EQ(option.value, c.value) << platform::toUtf8(c.line);
    }
}

} // namespace
} // namespace orvalis
