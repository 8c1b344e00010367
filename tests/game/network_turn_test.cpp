// A network game's turn over two links on loopback: a side that cannot place
// ends the game and hangs up, and the peer is left unconnected.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.hpp"
#include "game/tile.hpp"
#include "net/loopback_link.hpp"
#include "platform/backend.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace orvalis::test {
namespace {

TEST(NetworkTurn, ASideThatCannotPlaceEndsTheNetworkGameAndHangsUp) {
    platform::headless_control::setClock(100000);
    TMultiplayer hostLink, client;
    const int port = freePort();
    for (TMultiplayer* l : {&hostLink, &client}) {
        l->setPort(port);
        l->setTimeout(2000);
    }
    hostLink.startHost();
    joinOnLoopback(hostLink, client);
    ASSERT_TRUE(framesUntil({&hostLink, &client},
                            [&] { return hostLink.isConnected() && client.isConnected(); }));

    createSharedObjects();
    system = std::make_shared<TSystem>();
    multiplayer = std::shared_ptr<TMultiplayer>(&hostLink, [](TMultiplayer*) {});
    struct Release {
        ~Release() { releaseSharedObjects(); }
    } release;
    // Each side holds only a move tile and owns nothing on the board to lift.
    game = std::make_shared<TGame>();
    TGame& g = *game;
    g.style = styleDragon;
    g.mpType = 1;
    g.plrLevel = {0, levelHuman, levelRemote};
    g.plrMe = yang;
    g.hand[1][yang] = TTile::create(kindMove, 0, yang);
    g.hand[1][yin] = TTile::create(kindMove, 0, yin);

    g.plr = yang;
    g.newTurn(); // the peer's Yin: its hand is not ours to judge
    EXPECT_EQ(g.plr, yin);
    EXPECT_EQ(g.scoreMode, 0);
    for (int i = 0; i < 5; ++i)
        frame({&hostLink, &client});
    EXPECT_TRUE(hostLink.isConnected() && client.isConnected());

    g.hand[1][yin] = TTile(); // as if the peer had placed it
    g.newTurn();              // this copy's Yang
    EXPECT_EQ(g.plr, yang);
    EXPECT_EQ(g.scoreMode, 1);
    EXPECT_EQ(system->transStatus, statusScoreScreen);
    EXPECT_EQ(hostLink.isConnected(), 0);
    ASSERT_TRUE(framesUntil(
        {&client}, [&] { return client.getConnectionType() == 0; }, 200));
    EXPECT_EQ(client.isConnected(), 0) << "the peer shows its disconnect dialog";
}

} // namespace
} // namespace orvalis::test
