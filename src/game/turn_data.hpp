#pragma once
// TTurnData: the last turn received from the network peer, as the slot reader
// copies it from slots 12 to 19. `curTile` is cleared once the game has
// started that tile's flight, so each received turn flies once.
namespace orvalis {

class TTurnData {
  public:
    int dataID = 0;
    int curTile = 0;
    int hc = 0;
    int hr = 0;
    int mc = 0;
    int mr = 0;
    int e = 0;
    int s = 0;
};

} // namespace orvalis
