/*
 * Converts between UTF-8 or raw bytes and Text, which holds 16-bit code units. fromUtf8 decodes
 * strictly, turning every malformed sequence into U+FFFD and pairing supplementary code points
 * into surrogates; toUtf8 reverses that, encoding lone surrogates as U+FFFD. fromBytes and toBytes
 * map bytes one to one onto units 0 to 255, and the way back keeps only the low byte.
 */
#include "platform/text.hpp"

namespace orvalis::platform {

namespace {

constexpr char16_t replacement = 0xFFFD;

// Supplementary code points become a surrogate pair. Example: U+1F600 minus 0x10000 is 0xF600,
// which gives 0xD83D followed by 0xDE00.
void appendCodePoint(Text& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(char16_t(cp));
    } else {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
}

// Expects a code point no higher than 0x10FFFF, which both callers provide.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

Text fromUtf8(std::string_view utf8) {
    Text out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra;
        char32_t cp, min;
        // Lead bytes C0 and C1 could only start overlong forms and F5 to FF would exceed U+10FFFF,
        // so they fall through to a replacement, as do stray continuation bytes 80 to BF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // A broken sequence becomes one replacement, and decoding resumes at
        // the byte that broke it.
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        // Rejects overlong forms, values above U+10FFFF and surrogates. Example: E0 80 80 decodes
        // to 0, below the minimum 0x800, so its three bytes become one replacement.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            appendCodePoint(out, cp);
        } else {
            out.push_back(replacement);
        }
        // After a break j points at the offending byte, which is decoded afresh; otherwise j is
        // just past the sequence.
        i = j;
    }
    return out;
}

std::string toUtf8(const Text& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one is combined back into one code point and the
            // pair is consumed.
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, replacement); // a lone surrogate has no UTF-8 form
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

Text fromBytes(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

std::string toBytes(const Text& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

} // namespace orvalis::platform
