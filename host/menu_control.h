// The two menu controls: the list menu (title, items with picture and
// text, vertical) and the soft-key menu (a row of items). Both keep their
// items, selection, colours and rectangle, draw through the display and
// post EVT_COMMAND through the event loop when an item is chosen.
#pragma once

#include <string>
#include <vector>

#include "applet/platform/imenuctl.h"
#include "host/host_object.h"
#include "host/rect.h"

namespace host {

struct HostContext;
class DisplayObject;
class BitmapObject;

class MenuControl : public IMenuCtl, public HostObject {
 public:
  enum class Kind { List, SoftKey };
  MenuControl(HostContext& ctx, Kind kind);
  ~MenuControl() override;

  boolean handleEvent(uint16 evt, uint16 key, uint32 data);
  boolean redraw();
  void setActive(boolean active);
  boolean isActive() const { return active_; }
  void setRect(const AEERect* rc);
  void reset();
  boolean deleteAll();
  boolean setTitle(const char* resFile, uint16 id, const AECHAR* text);
  boolean addItem(const char* resFile, uint16 textId, uint16 itemId, const AECHAR* text,
                  uint32 data);
  boolean addItemEx(const CtlAddItem* item);
  void setColors(const AEEMenuColors* colours);
  uint16 selection() const;

  // Test view.
  int selectedIndex() const { return selected_; }
  int firstVisible() const { return first_; }
  std::size_t itemCount() const { return items_.size(); }

 private:
  struct Item {
    uint16 id;
    uint32 data;
    std::u16string text;
    BitmapObject* image;  // one reference, or none
  };
  static const IMenuCtlVtbl kVtbl;

  bool loadText(const char* resFile, uint16 id, const AECHAR* direct, std::u16string* out);
  bool move(int step);
  void keepSelectionVisible();
  int visibleCount() const;
  int itemExtent() const;  // list: row height; soft key: unused
  void drawList(DisplayObject& d);
  void drawSoftKey(DisplayObject& d);
  int softKeyWidth(DisplayObject& d, int index) const;
  void clearItems();

  HostContext& ctx_;
  Kind kind_;
  DisplayObject* display_;  // our own, drawn through with the platform look
  std::vector<Item> items_;
  std::u16string title_;
  Rect rect_;
  bool active_ = false;
  int selected_ = 0;
  int first_ = 0;  // first item shown
  RGBVAL colours_[9];
};

}  // namespace host
