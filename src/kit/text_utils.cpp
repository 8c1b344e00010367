/*
 * Implements the text functions over 16-bit texts with 1-based positions, plus the duplicate
 * counter. Word handling is layered: isPlainBreak decides the break characters, isWordBreak adds
 * the apostrophe rule, nextWordStart and countWords walk words with it, and getWord, the case
 * changers, findWord and abbreviateNumberRange build on those. getWord stores its last bounds for
 * getWordStart and getWordEnd, so those must be read before the next getWord call, including the
 * ones made inside other functions here. Case mapping covers ASCII and the Latin-1 letters only.
 */
#include "kit/text_utils.hpp"

#include <algorithm>
#include <climits>
#include <string>

namespace orvalis {

namespace {

// Bounds of the word getWord returned last, 1-based and inclusive; both 0 after a call that found
// no word.
int lastWordStart = 0;
int lastWordEnd = 0;

int len(const Text& t) {
    return static_cast<int>(t.size());
}

// The character at a 1-based position; 0 outside the text.
char16_t charAt(const Text& t, int pos) {
    return pos >= 1 && pos <= len(t) ? t[size_t(pos - 1)] : u'\0';
}

// Characters from a 1-based start; only those that exist. count < 0: the rest.
Text mid(const Text& t, int start, int count = -1) {
    // A huge count stands for the rest of the text while start + count stays clear of int
    // overflow. Example: mid("abc", 0, 2) gives "a", since position 0 is one of the two and does
    // not exist.
    if (count < 0) count = INT_MAX / 2;
    int from = std::max(start, 1);
    int to = std::min(len(t), start + count - 1); // inclusive
    if (to < from) return {};
    return t.substr(size_t(from - 1), size_t(to - from + 1));
}

bool isApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019';
}
bool isDash(char16_t c) {
    return c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u2015';
}

// Breaks that hold without regard to neighbours; dashes and underscores count only when their flag
// is set. Apostrophes are judged by isWordBreak.
bool isPlainBreak(char16_t c, bool dashes, bool underscores) {
    switch (c) {
    case u' ':
    case u'.':
    case u',':
    case u':':
    case u';':
    case u'?':
    case u'!':
    case u'"':
    case u'\u2018':
    case u'\u201C':
    case u'\u201D':
    case u'/':
    case u'\\':
    case u'(':
    case u'[':
    case u'{':
    case u'<':
    case u')':
    case u']':
    case u'}':
    case u'>':
    case u'%':
    case u'*':
        return true;
    case u'_':
        return underscores;
    default:
        return dashes && isDash(c);
    }
}

// An apostrophe's neighbour: outside the text counts as a blank. A neighbouring
// apostrophe is taken as a letter, so the test never recurses.
bool neighbourBreaks(const Text& t, int pos, bool dashes, bool underscores) {
    if (pos < 1 || pos > len(t)) return true;
    return isPlainBreak(t[size_t(pos - 1)], dashes, underscores);
}

bool isWordStart(const Text& t, int pos, bool dashes, bool underscores) {
    if (pos < 1 || pos > len(t) || isWordBreak(t, pos, dashes, underscores)) return false;
    return pos == 1 || isWordBreak(t, pos - 1, dashes, underscores);
}

char16_t upperChar(char16_t c) {
    // ASCII letters and the accented Latin-1 letters from 224 move 32 codes down to their
    // capitals; 247 is left as it is.
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= 224 && c <= 254 && c != 247) return char16_t(c - 32);
    return c;
}

char16_t lowerChar(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 192 && c <= 222 && c != 215) return char16_t(c + 32);
    return c;
}

Text toUpper(Text t) {
    for (auto& c : t)
        c = upperChar(c);
    return t;
}

Text toLower(Text t) {
    for (auto& c : t)
        c = lowerChar(c);
    return t;
}

// Each search restarts at the text's start, so a match may reuse characters of a replaced one:
// with " Of " in "A Of Of B", the blank shared by the two words still lets the second one match.
void replaceAllRepeatedly(Text& t, const Text& from, const Text& to) {
    for (size_t p = t.find(from); p != Text::npos; p = t.find(from))
        t.replace(p, from.size(), to);
}

