// Widgets hold the shared mouse, images and fonts by reference: dropping a
// widget drops its references and leaves the objects whole for their other users.
#include "kit/ddm.hpp"
#include "kit/dialog.hpp"
#include "kit/tool_tip.hpp"
#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

using WidgetReleaseTest = WidgetTest;

TEST_F(WidgetReleaseTest, DroppingWidgetsLeavesTheSharedObjectsWhole) {
    platform::Pixmap pm(161, 32 * 7, platform::argb(255, 200, 100, 50));
    const platform::ImageRef strip = platform::loadAnimImage(&pm, 161, 32, 0, 7);
    const platform::ImageFontRef font = dejaVu(16, 5);
    ASSERT_TRUE(strip && font);
    const long mouseUsers = mouse.use_count();

    auto set = TDdmSet::Create(strip, mouse, 10);
    set->setToolTip(0, 0, 4, 10, strip);
    set->addMenu(10, 10, {u"a", u"b"}, {}, 0);
    auto dialog = TDialog::Create(0, 0, 10, strip, font, u"text", 0.2f);
    auto tip = std::make_shared<TToolTip>();
    tip->setLook(font, 0.75f, 2);
    set.reset();
    dialog.reset();
    tip.reset();

    EXPECT_EQ(mouse.use_count(), mouseUsers);
    EXPECT_EQ(strip.use_count(), 1);
    EXPECT_EQ(font.use_count(), 1);
    // Still usable by their other users.
    EXPECT_EQ(platform::imageWidth(strip), 161);
    platform::setImageFont(font);
    EXPECT_EQ(platform::textHeight(u""), font->height());
    clearTo(0, 0, 0);
    platform::drawImage(strip, 0, 0, 3);
    EXPECT_EQ(rgbOf(present().at(5, 5)).r, 200);
    mouse->update();
}

} // namespace
} // namespace orvalis::testing
