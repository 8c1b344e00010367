/*
 * Tests free text helpers on UTF-16 Text values. They cover padding and trimming, word breaks and
 * word extraction, case styles, quote normalisation, character classes and numbers, word search
 * and replace, range abbreviation, and the TDupeCheck tally. Positions passed to and returned by
 * the word helpers are 1-based, and 0 means nothing was found. getWord leaves the span it found in
 * state, which getWordStart and getWordEnd read back, so those are checked right after the call
 * they describe.
 */
#include "kit/text_utils.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"

namespace orvalis {
namespace {

// Converts to UTF-8 so that failure messages print readable text.
std::string u8(const Text& t) {
    return platform::toUtf8(t);
}

TEST(TextUtils, PaddingRepeatingAndTrimming) {
    EXPECT_EQ(padLeft(u"7", u"0", 3), u"007");
    // A multi-character pad is repeated whole, so "ab" twice plus "7" gives five characters where
    // three were asked; text already that wide is returned as it is.
    EXPECT_EQ(padLeft(u"7", u"ab", 3), u"abab7");
    EXPECT_EQ(padLeft(u"1234", u"0", 3), u"1234");
    EXPECT_EQ(repeatString(u" ", 11 - 4), u"       ");
    EXPECT_EQ(repeatString(u"x", 0), u"");
    // A count of zero or below gives an empty string.
    EXPECT_EQ(repeatString(u"x", -2), u"");
    EXPECT_EQ(reverseString(u"abc"), u"cba");
    EXPECT_EQ(trimLeading(u"00120", u'0'), u"120");
    EXPECT_EQ(trimLeading(u"000", u'0'), u"");
    EXPECT_EQ(trimTrailing(u"1200", u'0'), u"12");
    // Any mix of trailing CR and LF is removed.
    EXPECT_EQ(trimTrailingNewlines(u"line\r\n\n\r"), u"line");
    EXPECT_EQ(trimTrailingNewlines(u"\r\n"), u"");
    // Every code up to 32 counts as a blank, control code 1 included.
    EXPECT_EQ(trimBlanks(u" \t\x01"
                         u"a b\r\n "),
              u"a b");
    EXPECT_EQ(trimBlanks(u"\u00a0x\u00a0"), u"\u00a0x\u00a0") << "only codes up to 32 are blanks";
    EXPECT_EQ(trimBlanks(u" \t\n"), u"");
}

TEST(TextUtils, StripTrailingSlashKeepsADriveRoot) {
    EXPECT_EQ(stripTrailingSlash(u"C:\\"), u"C:\\");
    EXPECT_EQ(stripTrailingSlash(u"C:\\games\\"), u"C:\\games");
    EXPECT_EQ(stripTrailingSlash(u"/usr/"), u"/usr");
    // Only one trailing slash is removed, and a drive root keeps its backslash.
    EXPECT_EQ(stripTrailingSlash(u"/usr//"), u"/usr/");
    EXPECT_EQ(stripTrailingSlash(u"/usr"), u"/usr");
}

TEST(TextUtils, WordBreaks) {
    const Text t = u"don't 'quoted'";
    // Positions count from 1, so in "don't 'quoted'" the apostrophe inside don't is at 4, the
    // blank at 6, the opening quote at 7 and the closing one at 14.
    EXPECT_EQ(isWordBreak(t, 4, false, false), 0);  // apostrophe inside a word
    EXPECT_EQ(isWordBreak(t, 6, false, false), 1);  // blank
    EXPECT_EQ(isWordBreak(t, 7, false, false), 1);  // opening apostrophe after a blank
    EXPECT_EQ(isWordBreak(t, 14, false, false), 1); // closing apostrophe at the end
    EXPECT_EQ(isWordBreak(u"'a", 1, false, false), 1);
    EXPECT_EQ(isWordBreak(u"a-b", 2, false, false), 0);
    // The third flag makes hyphens and dashes breaks, and the fourth does the same for
    // underscores.
    EXPECT_EQ(isWordBreak(u"a-b", 2, true, false), 1);
    EXPECT_EQ(isWordBreak(u"a\u2014b", 2, true, false), 1);
    EXPECT_EQ(isWordBreak(u"a_b", 2, false, false), 0);
    EXPECT_EQ(isWordBreak(u"a_b", 2, false, true), 1);
    EXPECT_EQ(isWordBreak(u"a%b", 2, false, false), 1);
    // Positions outside the text are never breaks.
    EXPECT_EQ(isWordBreak(u"", 1, true, true), 0);
    EXPECT_EQ(isWordBreak(u"ab", 3, true, true), 0);
}

TEST(TextUtils, CountingAndGettingWords) {
    EXPECT_EQ(countWords(u"a, b;c", 1, false, false), 3);
    EXPECT_EQ(countWords(u"", 1, false, false), 0);
    EXPECT_EQ(countWords(u"  ,, ", 1, false, false), 0);
    // Counting starts at the given position, and a word already begun there is not counted: from
    // 6, inside "two", only "three" counts.
    EXPECT_EQ(countWords(u"one two three", 5, false, false), 2);
    EXPECT_EQ(countWords(u"one two three", 6, false, false), 1);
    // From inside "one" the next word starts at 5; from a word's own start that start is returned;
    // with no word after, 0.
    EXPECT_EQ(nextWordStart(u"one two", 2, false, false), 5);
    EXPECT_EQ(nextWordStart(u"one two", 5, false, false), 5);
    EXPECT_EQ(nextWordStart(u"one. ", 2, false, false), 0);

    // The second argument is how many words to take and the third is the number of the first word.
    // With the last argument 1, punctuation around the word is stripped ("b"). With 0 it is kept
    // ("b;", "world!!"). With 2 the brackets and quotes around "hi" are kept.
    EXPECT_EQ(getWord(u"a, b;c", 1, 2, false, false, 1), u"b");
    EXPECT_EQ(getWordStart(), 4);
    // Start and end are both 4 for "b", so the end is the position of the last character, not one
    // past it.
    EXPECT_EQ(getWordEnd(), 4);
    EXPECT_EQ(getWord(u"a, b;c", 1, 2, false, false, 0), u"b;");
    EXPECT_EQ(getWord(u"one two three", 2, 1, false, false, 1), u"one two");
    EXPECT_EQ(getWord(u"say (\"hi\") now", 1, 2, false, false, 2), u"(\"hi\")");
    EXPECT_EQ(getWord(u"hello world", 1, 2, false, false, 0), u"world");
    EXPECT_EQ(getWord(u"hello world!!", 1, 2, false, false, 0), u"world!!");
    EXPECT_EQ(getWord(u"a b", 1, 3, false, false, 1), u"");
    // A word number beyond the text gives an empty word and resets both positions to 0.
    EXPECT_EQ(getWordStart(), 0);
    EXPECT_EQ(getWordEnd(), 0);
}

TEST(TextUtils, CaseStyles) {
    // With true, small words after the first stay in lower case; with false, every word is
    // capitalised, and an apostrophe does not start a new word.
    EXPECT_EQ(titleCase(u"the lord of the rings", true), u"The Lord of the Rings");
    EXPECT_EQ(titleCase(u"the lord of the rings", false), u"The Lord Of The Rings");
    EXPECT_EQ(titleCase(u"don't stop", false), u"Don't Stop");
    // The first letter after the leading punctuation is raised and everything after it lowered.
    EXPECT_EQ(capitaliseFirst(u"...hELLO World"), u"...Hello world");
    EXPECT_EQ(normaliseWordCase(u"hELLO wORLD."), u"HELLO WORLD.");
    EXPECT_EQ(normaliseWordCase(u"Hello World"), u"Hello World");
    EXPECT_EQ(normaliseWordCase(u"mIXED Bag oF wORDS"), u"MIXED bag oF WORDS");
    const Text t = u"Mixed cASE";
    for (int style = 1; style <= 5; ++style)
        EXPECT_NE(changeCase(t, style), t) << style;
    EXPECT_EQ(changeCase(t, 1), u"mixed case");
    EXPECT_EQ(changeCase(t, 2), u"MIXED CASE");
    EXPECT_EQ(changeCase(t, 9), t);
    EXPECT_EQ(changeCase(u"\u00e9t\u00e9", 2), u"\u00c9T\u00c9");
}

TEST(TextUtils, NormaliseQuotes) {
    // Curly or straight quotes around the whole text are removed together with the blanks outside
    // them, and inner apostrophes become the given character.
    EXPECT_EQ(normaliseQuotes(u"  \u201cquoted text\u201d  ", u'\''), u"quoted text");
    EXPECT_EQ(normaliseQuotes(u"'it\u2019s'", u'\''), u"it's");
    EXPECT_EQ(normaliseQuotes(u"\u2018it's\u2019", u'\u2019'), u"it\u2019s");
    // Nested layers of outer quotes are all removed; inner quote pairs such as 'n' are rewritten,
    // not removed.
    EXPECT_EQ(normaliseQuotes(u"\"'twice'\"", u'`'), u"twice");
    EXPECT_EQ(normaliseQuotes(u"rock 'n' roll", u'`'), u"rock `n` roll");
    EXPECT_EQ(normaliseQuotes(u"'", u'\''), u"");
    // Only blanks are trimmed; a tab or line end keeps its quotes inside.
    EXPECT_EQ(normaliseQuotes(u"\t\"quoted\"\r\n", u'\''), u"\t\"quoted\"\r\n");
    EXPECT_EQ(normaliseQuotes(u" \t'x'\n ", u'\''), u"\t'x'\n");
    EXPECT_EQ(normaliseQuotes(u"   ", u'\''), u"");
}

TEST(TextUtils, CharacterClassesAndNumbers) {
    // A leading minus and any number of points are allowed, but an inner minus is not; the empty
    // text counts as a number.
    EXPECT_EQ(isNumber(u"-3.5"), 1);
    EXPECT_EQ(isNumber(u"1.2.3"), 1);
    EXPECT_EQ(isNumber(u"3-5"), 0);
    EXPECT_EQ(isNumber(u""), 1);
    EXPECT_EQ(isAlphanumeric(u"Abc09\u00e9\u00ff\u008c"), 1);
    EXPECT_EQ(isAlphanumeric(u"a b"), 0);
    EXPECT_EQ(isAlphanumeric(u"\u00f7"), 0);
    EXPECT_EQ(isOpeningQuote(u"\u201cx", 1), 1);
    EXPECT_EQ(isClosingQuote(u"\u201cx", 1), 0);
    EXPECT_EQ(isOpeningBracket(u"<", 1), 1);
    EXPECT_EQ(isClosingBracket(u"<", 1), 0);
    // A position past the end of the text gives 0.
    EXPECT_EQ(isClosingBracket(u"<", 2), 0);
    // Leading zeros are dropped and reading stops at the first non-digit; with no digits the
    // result is 0, and a run too large for int saturates at 2147483647.
    EXPECT_EQ(firstNumber(u"abc 042x7"), 42);
    EXPECT_EQ(firstNumber(u"none"), 0);
    EXPECT_EQ(firstNumber(u"99999999999999999999"), 2147483647);
    EXPECT_EQ(countLines(u"a\rb\rc", 1), 3);
    // Lines are counted from the given position: from 3, only the lines from b on count.
    EXPECT_EQ(countLines(u"a\rb\rc", 3), 2);
    EXPECT_EQ(countLines(u"", 1), 0);
}

TEST(TextUtils, FindingWords) {
    // The third argument picks the occurrence, and the fourth asks for whole words, so "cats"
    // holds no whole "cat", while "cats cat" finds one at 6.
    EXPECT_EQ(findWord(u"cats", u"cat", 1, true, false, false), 0);
    EXPECT_EQ(findWord(u"cat.", u"cat", 1, true, false, false), 1);
    EXPECT_EQ(findWord(u"cats", u"cat", 1, false, false, false), 1);
    EXPECT_EQ(findWord(u"cats cat", u"cat", 1, true, false, false), 6);
    EXPECT_EQ(findWord(u"cat cat", u"cat", 2, false, false, false), 5);
    // The search runs backwards from the given position, −1 meaning the end; a start past the end
    // of "cat" finds nothing.
    EXPECT_EQ(findWordReverse(u"cat cats", u"cat", -1, true, false, false), 1);
    EXPECT_EQ(findWordReverse(u"cat cat", u"cat", -1, true, false, false), 5);
    EXPECT_EQ(findWordReverse(u"cat cat", u"cat", 4, true, false, false), 1);
    EXPECT_EQ(findWordReverse(u"cat", u"cat", 9, false, false, false), 0);
}

TEST(TextUtils, AnEmptySearchTextOccursNowhere) {
    // An empty search text never matches, so the finds return 0 and the replaces return the input.
    EXPECT_EQ(findWord(u"text", u"", 1, false, false, false), 0);
    EXPECT_EQ(findWord(u"text", u"", 1, true, false, false), 0);
    EXPECT_EQ(findWordReverse(u"text", u"", -1, true, false, false), 0);
    EXPECT_EQ(replaceWords(u"text", u"", u"x", false, false, false), u"text");
    EXPECT_EQ(replaceWords(u"text", u"", u"x", true, false, false), u"text");
}

TEST(TextUtils, ReplacingWords) {
    EXPECT_EQ(replaceWords(u"cat cats cat", u"cat", u"dog", false, false, false), u"dog dogs dog");
    EXPECT_EQ(replaceWords(u"cat cats cat", u"cat", u"dog", true, false, false), u"dog cats dog");
    // A replacement holding the searched text is not searched again.
    EXPECT_EQ(replaceWords(u"a a", u"a", u"a a", true, false, false), u"a a a a");
    // Each original a is replaced once, so "aa" becomes "aaaa".
    EXPECT_EQ(replaceWords(u"aa", u"a", u"aa", false, false, false), u"aaaa");
}

TEST(TextUtils, AbbreviatingNumberRanges) {
    struct Case {
        Text in;
        int minimum, start, length;
        Text out;
    };
    // The second number of a range is cut to its last differing digits: 1990-1995 gives 1990-5 and
    // 1915 to 1923 gives 23. A hyphen, an en dash or "to" in any case joins the two numbers. The
    // range is left alone when the first number is below the minimum, or the second is not larger.
    // It is also left alone when no separator joins them, or when all the digits differ. The start
    // and the length limit the span that is searched: 11 skips the first range, a length of 9
    // covers only it, −5 acts as 1 and 40 is past the end.
    const Case cases[] = {
        {u"1990-1995", 0, 1, -1, u"1990-5"},
        {u"in 1915 to 1923 only", 0, 1, -1, u"in 1915 to 23 only"},
        {u"1915 TO 1923", 0, 1, -1, u"1915 TO 23"},
        {u"1990 \u2013 1995", 0, 1, -1, u"1990 \u2013 5"},
        {u"1990-1995", 2000, 1, -1, u"1990-1995"}, // below the minimum
        {u"1995-1990", 0, 1, -1, u"1995-1990"},    // does not sort after
        {u"1990, 1995", 0, 1, -1, u"1990, 1995"},  // no range separator
        {u"1990-1995 and 2001-2004", 0, 11, -1, u"1990-1995 and 2001-4"},
        {u"1990-1995 and 2001-2004", 0, 1, 9, u"1990-5 and 2001-2004"},
        {u"1999-2000", 0, 1, -1, u"1999-2000"},
        {u"95-105", 0, 1, -1, u"95-105"},
        // A first number longer than the second: the comparison starts at 1.
        {u"1990-95", 0, 1, -1, u"1990-95"},
        {u"1990-1995", 0, -5, -1, u"1990-5"},
        {u"1990-1995", 0, 40, -1, u"1990-1995"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u8(abbreviateNumberRange(c.in, c.minimum, c.start, c.length)), u8(c.out))
            << u8(c.in);
    }
}

TEST(TextUtils, DupeCheckCountsPairs) {
    TDupeCheck d;
    d.Add(u"a", 1);
    d.Add(u"a", 1);
    d.Add(u"a", 2);
    // Repeated pairs share one entry, so three adds give two entries, with ("a", 1) counted twice.
    ASSERT_EQ(d.dupeList.size(), 2u);
    const TDupeCheck* top = d.GetDuplicated(false, 1, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text, u"a");
    EXPECT_EQ(top->data, 1);
    EXPECT_EQ(top->count, 2);
    EXPECT_EQ(d.GetDuplicated(false, 2, 2), nullptr);
    // With true the lowest count comes first, so the entry with data 2 and count 1 is returned;
    // (false, 2, 2) finds nothing.
    const TDupeCheck* low = d.GetDuplicated(true, 1, 1);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->data, 2);

    d.Add(u"b", 1);
    const TDupeCheck* byData = d.GetDuplicatedData(true, 2, 1);
    ASSERT_NE(byData, nullptr);
    EXPECT_EQ(byData->text, u"b"); // data 1 ties are in text order: a, then b
    EXPECT_EQ(d.GetDuplicatedData(false, 1, 1)->data, 2);
    d.Clear();
    EXPECT_TRUE(d.dupeList.empty());
    EXPECT_EQ(d.GetDuplicated(true, 1, 1), nullptr);
}

} // namespace
} // namespace orvalis