int leadingDigitsValue(const Text& t, size_t from) {
    long long v = 0;
    for (size_t i = from; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        // Clamping at INT_MAX each step keeps v within long long however many digits follow;
        // "99999999999" gives INT_MAX.
        v = std::min<long long>(v * 10 + (t[i] - u'0'), INT_MAX);
    }
    return static_cast<int>(v);
}

} // namespace

Text number(int n) {
    return platform::fromUtf8(std::to_string(n));
}

Text repeatString(const Text& text, int n) {
    Text out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

Text padLeft(const Text& text, const Text& fill, int width) {
    // A text already width long or longer comes back unchanged, as repeatString gives nothing for
    // a count of 0 or less; padLeft("7", "0", 3) is "007".
    return repeatString(fill, width - len(text)) + text;
}

Text reverseString(const Text& text) {
    return Text(text.rbegin(), text.rend());
}

Text trimLeading(const Text& text, char16_t c) {
    size_t p = text.find_first_not_of(c);
    return p == Text::npos ? Text() : text.substr(p);
}

Text trimTrailing(const Text& text, char16_t c) {
    size_t p = text.find_last_not_of(c);
    return p == Text::npos ? Text() : text.substr(0, p + 1);
}

Text trimTrailingNewlines(const Text& text) {
    size_t p = text.find_last_not_of(u"\r\n");
    return p == Text::npos ? Text() : text.substr(0, p + 1);
}

Text trimBlanks(const Text& t) {
    size_t a = 0, b = t.size();
    while (a < b && t[a] <= 32)
        ++a;
    while (b > a && t[b - 1] <= 32)
        --b;
    return t.substr(a, b - a);
}

Text stripTrailingSlash(const Text& path) {
    // Paths of three characters or fewer keep their slash, so "C:\" stays as it is.
    if (len(path) > 3 && (path.back() == u'\\' || path.back() == u'/')) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

Text normaliseQuotes(const Text& text, char16_t quote) {
    // Only blanks: tabs and line ends are part of the text.
    Text t = trimTrailing(trimLeading(text, u' '), u' ');
    // Each pass drops one opening quote at the front and one closing quote at the back, until a
    // pass drops nothing. A closing apostrophe goes only with an opening one of the same pass, the
    // curly opening one pairing with the curly closing one, while a closing double quote goes
    // alone. Example: 'Hi' inside double quotes loses both double quotes in the first pass and
    // both apostrophes in the second.
    for (bool removed = true; removed && !t.empty();) {
        removed = false;
        char16_t first = 0;
        char16_t c = t.front();
        if (c == u'\'' || c == u'"' || c == u'\u2018' || c == u'\u201C') {
            first = c == u'\u2018' ? u'\u2019' : c;
            t.erase(0, 1);
            removed = true;
        }
        if (t.empty()) break;
        char16_t e = t.back();
        if (e == u'"' || e == u'\u201D' || (isApostrophe(e) && e == first)) {
            t.pop_back();
            removed = true;
        }
    }
    // Whatever the quote character, both apostrophes become it.
    for (auto& ch : t) {
        if (isApostrophe(ch)) ch = quote;
    }
    return t;
}

Text capitaliseFirst(const Text& text) {
    // Lowercases all, then uppercases from the first character up to the first one that is not a
    // word break, which is uppercased too: "(hello WORLD" becomes "(Hello world".
    Text t = toLower(text);
    for (int i = 1; i <= len(t); ++i) {
        t[size_t(i - 1)] = upperChar(t[size_t(i - 1)]);
        if (!isWordBreak(text, i, true, true)) break;
    }
    return t;
}

Text titleCase(const Text& text, bool smallWords) {
    Text t = text;
    for (int i = 1; i <= len(t); ++i) {
        bool up = i == 1 || isWordBreak(text, i - 1, true, true);
        t[size_t(i - 1)] = up ? upperChar(t[size_t(i - 1)]) : lowerChar(t[size_t(i - 1)]);
    }
    if (smallWords) {
        // The small words are lowered only between blanks, so a first or last word keeps its
        // capital.
        for (const Text w : {u"and", u"as", u"for", u"if", u"is", u"of", u"or", u"the", u"to"}) {
            Text capital = w;
            capital[0] = upperChar(capital[0]);
            replaceAllRepeatedly(t, u" " + capital + u" ", u" " + w + u" ");
        }
    }
    return t;
}

Text normaliseWordCase(const Text& text) {
    if (text == toLower(text) || text == toUpper(text) || text == capitaliseFirst(text) ||
        text == titleCase(text, false) || text == titleCase(text, true)) {
        return text;
    }
    Text t = text;
    // Otherwise each word takes the case most of its letters have. Characters that case mapping
    // leaves alone add to both counts and cancel out, and a tie keeps the word. Example: "hELLO
    // wOrLd" has 4 capitals to 1 in the first word and 2 to 3 in the second, giving "HELLO world".
    int words = countWords(text, 1, true, true);
    for (int n = 1; n <= words; ++n) {
        Text word = getWord(text, 1, n, true, true, 1);
        int upper = 0, lower = 0;
        for (char16_t c : word) {
            upper += c == upperChar(c);
            lower += c == lowerChar(c);
        }
        if (lower == upper) continue;
        Text cased = lower > upper ? toLower(word) : toUpper(word);
        // The cased word has the word's length, so replacing in place keeps every later word start
        // valid.
        t.replace(size_t(getWordStart() - 1), cased.size(), cased);
    }
    return t;
}

Text changeCase(const Text& text, int style) {
    switch (style) {
    case 1:
        return toLower(text);
    case 2:
        return toUpper(text);
    case 3:
        return capitaliseFirst(text);
    case 4:
        return titleCase(text, false);
    case 5:
        return titleCase(text, true);
    default:
        return text;
    }
}

int isWordBreak(const Text& text, int pos, bool dashes, bool underscores) {
    if (pos < 1 || pos > len(text)) return 0;
    char16_t c = text[size_t(pos - 1)];
    // An apostrophe breaks only next to a break or the text's end, so the one in "don't" stays
    // inside the word while quoting apostrophes split.
    if (isApostrophe(c)) {
        return neighbourBreaks(text, pos - 1, dashes, underscores) ||
               neighbourBreaks(text, pos + 1, dashes, underscores);
    }
    return isPlainBreak(c, dashes, underscores);
}

int isOpeningQuote(const Text& text, int pos) {
    char16_t c = charAt(text, pos);
    return c == u'\'' || c == u'"' || c == u'\u2018' || c == u'\u201C';
}

int isClosingQuote(const Text& text, int pos) {
    char16_t c = charAt(text, pos);
    return c == u'\'' || c == u'"' || c == u'\u2019' || c == u'\u201D';
}

int isOpeningBracket(const Text& text, int pos) {
    char16_t c = charAt(text, pos);
    return c == u'(' || c == u'[' || c == u'{' || c == u'<';
}

int isClosingBracket(const Text& text, int pos) {
    char16_t c = charAt(text, pos);
    return c == u')' || c == u']' || c == u'}' || c == u'>';
}

int isAlphanumeric(const Text& text) {
    for (char16_t c : text) {
        bool ok = (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) ||
                  (c >= 192 && c <= 246) || (c >= 248 && c <= 255) || c == 140 || c == 156 ||
                  c == 159;
        if (!ok) return 0;
    }
    return 1;
}

int isNumber(const Text& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool ok = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
        if (!ok) return 0;
    }
    return 1;
}

int countLines(const Text& text, int start) {
    if (text.empty()) return 0;
    int lines = 1;
    // Counts carriage returns (code 13) from start on, so a text with line feeds only reads as one
    // line.
    for (int i = std::max(start, 1); i <= len(text); ++i)
        lines += text[size_t(i - 1)] == 13;
    return lines;
}

int nextWordStart(const Text& text, int start, bool dashes, bool underscores) {
    int i = std::max(start, 1);
    if (i > len(text)) return 0;
    // Otherwise skip the rest of the current word, then the breaks after it. Example: in "ab  cd"
    // from 2, 'b' is skipped, then both blanks, giving 5; 0 when no word follows.
    if (isWordStart(text, i, dashes, underscores)) return i;
    while (i <= len(text) && !isWordBreak(text, i, dashes, underscores))
        ++i;
    while (i <= len(text) && isWordBreak(text, i, dashes, underscores))
        ++i;
    return i <= len(text) ? i : 0;
}

int countWords(const Text& text, int start, bool dashes, bool underscores) {
    int count = 0;
    for (int p = nextWordStart(text, start, dashes, underscores); p > 0;
         p = nextWordStart(text, p + 1, dashes, underscores)) {
        ++count;
    }
    return count;
}

Text getWord(const Text& text, int words, int n, bool dashes, bool underscores, int mode) {
    lastWordStart = 0;
    lastWordEnd = 0;
    if (text.empty() || n < 1 || countWords(text, 1, dashes, underscores) < n) return {};
    int start = nextWordStart(text, 1, dashes, underscores);
    for (int k = 2; k <= n; ++k)
        start = nextWordStart(text, start + 1, dashes, underscores);

    // Example: in "one, two three" with n 2, start is 6 and the next word starts at 10, so mode 0
    // gives "two " and mode 1 gives "two".
    int end = start;
    // end walks to the start of the last of the words asked for, or to 0 when fewer follow, in
    // which case the rest of the text is taken.
    for (int k = 2; k <= words && end > 0; ++k)
        end = nextWordStart(text, end + 1, dashes, underscores);
    if (end == 0 || end == len(text)) {
        end = len(text);
    } else if (mode == 0) {
        // The breaks after the last word belong to it; with no word after it,
        // the rest of the text does.
        int next = nextWordStart(text, end + 1, dashes, underscores);
        end = next > 0 ? next - 1 : len(text);
    } else {
        while (end < len(text) && !isWordBreak(text, end + 1, dashes, underscores))
            ++end;
    }
    if (mode == 2) {
        // Mode 2 widens over every quote or bracket next to the words, several deep.
        while (start > 1 && (isOpeningQuote(text, start - 1) || isOpeningBracket(text, start - 1)))
            --start;
        while (end < len(text) &&
               (isClosingQuote(text, end + 1) || isClosingBracket(text, end + 1)))
            ++end;
    }
    end = std::min(end, len(text));
    lastWordStart = start;
    lastWordEnd = end;
    return mid(text, start, end - start + 1);
}

int getWordStart() {
    return lastWordStart;
}
int getWordEnd() {
    return lastWordEnd;
}

int findWord(const Text& text, const Text& find, int start, bool wholeWord, bool dashes,
             bool underscores) {
    // Only the character after a match is tested for wholeWord; a match running to the text's end
    // counts as whole. The result is 1-based.
    if (find.empty()) return 0;
    size_t from = size_t(std::max(start, 1) - 1);
    for (size_t p = text.find(find, from); p != Text::npos; p = text.find(find, p + find.size())) {
        int after = int(p + find.size()) + 1;
        if (!wholeWord || after > len(text) || isWordBreak(text, after, dashes, underscores)) {
            return int(p) + 1;
        }
    }
    return 0;
}

int findWordReverse(const Text& text, const Text& find, int start, bool wholeWord, bool dashes,
                    bool underscores) {
    if (start == -1) start = len(text);
    if (find.empty() || start < 1 || start > len(text)) return 0;
    // rfind from start - 1 finds matches beginning at or before start; the p == 0 check stops
    // before p - 1 would wrap round.
    size_t p = text.rfind(find, size_t(start - 1));
    while (p != Text::npos) {
        int after = int(p + find.size()) + 1;
        if (!wholeWord || after > len(text) || isWordBreak(text, after, dashes, underscores)) {
            return int(p) + 1;
        }
        if (p == 0) break;
        p = text.rfind(find, p - 1);
    }
    return 0;
}

Text replaceWords(const Text& text, const Text& find, const Text& replacement, bool wholeWord,
                  bool dashes, bool underscores) {
    if (find.empty()) return text;
    Text t = text;
    if (!wholeWord) {
        // The search resumes after the inserted replacement, so a replacement that contains find
        // is not replaced again: "a" to "aa" ends.
        for (size_t p = t.find(find); p != Text::npos; p = t.find(find, p + replacement.size())) {
            t.replace(p, find.size(), replacement);
        }
        return t;
    }
    for (int p = findWord(t, find, 1, true, dashes, underscores); p > 0;
         p = findWord(t, find, p + len(replacement), true, dashes, underscores)) {
        t.replace(size_t(p - 1), find.size(), replacement);
    }
    return t;
}

int firstNumber(const Text& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The value of the first run of digits, ignoring any sign or point: "v12.5" gives 12; 0
        // when there is no digit.
        if (text[i] >= u'0' && text[i] <= u'9') return leadingDigitsValue(text, i);
    }
    return 0;
}

