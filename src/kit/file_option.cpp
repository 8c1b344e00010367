#include "kit/file_option.hpp"

#include "kit/text_utils.hpp"

namespace orvalis {

int TFileOption::getFileOption(const Text& line) {
    identifier.clear();
    value.clear();
    if (!line.empty() && line[0] == u';') return 0;
    const size_t colon = line.find(u':');
    if (colon == Text::npos) return 0;
    identifier = line.substr(0, colon);
    // The character after the colon is skipped whatever it is (the writer puts a tab there).
    if (colon + 2 >= line.size()) return 0;
    Text v = line.substr(colon + 2);
    const size_t comment = v.find(u';');
    if (comment != Text::npos) v.resize(comment);
    value = trimBlanks(v);
    return 0;
}

} // namespace orvalis
