/*
 * Checks conversion between UTF-16 Text and bytes: UTF-8 decoding with replacement units for
 * invalid input, UTF-8 encoding with surrogate pairs, and a one-byte-per-unit mapping.
 */
#include "platform/text.hpp"

#include <gtest/gtest.h>

namespace orvalis::platform {
namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    Text text;
};

TEST(TextTest, DecodesUtf8AndReplacesBrokenSequences) {
    // An overlong two-byte form gives one replacement per byte, while the three-byte overlong,
    // encoded-surrogate and out-of-range forms give one for the whole sequence; a cut-off sequence
    // gives one and decoding resumes at the byte that broke it.
    const Utf8Case cases[] = {
        {"ascii", "Veve", u"Veve"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"truncated sequence resumes at the breaking byte",
         "\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"truncated at the end", "x\xE2", u"x\uFFFD"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromUtf8(c.utf8), c.text) << c.name;
}

TEST(TextTest, EncodesUtf8) {
    EXPECT_EQ(toUtf8(u"Orvalis: \u00E9\u20AC"), "Orvalis: \xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(toUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8(Text(u"a\xD800"
                          "b")),
              "a\xEF\xBF\xBD"
              "b")
        << "a lone surrogate";
    // Every seventh unit below the surrogate range takes one-, two- and three-byte encodings
    // through the round trip without lone surrogates.
    const Text all = [] {
        Text t;
        for (char32_t c = 1; c < 0xD800; c += 7)
            t.push_back(char16_t(c));
        return t;
    }();
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

TEST(TextTest, BytesMapOneToOne) {
    EXPECT_EQ(fromBytes(std::string("\x00\x7F\x80\xFF", 4)), Text(u"\u0000\u007F\u0080\u00FF", 4));
    // toBytes keeps the low byte of each unit, so U+0141 becomes 0x41 and U+2013 becomes 0x13.
    EXPECT_EQ(toBytes(u"A\u00E9\u0141\u2013"), std::string("A\xE9\x41\x13"));
}

} // namespace
} // namespace orvalis::platform
