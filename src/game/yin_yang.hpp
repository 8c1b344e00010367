#pragma once
// TYinYang, as far as the rules need it until the effects are built: a tile
// that changes owner asks for a yin-yang sign at its position. Requests are
// recorded in order and raise the running-effects flag.
#include <vector>

namespace orvalis {

class TYinYang {
public:
    struct Request {
        int x, y;
    };

    static int create(int x, int y);

    static std::vector<Request> requests;
};

} // namespace orvalis
