/*
 * Builds and runs drop-down menus. Create sets the strip, mouse and text margin, addMenu numbers
 * each menu and fills it through addItem, and update is called once per frame to draw and
 * hit-test. A header opens its list on a left click over the header's mask frame while no list is
 * open. The next click closes the list and chooses the row under the mouse, if there is one.
 * Tooltips are split into lines when an item is added and are drawn only for the hovered row.
 */
#include "kit/ddm.hpp"

#include <algorithm>

#include "kit/game_text.hpp"
#include "kit/mouse.hpp"
#include "platform/font.hpp"

namespace orvalis {

namespace {

constexpr size_t tipLines = 5;

// Splits at the two-character pair backslash and n; lines past the fifth are dropped.
std::array<Text, tipLines> splitTip(const Text& tip) {
    // Unfilled entries stay empty, and update treats an empty first line as no tip.
    std::array<Text, tipLines> lines;
    if (tip.empty()) return lines;
    size_t from = 0;
    for (size_t k = 0; k < tipLines; ++k) {
        const size_t pair = tip.find(u"\\n", from);
        lines[k] = tip.substr(from, pair == Text::npos ? Text::npos : pair - from);
        if (pair == Text::npos) break;
        // Skips both characters of the pair.
        from = pair + 2;
    }
    return lines;
}

struct Colour {
    int r, g, b;
    void apply() const { platform::setColour(r, g, b); }
};

Colour currentColour() {
    Colour c{};
    platform::getColour(c.r, c.g, c.b);
    return c;
}

// The first menu with that id takes the flag; an id no menu has changes nothing.
int setEnabled(const std::vector<std::shared_ptr<TDdmMenu>>& menus, int id, int enabled) {
    auto m =
        std::find_if(menus.begin(), menus.end(), [id](const auto& menu) { return menu->id == id; });
    if (m != menus.end()) (*m)->enabled = enabled;
    return 0;
}

} // namespace

std::shared_ptr<TDdmSet> TDdmSet::Create(const platform::ImageRef& strip,
                                         const std::shared_ptr<TMouse>& mouse, int margin) {
    auto set = std::make_shared<TDdmSet>();
    set->gadgetImg = strip;
    set->mouseObj = mouse;
    set->margin = margin;
    // The header and every list row take this height, and update steps rowY by it.
    set->itemH = platform::imageHeight(strip);
    return set;
}

int TDdmSet::setToolTip(int x, int y, int spacing, int tipMargin, const platform::ImageRef& image) {
    toolX = x;
    toolY = y;
    toolSpacing = spacing;
    toolMargin = tipMargin;
    toolImg = image;
    return 0;
}

std::shared_ptr<TDdmMenu> TDdmSet::addMenu(int x, int y, const std::vector<Text>& names,
                                           const std::vector<Text>& tips, int selected) {
    auto menu = std::make_shared<TDdmMenu>();
    // Ids start at 1 within each set, and menuEnable and menuDisable look menus up by them.
    menu->id = ++menuId;
    menu->x = x;
    menu->y = y;
    for (size_t i = 0; i < names.size(); ++i) {
        // When there are fewer tips than names, the extra items get an empty tip and show none.
        auto item = addItem(menu, names[i], i < tips.size() ? tips[i] : Text());
        // A selected index outside 0 to size-1, such as -1, leaves selItem null and the header
        // blank.
        if (int(i) == selected) menu->selItem = item;
    }
    menuList.push_back(menu);
    return menu;
}

std::shared_ptr<TDdmItem> TDdmSet::addItem(const std::shared_ptr<TDdmMenu>& menu, const Text& text,
                                           const Text& tip) {
    auto item = std::make_shared<TDdmItem>();
    // num is the item's position in its menu, counted from 0.
    item->num = menu->itemNum;
    item->txt = text;
    item->tooltip = splitTip(tip);
    menu->itemList.push_back(item);
    ++menu->itemNum;
    return item;
}

int TDdmSet::setTextColour(int r, int g, int b, int hr, int hg, int hb) {
    textR = r, textG = g, textB = b;
    texthR = hr, texthG = hg, texthB = hb;
    return 0;
}

int TDdmSet::menuEnable(int id) {
    return setEnabled(menuList, id, 1);
}

int TDdmSet::menuDisable(int id) {
    return setEnabled(menuList, id, 0);
}

std::shared_ptr<TDdmMenu> TDdmSet::update(float a, bool showTips) {
    // The caller's alpha and colour are saved here so they come back on return.
    const float oldAlpha = platform::getAlpha();
    const Colour oldColour = currentColour();
    playMenuSound = 0;
    playItemSound = 0;
    std::shared_ptr<TDdmMenu> result;
    bool openedNow = false;
    const bool clicked = mouseObj && mouseObj->clicked[1];
    auto hits = [&](int x, int y, int frame) {
        return mouseObj && mouseObj->imageCollide(gadgetImg, float(x), float(y), frame);
    };

    for (auto& menu : menuList) {
        // The offset a is subtracted in both cases, so an a of 0.3 gives 0.7 for an enabled header
        // and 0.2 for a disabled one.
        platform::setAlpha(menu->enabled ? 1.0f - a : 0.5f - a);
        int frame = frame_ddmNorm;
        if (menu == curMenu) {
            frame = frame_ddmHigh;
        } else if (!curMenu && menu->enabled && hits(menu->x, menu->y, frame_mask)) {
            frame = frame_ddmHigh;
            if (clicked) {
                curMenu = menu;
                // Keeps the opening click from also closing the list in the same call.
                openedNow = true;
                playMenuSound = 1;
            }
        }
        platform::drawImage(gadgetImg, float(menu->x), float(menu->y), frame);
        if (menu->selItem) {
            platform::setColour(textR, textG, textB);
            platform::drawText(drawableText(menu->selItem->txt), float(menu->x + margin),
                               float(menu->y + margin));
            oldColour.apply();
        }
    }

    if (curMenu) {
        TDdmMenu& menu = *curMenu;
        int rowY = menu.y + itemH;
        std::shared_ptr<TDdmItem> chosen;
        // Tip lines step by the font's line height plus the spacing from setToolTip. With a height
        // of 16 and a spacing of 4, line k sits 20·k below the first.
        const int tipPitch = platform::textHeight(Text()) + toolSpacing;
        platform::setAlpha(1.0f - a);
        platform::drawImage(gadgetImg, float(menu.x), float(menu.y), frame_listTop);
        for (auto& item : menu.itemList) {
            int frame = frame_listBgNorm;
            // Every row is hit-tested with the shape of the normal background frame.
            if (hits(menu.x, rowY, frame_listBgNorm)) {
                frame = frame_listBgHigh;
                if (clicked) chosen = item;
                if (!item->tooltip[0].empty() && showTips) {
                    platform::drawImage(toolImg, float(toolX), float(toolY), 0);
                    platform::setColour(toolR, toolG, toolB);
                    for (size_t k = 0; k < item->tooltip.size(); ++k) {
                        if (item->tooltip[k].empty()) continue;
                        platform::drawText(drawableText(item->tooltip[k]),
                                           float(toolX + toolMargin),
                                           float(toolY + toolMargin + int(k) * tipPitch));
                    }
                    platform::setColour(textR, textG, textB);
                }
            }
            platform::drawImage(gadgetImg, float(menu.x), float(rowY), frame);
            if (!item->txt.empty()) {
                platform::setColour(texthR, texthG, texthB);
                platform::drawText(drawableText(item->txt), float(menu.x + margin),
                                   float(rowY + margin));
                oldColour.apply();
            }
            rowY += itemH;
        }
        platform::drawImage(gadgetImg, float(menu.x), float(rowY), frame_listBot);
        // Any later click, on a row or elsewhere, closes the list. A click on no row chooses
        // nothing, so result stays null.
        if (clicked && !openedNow) {
            if (chosen) {
                playItemSound = 1;
                menu.selItem = chosen;
                result = curMenu;
            }
            curMenu.reset();
            playMenuSound = 1;
        }
    }

    // A tip over an item without text would leave the tip's text colour set.
    oldColour.apply();
    platform::setAlpha(oldAlpha);
    return result;
}

} // namespace orvalis
