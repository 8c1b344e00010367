#include "game/yin_yang.hpp"

#include "shell/shared_objects.hpp"
#include "shell/system.hpp"

namespace orvalis {

std::vector<TYinYang::Request> TYinYang::requests;

int TYinYang::create(int x, int y) {
    requests.push_back({x, y});
    if (system) system->effectsInProgress = 1;
    return 0;
}

} // namespace orvalis
