#pragma once
// Plain text operations on the game's 16-bit texts. Positions count characters
// from 1 and 0 means "none"; taking characters beyond either end of a text
// gives only those that exist. getWord remembers the start and end of the word
// it returned last (getWordStart, getWordEnd); that is the module's one state.
#include <vector>

#include "platform/text.hpp"

namespace orvalis {

// n as plain decimal text, a minus sign before a negative value.
Text number(int n);
Text repeatString(const Text& text, int n);
Text padLeft(const Text& text, const Text& fill, int width);
Text reverseString(const Text& text);
Text trimLeading(const Text& text, char16_t c);
Text trimTrailing(const Text& text, char16_t c);
Text trimTrailingNewlines(const Text& text);
// The text without blanks and control characters (codes up to 32) at either end.
Text trimBlanks(const Text& text);
Text stripTrailingSlash(const Text& path);
Text normaliseQuotes(const Text& text, char16_t quote);
Text capitaliseFirst(const Text& text);
Text titleCase(const Text& text, bool smallWords);
Text normaliseWordCase(const Text& text);
// 1 lower, 2 upper, 3 capitaliseFirst, 4 titleCase, 5 titleCase with small words.
Text changeCase(const Text& text, int style);

int isWordBreak(const Text& text, int pos, bool dashes, bool underscores);
int isOpeningQuote(const Text& text, int pos);
int isClosingQuote(const Text& text, int pos);
int isOpeningBracket(const Text& text, int pos);
int isClosingBracket(const Text& text, int pos);
int isAlphanumeric(const Text& text);
int isNumber(const Text& text);

int countLines(const Text& text, int start);
int nextWordStart(const Text& text, int start, bool dashes, bool underscores);
int countWords(const Text& text, int start, bool dashes, bool underscores);
// mode 0 keeps the breaks after the words, 1 stops at the word's end, 2 also
// takes the quotes and brackets around it.
Text getWord(const Text& text, int words, int n, bool dashes, bool underscores, int mode);
int getWordStart();
int getWordEnd();

// An empty find occurs nowhere.
int findWord(const Text& text, const Text& find, int start, bool wholeWord, bool dashes,
             bool underscores);
// start -1 searches from the end.
int findWordReverse(const Text& text, const Text& find, int start, bool wholeWord, bool dashes,
                    bool underscores);
Text replaceWords(const Text& text, const Text& find, const Text& replacement, bool wholeWord,
                  bool dashes, bool underscores);

int firstNumber(const Text& text);
// "1990-1995" becomes "1990-5"; length -1 examines the rest of the text.
Text abbreviateNumberRange(const Text& text, int minimum, int start, int length);

// Counts repeated (text, data) pairs; each entry of dupeList holds one pair
// and how often it was added.
class TDupeCheck {
  public:
    std::vector<TDupeCheck> dupeList;
    Text text;
    int data = 0;
    int count = 1;

    int Add(const Text& text, int data);
    int Clear();
    // The n-th entry (from 1) with count >= minCount after sorting dupeList by
    // count; null when there are fewer.
    const TDupeCheck* GetDuplicated(bool ascending, int n, int minCount);
    // The same after sorting by data, equal data by text.
    const TDupeCheck* GetDuplicatedData(bool ascending, int n, int minCount);
};

} // namespace orvalis
