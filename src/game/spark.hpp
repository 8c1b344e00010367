#pragma once
// TSpark, as far as the rules need it until the effects are built: a created
// or destroyed tile asks for its burst of sparks. The requests are recorded in
// order and the running-effects flag is raised as the real burst would.
#include <vector>

namespace orvalis {

class TSpark {
public:
    struct Request {
        int x, y, element, action;
    };

    static int tileSparks(int x, int y, int element, int action);

    static std::vector<Request> requests;
};

} // namespace orvalis
