// The include ladder: no file of src/ includes a header of a layer it does not
// rest on. From the bottom: platform; kit and net side by side, each on the
// platform alone, neither including the other; game; shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// Each layer and the layers it may include: its own and those below it.
const std::map<std::string, std::set<std::string>> layerReach{
    {"platform", {"platform"}},
    {"kit", {"platform", "kit"}},
    {"net", {"platform", "net"}},
    {"game", {"platform", "kit", "net", "game"}},
    {"shell", {"platform", "kit", "net", "game", "shell"}},
};

// "" for a path outside the layers.
std::string layerOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return "";
    const std::string layer = path.substr(0, slash);
    return layerReach.count(layer) ? layer : "";
}

// Whether src/<path> exists: only then is an include one of ours.
using OursTest = std::function<bool(const std::string&)>;

// The path below src/ that an include names, or "" for a header not ours.
// "..." looks beside the including file first, as the compiler does; <...>
// only on the include path, so <net/if.h> stays the system's.
std::string includedPath(const std::string& file, const std::string& name, bool quoted,
                         const OursTest& ours) {
    if (quoted) {
        const std::string beside =
            (fs::path(file).parent_path() / name).lexically_normal().generic_string();
        if (ours(beside)) return beside;
    }
    const std::string fromRoot = fs::path(name).lexically_normal().generic_string();
    return ours(fromRoot) ? fromRoot : "";
}

// The headers a file (its path below src/ and its text) includes from a layer
// it does not rest on.
std::vector<std::string> includesOffTheLadder(const std::string& file, const std::string& text,
                                              const OursTest& ours) {
    std::vector<std::string> found;
    const std::string own = layerOf(file);
    if (own.empty()) return found;
    const std::set<std::string>& reach = layerReach.at(own);
    static const std::regex include(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const bool quoted = m[1].matched;
        const std::string path = includedPath(file, quoted ? m[1].str() : m[2].str(), quoted, ours);
        const std::string layer = layerOf(path);
        if (!layer.empty() && !reach.count(layer)) found.push_back(path);
    }
    return found;
}

bool inSourceTree(const std::string& path) {
    return fs::is_regular_file(fs::path(ORVALIS_SOURCE_DIR) / path);
}

TEST(IncludeLadder, NoSourceIncludesAHeaderOfALayerItDoesNotRestOn) {
    const fs::path src = ORVALIS_SOURCE_DIR;
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".in")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        ++read;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        for (const std::string& header : includesOffTheLadder(file, text.str(), inSourceTree))
            ADD_FAILURE() << file << " includes " << header << ", of a layer it does not rest on";
    }
    EXPECT_GT(read, 0) << "no sources under " << src;
}

TEST(IncludeLadder, TheCheckFindsEveryIncludeOffTheLadder) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> offLadder;
    };
    const Case cases[] = {
        {"kit/dialog.cpp", "#include \"shell/system.hpp\"\n", {"shell/system.hpp"}},
        {"kit/dialog.cpp", "#include <game/game.hpp>\n", {"game/game.hpp"}},
        {"kit/dialog.cpp", "#include \"../game/game.hpp\"\n", {"game/game.hpp"}},
        {"kit/dialog.cpp", "#include \"./../shell/system.hpp\"\n", {"shell/system.hpp"}},
        {"kit/gfx.cpp",
         "#include <net/if.h>\n#include <kit/utils.hpp>\n#include \"../kit/utils.hpp\"\n",
         {}},
        {"net/chat.cpp", "#include \"../../game/game.hpp\"\n", {}},
        {"platform/os.cpp", "  #  include \"kit/utils.hpp\"\n", {"kit/utils.hpp"}},
        {"net/chat.cpp",
         "#include \"kit/gfx.hpp\"\n#include \"game/game.hpp\"\n#include \"net/chat.hpp\"\n",
         {"kit/gfx.hpp", "game/game.hpp"}},
        {"net/chat.cpp", "#include \"../kit/utils.hpp\"\n", {"kit/utils.hpp"}},
        {"kit/dialog.cpp",
         "#include <net/chat.hpp>\n#include \"platform/os.hpp\"\n",
         {"net/chat.hpp"}},
        {"net/multiplayer.cpp", "#include \"game/game.hpp\"\n", {"game/game.hpp"}},
        {"game/tile.cpp",
         "#include \"net/chat.hpp\"\n#include \"platform/os.hpp\"\n#include <memory>\n",
         {}},
        {"shell/main.cpp", "#include \"game/game.hpp\"\n", {}},
        {"kit/gfx.hpp", "// #include \"shell/system.hpp\" is what we avoid\n", {}},
    };
    // The headers of a small tree; net/if.h is the system's.
    const OursTest ours = [](const std::string& path) {
        for (const char* h : {"shell/system.hpp", "kit/utils.hpp", "kit/gfx.hpp", "net/chat.hpp",
                              "game/game.hpp", "platform/os.hpp"})
            if (path == h) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        EXPECT_EQ(includesOffTheLadder(c.file, c.text, ours), c.offLadder);
    }
}

} // namespace
} // namespace orvalis::testing