Text abbreviateNumberRange(const Text& text, int minimum, int start, int length) {
    start = std::max(start, 1);
    Text part = mid(text, start, length);
    const int partEnd = start + len(part); // first position after the part
    struct Word {
        int start, end;
    };
    std::vector<Word> words;
    int count = countWords(part, 1, true, true);
    for (int n = 1; n <= count; ++n) {
        // Word bounds are gathered in mode 1, so each word ends at its last non-break character.
        getWord(part, 1, n, true, true, 1);
        words.push_back({getWordStart(), getWordEnd()});
    }
    auto wordText = [&](const Word& w) { return mid(part, w.start, w.end - w.start + 1); };
    auto isRangeSeparator = [&](const Word& a, const Word& b) {
        Text sep = toLower(trimBlanks(mid(part, a.end + 1, b.start - a.end - 1)));
        // Separators are compared trimmed and in lower case, so " - " or " TO " qualify.
        return sep == u"-" || sep == u"\u2013" || sep == u"\u2014" || sep == u"\u2015" ||
               sep == u"to";
    };
    // "to" is a word itself, so the second number may be one or two words on.
    for (size_t i = 0; i < words.size(); ++i) {
        if (!isNumber(wordText(words[i]))) continue;
        for (size_t j = i + 1; j <= i + 2 && j < words.size(); ++j) {
            if (!isNumber(wordText(words[j])) || !isRangeSeparator(words[i], words[j])) continue;
            Text first = wordText(words[i]);
            Text second = wordText(words[j]);
            // The numbers are compared as texts, not values; the first range found decides, even
            // when it is refused.
            if (firstNumber(first) < minimum || !(second > first)) return text;
            Text filled = padLeft(first, u"0", len(second));
            int cut = 1;
            // cut is the first position, from where first's digits begin, at which second's digit
            // passes first's zero-padded one. Example: 1990 and 1995 differ first at position 4,
            // so "1995" becomes "5"; with no such position the whole second number stays.
            for (int p = std::max(len(second) - len(first) + 1, 1); p <= len(second); ++p) {
                if (charAt(second, p) > charAt(filled, p)) {
                    cut = p;
                    break;
                }
            }
            part.replace(size_t(words[j].start - 1), second.size(), mid(second, cut));
            return mid(text, 1, start - 1) + part + mid(text, partEnd);
        }
    }
    return text;
}

