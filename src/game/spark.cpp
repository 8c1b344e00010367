#include "game/spark.hpp"

#include "shell/shared_objects.hpp"
#include "shell/system.hpp"

namespace orvalis {

std::vector<TSpark::Request> TSpark::requests;

int TSpark::tileSparks(int x, int y, int element, int action) {
    requests.push_back({x, y, element, action});
    if (system) system->effectsInProgress = 1;
    return 0;
}

} // namespace orvalis
