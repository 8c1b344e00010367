/*
 * Builds three fixed files as byte vectors. The tips become plain text lines. A table of help
 * sections becomes a numbered RTF document. Forty high-score records are filled in and passed to
 * the game's own encoder. Every piece of data here, including the encoder's filler bytes, is fixed
 * in the code, so each call returns the same bytes.
 */
#include "documents.hpp"

#include <array>

#include "game/codes.hpp"
#include "platform/text.hpp"
#include "shell/high_score.hpp"

namespace orvalis::gen {

namespace {

// Copies the characters as raw bytes without a terminating zero.
void append(Bytes& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
}

// Each is shown as "Tip: " + the line in one row of the set-up screen, so
// lines stay short; the game skips lines of ten characters or fewer.
const char* const tips[] = {
    "Wood creates fire, fire creates earth and earth creates metal.",
    "Metal creates water, and water creates wood again.",
    "Water destroys fire, fire destroys metal and metal destroys wood.",
    "Wood destroys earth, and earth destroys water.",
    "A created tile scores its value for you and then leaves the board.",
    "Tiles worth 2 points score double when created or destroyed.",
    "Never place a tile between two opponent tiles that destroy it.",
    "The Orvalis tile stands for any element, but any pair destroys it.",
    "Two Orvalis tiles of one colour destroy any tile they both touch.",
    "A Yin Yang tile turns any tile on the board to the other colour.",
    "A Move tile lifts one of your own tiles so you can place it again.",
    "Click the top of the screen to put a lifted tile back in its slot.",
    "Transforming scores nothing, but it can spoil your opponent's plans.",
    "Orvalis tiles are never transformed.",
    "Score Seng and Ko in the same element for a bonus point.",
    "Create all five elements for a bonus of two points.",
    "Destroy all five elements for another two bonus points.",
    "In Snake games you may only place next to your own tiles.",
    "In Tiger games a tile may go on any free slot of the board.",
    "In Solitaire, remove the twelve yin tiles as quickly as you can.",
    "Press P during a game to pause it.",
    "Press F12 to save a screenshot in the game folder.",
    "Leave a game at any time: CONTINUE GAME brings you back to it.",
    "The side buttons show the free slots and highlight the last move.",
    "The Master is the strongest computer opponent. Try the Novice first.",
};

// The heading becomes a bold, numbered line and the body the paragraph after it.
struct HelpSection {
    const char* heading;
    const char* body;
};

// The sections are numbered in this order; quotation marks pass into the RTF unchanged because RTF
// gives them no meaning.
const HelpSection networkHelp[] = {
    {"What you need",
     "Two computers with the game, on a local network or the internet. Network games are for two "
     "human players; the styles are Dragon, Snake or Tiger."},
    {"Setting up", "Choose NEW GAME, pick the style and the deck, set both players to \"Human\" "
                   "and Multiplayer to "
                   "\"Network\", then click SETUP GAME. The host's style and deck are used."},
    {"Hosting",
     "Click HOST GAME. The screen shows your \"Local IP address\" (give it to a player on the same "
     "network) and your \"Internet IP address\" (for play over the internet; it may read "
     "\"Unknown\"). Then wait for the opponent to join."},
    {"Joining",
     "Click JOIN GAME, type the host's address (digits and points, up to 15 characters) and click "
     "Connect. The game waits up to 10 seconds (\"Connecting, please wait...\"), then shows "
     "\"Waiting for host to start...\"."},
    {"Sides and start", "The host clicks \"Yang Player:\" or \"Yin Player:\" to swap \"You\" and "
                        "\"Opponent\". The ping "
                        "is shown. When the host clicks PLAY GAME, both games start."},
    {"During the game",
     "Turns travel automatically: the opponent's tile flies into place. The fourth side button "
     "switches between the score table and the chat; type a line and press Enter, and the "
     "opponent's "
     "lines open the chat. Pause (P) and F are disabled. Network games cannot be saved: leaving "
     "asks "
     "\"Do you really want to end this game?\"."},
    {"Disconnection",
     "If the opponent leaves, or nothing arrives for longer than the time-out (10 seconds), "
     "\"Opponent disconnected. Game has ended.\" appears, and OK shows the scores."},
    {"After the game",
     "\"Play Again\" takes both players back to the network set-up screen; \"Main Menu\" ends the "
     "connection. Network results never enter the high-score tables."},
    {"Troubleshooting", "The game uses UDP port 8086: allow it in your firewall, and on a router "
                        "forward UDP port 8086 "
                        "to the host's local address. Both players must use the same port. "
                        "\"Listen failed\" means the "
                        "port is in use or you are already hosting. \"Connect failed\" means a "
                        "wrong address, no host, "
                        "or a firewall. Advanced: the lines port: and timeout: (in milliseconds) "
                        "of options.dat can be "
                        "edited while the game is closed."},
};

// Backslash and the two braces are RTF's control characters, so each gets a backslash in front:
// "a{b}" becomes "a\{b\}". All other bytes pass unchanged, and a byte above 127 would be read as a
// code page 1252 character.
std::string rtfEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

// A small fixed generator: the filler bytes are arbitrary but must repeat.
struct Filler {
    // A fixed start value, so every fresh Filler gives the same sequence.
    uint32_t state = 20240611u;
    uint8_t next() {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // Only the top byte is returned, because the low bits of such a generator repeat after
        // short periods.
        return uint8_t(state >> 24);
    }
};

} // namespace

// Every tip, including the last, ends with a single LF and no CR.
Bytes tipsFile() {
    Bytes out;
    for (const char* t : tips) {
        append(out, t);
        out.push_back('\n');
    }
    return out;
}

Bytes networkHelpRtf() {
    Bytes out;
    // The header names code page 1252 and a one-entry font table, so every later \f0 refers to
    // that font.
    append(out, "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n");
    // \fs counts half-points, so the title is 16 pt and the body 11 pt; \b and \b0 switch bold on
    // and off around the title.
    append(out, "\\f0\\fs32\\b Orvalis: The Veve Radorovo \\endash  Network "
                "Help\\b0\\par\r\n\\fs22\\par\r\n");
    // Sections are numbered from 1, in table order.
    int n = 1;
    for (const HelpSection& s : networkHelp) {
        // A section renders as, for example, "\b 1. What you need\b0\par", and each body is
        // followed by an empty paragraph.
        append(out, "\\b " + std::to_string(n++) + ". " + rtfEscape(s.heading) + "\\b0\\par\r\n");
        append(out, rtfEscape(s.body) + "\\par\r\n\\par\r\n");
    }
    append(out, "}\r\n");
    return out;
}

// Fills places 1..10 of styles 1..4, 40 records in all; index 0 of either dimension is not written
// here. Style 4 is the solitaire table.
Bytes highScoreFile() {
    static const std::array<const char*, 10> names = {
        "Jade", "Lotus", "Crane", "Willow", "Ember", "Pebble", "River", "Bamboo", "Cloud", "Iron"};
    static const std::array<int, 10> scores = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2};
    static const std::array<int64_t, 10> solitaireTimes = {240, 300, 360, 420, 480,
                                                           600, 720, 840, 960, 1200};
    HighScoreTable table;
    for (int style = 1; style <= 4; ++style) {
        const bool solitaire = style == 4;
        for (int place = 0; place < 10; ++place) {
            THighScore& e = table[size_t(style)][size_t(place + 1)];
            // The names rotate from one table to the next.
            e.name = platform::fromUtf8(names[size_t((place + (style - 1) * 3) % 10)]);
            e.colour = yang;
            e.opponent = levelHuman;                    // against a human: any winner may enter
            e.deck = solitaire ? deckSmall : deckLarge; // any deck may enter
            // Solitaire records rank by rising durations from 240 to 1200 and score 0; the others
            // score 20 down to 2 with a duration of 600 each.
            e.duration = solitaire ? solitaireTimes[size_t(place)] : 600;
            e.score = solitaire ? 0 : scores[size_t(place)];
        }
    }
    Filler filler;
    // The encoder draws its filler bytes through this callback, and the seeded Filler keeps the
    // output byte-identical from run to run.
    return high_score_file::encode(table, [&filler] { return filler.next(); });
}

} // namespace orvalis::gen