int TDupeCheck::Add(const Text& t, int d) {
    // Linear search: an equal text and data pair adds to its count, while a new one enters with
    // count 1.
    for (auto& e : dupeList) {
        if (e.text == t && e.data == d) {
            ++e.count;
            return 0;
        }
    }
    TDupeCheck entry;
    entry.text = t;
    entry.data = d;
    dupeList.push_back(std::move(entry));
    return 0;
}

int TDupeCheck::Clear() {
    dupeList.clear();
    return 0;
}

namespace {

const TDupeCheck* nthWithCount(const std::vector<TDupeCheck>& list, int n, int minCount) {
    for (const auto& e : list) {
        // n counts down only on entries that pass minCount.
        if (e.count >= minCount && --n == 0) return &e;
    }
    return nullptr;
}

} // namespace

const TDupeCheck* TDupeCheck::GetDuplicated(bool ascending, int n, int minCount) {
    // The sort reorders dupeList itself and, being stable, keeps the order of addition among equal
    // counts. The returned pointer is into dupeList, so the next Add, Clear or sort may move what
    // it points to.
    std::stable_sort(dupeList.begin(), dupeList.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.count < b.count : a.count > b.count;
    });
    return n < 1 ? nullptr : nthWithCount(dupeList, n, minCount);
}

const TDupeCheck* TDupeCheck::GetDuplicatedData(bool ascending, int n, int minCount) {
    std::stable_sort(dupeList.begin(), dupeList.end(), [ascending](const auto& a, const auto& b) {
        // Equal data sort by text ascending whichever way ascending points.
        if (a.data != b.data) return ascending ? a.data < b.data : a.data > b.data;
        return a.text < b.text;
    });
    return n < 1 ? nullptr : nthWithCount(dupeList, n, minCount);
}

} // namespace orvalis
