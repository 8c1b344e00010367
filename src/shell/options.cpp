// The options file "options.dat": lines of key, colon, TAB and value, read once
// while the system object is built and written once at the orderly exit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "kit/file_option.hpp"
#include "kit/text_utils.hpp"
#include "net/multiplayer.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"
#include "shell/options_format.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace options_format {

// Reads an optional sign and then decimal digits, stopping at the first other character and
// skipping no leading spaces, so "12abc" gives 12 and "", "abc" or "-" give 0. The value builds in
// a long long and is clamped to the int range: "99999999999" gives the int maximum, and
// "-99999999999" gives exactly the int minimum.
int parseInt(const Text& value) {
    std::string s = platform::toBytes(value);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > std::numeric_limits<int>::max()) {
            // Capping one past the int maximum stops the loop before long long can overflow, and
            // after negation it lands exactly on the int minimum; a positive value is pulled back
            // to the maximum below.
            v = std::numeric_limits<int>::max() + 1LL;
            break;
        }
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    return int(v);
}

// strtod skips leading spaces and also accepts "inf" and "nan", so callers that need a finite
// value must check it; only a text where nothing converts gives 0.
float parseFloat(const Text& value) {
    std::string s = platform::toBytes(value);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0f : float(v);
}

// Nine significant digits are enough to read any float back unchanged, and '#' keeps the point and
// trailing zeros.
Text formatFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%#.9g", double(v));
    return platform::fromBytes(buf);
}

} // namespace options_format

namespace {

using namespace options_format;

// A volume that is no finite number keeps its default.
float volumeOr(const Text& value, float fallback) {
    // An unreadable text reads as 0, which is finite and is kept, so a garbled volume mutes rather
    // than falling back; only "inf" or "nan" style values restore the default.
    float v = parseFloat(value);
    return std::isfinite(v) ? v : fallback;
}

// Appends one character, so only i from 0 to 9 gives a digit; the callers use 0 to 4, giving
// "info0" to "info4".
Text infoKey(int i) {
    Text k = u"info";
    k.push_back(char16_t(u'0' + i));
    return k;
}

// An unparsable value reads as 0, so for a range that includes 0 it still overwrites the field; a
// value outside lo..hi leaves the earlier value in place.
void keepInRange(int& field, const Text& value, int lo, int hi) {
    int v = parseInt(value);
    if (v >= lo && v <= hi) field = v;
}

} // namespace

int TSystem::loadOptions() {
    auto s = platform::openRead("options.dat");
    if (!s) return 0;
    TFileOption opt;
    // The test comes before the read, so the line whose read reaches end of file is still applied.
    while (!s->eof() && !s->failed()) {
        opt.getFileOption(platform::readLine(*s));
        const Text& key = opt.identifier;
        const Text& v = opt.value;
        // Blank lines and the blank separators that saveOptions writes have keys shorter than two
        // characters and are skipped here.
        if (key.size() < 2) continue;
        // A key seen twice takes its later value. glDriver and vsync are on only for exactly 1,
        // and a negative gfxDepth such as "-1" means bestDepth.
        if (key == u"glDriver")
            ogl = parseInt(v) == 1;
        else if (key == u"gfxDepth")
            screenD = parseInt(v) < 0 ? bestDepth : parseInt(v);
        else if (key == u"vsync")
            vsync = parseInt(v) == 1;
        else if (key == u"musicVol")
            musicVol = volumeOr(v, 0.5f);
        else if (key == u"soundVol")
            soundVol = volumeOr(v, 0.75f);
        else if (key == u"clickVol")
            clickVol = volumeOr(v, 0.5f);
        else if (key == u"yangPlayer")
            keepInRange(p1, v, 0, 4);
        else if (key == u"yinPlayer")
            keepInRange(p2, v, 0, 4);
        else if (key == u"multiplayer")
            keepInRange(mpType, v, mpLocal, mpNetwork);
        else if (key == u"gameStyle")
            keepInRange(gs, v, 0, 4);
        else if (key == u"deckSize")
            keepInRange(ds, v, 0, 1);
        else if (key == u"hostIp")
            hostIp = v;
        else if (key == u"port") {
            // multiplayer is used here without a check, so it must exist before the options load;
            // 0, from an unparsable value, falls back to 8086.
            int port = parseInt(v);
            multiplayer->setPort(port >= 1 && port <= 65535 ? port : 8086);
        } else if (key == u"timeout") {
            int t = parseInt(v);
            multiplayer->setTimeout(t > 0 ? t : 10000);
        } else if (key == u"toolTips")
            toolTips = parseInt(v);
        else if (key == u"playerPrompt")
            playerPrompt = parseInt(v);
        else if (key == u"lastYinName")
            lastName[2] = v;
        else if (key == u"lastYangName")
            lastName[1] = v;
        else if (key == u"played") {
            // played can only be raised to 1 here, never cleared by the file.
            if (parseInt(v) >= 1) played = 1;
        } else if (key == u"debugMode")
            debugMode = parseInt(v) == 1;
        else {
            // Only the exact text "1" sets an info flag; any other value leaves the flag as it
            // was.
            for (int i = 0; i < 5; ++i)
                if (key == infoKey(i) && v == u"1") info[size_t(i)] = 1;
        }
    }
    // Returns 0 whether or not the file could be opened.
    return 0;
}

void reportUnsaved(const std::string& file) {
    platform::reportError(platform::fromUtf8("ERROR: could not write " + file + " in the folder " +
                                             platform::currentDir()));
}

// Writes the keys in a fixed order with blank lines between the groups. Success is what commit
// reports; a failed open counts as unwritten. The high scores are written in either case, and 1 is
// returned if either write failed.
int TSystem::saveOptions() {
    bool optionsWritten = false;
    if (auto s = platform::openWrite("options.dat")) {
        auto line = [&](const Text& key, const Text& value) {
            Text l = key;
            l.append(u":\t").append(value);
            platform::writeLine(*s, l);
        };
        auto blank = [&] { platform::writeLine(*s, u""); };
        line(u"glDriver", number(ogl));
        line(u"gfxDepth", number(screenD));
        line(u"vsync", number(vsync));
        blank();
        line(u"musicVol", formatFloat(musicVol));
        line(u"soundVol", formatFloat(soundVol));
        line(u"clickVol", formatFloat(clickVol));
        blank();
        line(u"yangPlayer", number(p1));
        line(u"yinPlayer", number(p2));
        line(u"multiplayer", number(mpType));
        line(u"gameStyle", number(gs));
        line(u"deckSize", number(ds));
        blank();
        line(u"hostIp", hostIp);
        // multiplayer may already be empty here, so the same defaults as loading are written
        // instead.
        line(u"port", number(multiplayer ? multiplayer->getPort() : 8086));
        line(u"timeout", number(multiplayer ? multiplayer->getTimeout() : 10000));
        blank();
        line(u"toolTips", number(toolTips));
        line(u"playerPrompt", number(playerPrompt));
        blank();
        line(u"lastYinName", lastName[2]);
        line(u"lastYangName", lastName[1]);
        blank();
        // Always written as 1, so every later load sets played.
        line(u"played", u"1");
        blank();
        for (int i = 0; i < 5; ++i)
            line(infoKey(i), number(info[size_t(i)]));
        blank();
        optionsWritten = s->commit();
    }
    if (!optionsWritten) reportUnsaved("options.dat");
    bool scoresWritten = writeHighScores();
    return optionsWritten && scoresWritten ? 0 : 1;
}

} // namespace orvalis
