// The include ladder: no file of src/ includes a header of a layer above its
// own. From the bottom: platform, kit, net, game, shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> layerRank{
    {"platform", 1}, {"kit", 2}, {"net", 3}, {"game", 4}, {"shell", 5}};

// 0 for a path outside the layers.
int rankOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return 0;
    const auto it = layerRank.find(path.substr(0, slash));
    return it == layerRank.end() ? 0 : it->second;
}

// The headers a file (its path below src/ and its text) includes from a higher layer.
std::vector<std::string> climbingIncludes(const std::string& file, const std::string& text) {
    std::vector<std::string> found;
    const int own = rankOf(file);
    if (own == 0) return found;
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, include) && rankOf(m[1].str()) > own) found.push_back(m[1].str());
    }
    return found;
}

TEST(IncludeLadder, NoSourceIncludesAHeaderOfAHigherLayer) {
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
        for (const std::string& header : climbingIncludes(file, text.str()))
            ADD_FAILURE() << file << " includes " << header << ", a layer above its own";
    }
    EXPECT_GT(read, 0) << "no sources under " << src;
}

TEST(IncludeLadder, TheCheckFindsEveryIncludeThatClimbs) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> climbing;
    };
    const Case cases[] = {
        {"kit/dialog.cpp", "#include \"shell/system.hpp\"\n", {"shell/system.hpp"}},
        {"platform/os.cpp", "  #  include \"kit/utils.hpp\"\n", {"kit/utils.hpp"}},
        {"net/chat.cpp", "#include \"kit/gfx.hpp\"\n#include \"game/game.hpp\"\n#include \"net/chat.hpp\"\n",
         {"game/game.hpp"}},
        {"net/multiplayer.cpp", "#include \"game/game.hpp\"\n", {"game/game.hpp"}},
        {"game/tile.cpp", "#include \"net/chat.hpp\"\n#include \"platform/os.hpp\"\n#include <memory>\n", {}},
        {"shell/main.cpp", "#include \"game/game.hpp\"\n", {}},
        {"kit/gfx.hpp", "// #include \"shell/system.hpp\" is what we avoid\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(climbingIncludes(c.file, c.text), c.climbing);
    }
}

} // namespace
} // namespace orvalis::testing
