#pragma once
// TDdmSet: the drop-down menus of one screen, all drawn from one strip of
// seven frames. At most one menu is open (curMenu). update draws the headers,
// then the open list over them, handles the left click of the mouse object
// and reports the menu whose item was chosen; the screen plays the click
// sounds from playItemSound and playMenuSound. Menus and items are never
// removed. The set restores the colour and alpha it found.
#include <array>
#include <memory>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TMouse;

class TDdmItem {
  public:
    int num = 0;
    Text txt;
    std::array<Text, 5> tooltip;
};

class TDdmMenu {
  public:
    int x = 0, y = 0;
    std::vector<std::shared_ptr<TDdmItem>> itemList;
    int id = 0;
    int itemNum = 0;
    int enabled = 1;
    std::shared_ptr<TDdmItem> selItem;
};

class TDdmSet {
  public:
    static constexpr int frame_mask = 0, frame_ddmNorm = 1, frame_ddmHigh = 2, frame_listTop = 3,
                         frame_listBgNorm = 4, frame_listBgHigh = 5, frame_listBot = 6;

    static std::shared_ptr<TDdmSet> Create(const platform::ImageRef& strip,
                                           const std::shared_ptr<TMouse>& mouse, int margin);

    platform::ImageRef gadgetImg;
    std::shared_ptr<TMouse> mouseObj;
    int margin = 0;
    int toolX = 0, toolY = 0;
    int toolMargin = 0;
    int toolSpacing = 0;
    platform::ImageRef toolImg;
    int textR = 255, textG = 255, textB = 255;
    int texthR = 255, texthG = 255, texthB = 255;
    int toolR = 0, toolG = 0, toolB = 0;
    int menuId = 0;
    std::vector<std::shared_ptr<TDdmMenu>> menuList;
    std::shared_ptr<TDdmMenu> curMenu;
    int itemH = 0;
    int playMenuSound = 0;
    int playItemSound = 0;

    int setToolTip(int x, int y, int spacing, int margin, const platform::ImageRef& image);
    std::shared_ptr<TDdmMenu> addMenu(int x, int y, const std::vector<Text>& names,
                                      const std::vector<Text>& tips, int selected);
    // tip lines are separated by backslash and n; at most five are kept.
    std::shared_ptr<TDdmItem> addItem(const std::shared_ptr<TDdmMenu>& menu, const Text& text,
                                      const Text& tip);
    int setTextColour(int r, int g, int b, int hr, int hg, int hb);
    int menuEnable(int id);
    int menuDisable(int id);
    // The menu whose item was chosen in this call, else null.
    std::shared_ptr<TDdmMenu> update(float alphaOffset, bool showTips);
};

} // namespace orvalis
