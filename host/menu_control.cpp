/*
 * Implements a menu in two layouts, a vertical list and a horizontal row, behind a C-style
 * function table. Calls through the table reach thin forwarding functions that cast the interface
 * pointer back to MenuControl. Setters and the add calls only store state; drawing happens in
 * redraw, which draws nothing while the control is inactive. selected_ and first_ both index
 * items_: a key moves the selection and the list scrolls at once, while the row layout adjusts
 * first_ as it draws. A chosen item goes out as an event posted to the loop.
 */
#include "host/menu_control.h"

#include <algorithm>

#include "host/bitmap_object.h"
#include "host/colour.h"
#include "host/display_object.h"
#include "host/host_context.h"
#include "host/text_painter.h"

namespace host {

namespace {

// Colour slots in the order of AEEMenuColors, with their mask bits.
enum Slot { kBack, kText, kSelBack, kSelText, kFrame, kScroll, kScrollFill, kTitle, kTitleText };
// Indexed by Slot, so this table, the enum and the array in setColors must keep the same order.
constexpr uint16 kSlotMask[] = {MC_BACK, MC_TEXT, MC_SEL_BACK, MC_SEL_TEXT, 0x10,
                                0x20,    0x40,    0x80,        0x100};

constexpr int kPad = 3;         // inside a row, above and below the text
constexpr int kPictureGap = 6;  // between picture and text
constexpr int kScrollWidth = 4;

// Holds only for pointers to a MenuControl, since static_cast checks nothing at run time.
MenuControl* self(IMenuCtl* m) { return static_cast<MenuControl*>(m); }

boolean vHandleEvent(IMenuCtl* m, uint16 evt, uint16 key, uint32 data) {
  return self(m)->handleEvent(evt, key, data);
}
boolean vRedraw(IMenuCtl* m) { return self(m)->redraw(); }
void vSetActive(IMenuCtl* m, boolean active) { self(m)->setActive(active); }
boolean vIsActive(IMenuCtl* m) { return self(m)->isActive(); }
void vSetRect(IMenuCtl* m, const AEERect* rc) { self(m)->setRect(rc); }
void vReset(IMenuCtl* m) { self(m)->reset(); }
boolean vDeleteAll(IMenuCtl* m) { return self(m)->deleteAll(); }
boolean vSetTitle(IMenuCtl* m, const char* file, uint16 id, const AECHAR* text) {
  return self(m)->setTitle(file, id, text);
}
boolean vAddItem(IMenuCtl* m, const char* file, uint16 textId, uint16 itemId, const AECHAR* text,
                 uint32 data) {
  return self(m)->addItem(file, textId, itemId, text, data);
}
boolean vAddItemEx(IMenuCtl* m, const CtlAddItem* item) { return self(m)->addItemEx(item); }
void vSetColors(IMenuCtl* m, const AEEMenuColors* c) { self(m)->setColors(c); }
uint16 vGetSel(IMenuCtl* m) { return self(m)->selection(); }

// Copies up to the terminating zero; a null text gives an empty string.
std::u16string wideCopy(const AECHAR* text) {
  std::u16string out;
  if (text != nullptr) {
    for (; *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
  }
  return out;
}

// The result points into s and holds only until s is changed or destroyed. The cast relies on
// AECHAR being as wide as char16_t.
const AECHAR* chars(const std::u16string& s) { return reinterpret_cast<const AECHAR*>(s.c_str()); }

}  // namespace

// Entries are positional: their order must match the members of IMenuCtlVtbl.
const IMenuCtlVtbl MenuControl::kVtbl = {
    objectAddRef<MenuControl, IMenuCtl>, objectRelease<MenuControl, IMenuCtl>,
    vHandleEvent, vRedraw, vSetActive, vIsActive, vSetRect, vReset, vDeleteAll, vSetTitle,
    vAddItem, vAddItemEx, vSetColors, vGetSel};

MenuControl::MenuControl(HostContext& ctx, Kind kind)
    : IMenuCtl{&kVtbl},
      HostObject(ctx.live, kind == Kind::List ? "IMenuCtl" : "ISoftKeyCtl"),
      ctx_(ctx),
      kind_(kind),
      display_(new DisplayObject(ctx)),
      rect_{0, 0, ctx.options.screenWidth, ctx.options.screenHeight} {
  // The nine slots are all filled here because colours_ has no initialiser and setColors may
  // replace only some of them.
  const bool list = kind == Kind::List;
  colours_[kBack] = list ? rgbval(255, 255, 255) : defaultItemColour(kItemSysItem);
  colours_[kText] = defaultItemColour(kItemSysItemText);
  colours_[kSelBack] = defaultItemColour(kItemSysSelBack);
  colours_[kSelText] = defaultItemColour(kItemSysSelText);
  colours_[kFrame] = rgbval(150, 160, 176);
  colours_[kScroll] = rgbval(210, 216, 226);
  colours_[kScrollFill] = defaultItemColour(kItemSysSelBack);
  colours_[kTitle] = defaultItemColour(kItemSysTitle);
  colours_[kTitleText] = defaultItemColour(kItemSysTitleText);
}

MenuControl::~MenuControl() {
  clearItems();
  display_->release();
}

// Releases the image references first, since the vector holds raw pointers and would just drop
// them. The indices go back to 0 so they cannot point past items added later.
void MenuControl::clearItems() {
  for (Item& item : items_) {
    if (item.image != nullptr) item.image->release();
  }
  items_.clear();
  selected_ = 0;
  first_ = 0;
}

// A resource file takes precedence over direct text. With neither, the call fails and *out is
// untouched; an empty but non-null direct text succeeds.
bool MenuControl::loadText(const char* resFile, uint16 id, const AECHAR* direct,
                           std::u16string* out) {
  if (resFile != nullptr) return ctx_.loadString(resFile, id, out);
  if (direct == nullptr) return false;
  *out = wideCopy(direct);
  return true;
}

// Keys arrive as EVT_KEY. List: Up and Down; soft key: Left and Right;
// both wrap round. Select chooses: EVT_COMMAND with the item id.
boolean MenuControl::handleEvent(uint16 evt, uint16 key, uint32) {
  // The empty check also protects the modulo in move and the items_[selected_] access below.
  if (!active_ || evt != EVT_KEY || items_.empty()) return 0;
  const uint16 back = kind_ == Kind::List ? AVK_UP : AVK_LEFT;
  const uint16 forward = kind_ == Kind::List ? AVK_DOWN : AVK_RIGHT;
  if (key == back || key == forward) {
    move(key == forward ? 1 : -1);
    // A failed redraw is ignored: the selection has already moved, so the key still counts as
    // handled.
    redraw();
    ctx_.present();
    return 1;
  }
  if (key == AVK_SELECT) {
    const Item& item = items_[selected_];
    ctx_.loop.postEvent(ctx_.clock.now(), EVT_COMMAND, item.id, item.data);
    return 1;
  }
  return 0;
}

bool MenuControl::move(int step) {
  const int n = static_cast<int>(items_.size());
  // % keeps the sign in C++, hence the second modulo: with 4 items, going back from 0 gives -1 % 4
  // = -1, then (-1 + 4) % 4 = 3. n must not be 0.
  selected_ = ((selected_ + step) % n + n) % n;
  keepSelectionVisible();
  return true;
}

void MenuControl::keepSelectionVisible() {
  if (kind_ != Kind::List) return;  // the soft-key row places itself when drawn
  const int visible = std::max(1, visibleCount());
  if (selected_ < first_) first_ = selected_;
  // Scrolls no further than needed: with 5 visible rows and first_ at 0, selecting index 6 gives
  // first_ = 6 - 5 + 1 = 2, so rows 2 to 6 show.
  if (selected_ >= first_ + visible) first_ = selected_ - visible + 1;
}

// One height serves the whole list, so a single tall picture raises every row: a 20 pixel picture
// beside a 12 pixel font line gives 20 + 6 = 26.
int MenuControl::itemExtent() const {
  int picture = 0;
  for (const Item& item : items_) {
    if (item.image != nullptr) picture = std::max(picture, item.image->info().height);
  }
  return std::max(picture, normalFont().lineHeight) + 2 * kPad;
}

int MenuControl::visibleCount() const {
  const int titleHeight = title_.empty() ? 0 : boldFont().lineHeight + 2 * kPad;
  // Counts whole rows below the title, and at least 1 even in a rectangle too low for a row.
  // Height 100, a title band of 20 and rows of 18 give 80 / 18 = 4.
  return std::max(1, (rect_.h - titleHeight) / std::max(1, itemExtent()));
}

// An inactive menu draws nothing yet returns 1; 0 comes only from an injected fault. Presenting is
// left to the caller, as handleEvent and setActive do.
boolean MenuControl::redraw() {
  if (ctx_.faults.shouldFail("IMENUCTL_Redraw")) return 0;
  if (!active_) return 1;
  DisplayObject& d = *display_;
  if (kind_ == Kind::List) {
    drawList(d);
  } else {
    drawSoftKey(d);
  }
  return 1;
}

void MenuControl::drawList(DisplayObject& d) {
  Surface s = d.surface();
  s.setClip(rect_);
  s.fill(rect_, rgbvalTo565(colours_[kBack]));
  int y = rect_.y;
  if (!title_.empty()) {
    const BakedFont& bold = boldFont();
    const int h = bold.lineHeight + 2 * kPad;
    s.fill({rect_.x, y, rect_.w, h}, rgbvalTo565(colours_[kTitle]));
    // A title wider than the rectangle gets a negative offset, so the clip cuts it equally at both
    // ends.
    const int width = measureText(bold, chars(title_), -1, -1).width;
    paintText(s, bold, chars(title_), -1, rect_.x + (rect_.w - width) / 2, y + kPad,
              rgbvalTo565(colours_[kTitleText]));
    y += h;
  }
  const BakedFont& font = normalFont();
  const int row = itemExtent();
  const int visible = visibleCount();
  const int n = static_cast<int>(items_.size());
  const bool scrolls = n > visible;
  // Rows give up 6 pixels only when the list scrolls: the 4 pixel bar and a gap of 1 on either
  // side.
  const int textRight = rect_.right() - (scrolls ? kScrollWidth + 2 : 0);
  for (int i = first_; i < n && i < first_ + visible; ++i, y += row) {
    const Item& item = items_[i];
    const bool sel = i == selected_;
    const Rect cell{rect_.x, y, textRight - rect_.x, row};
    if (sel) s.fill({cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2}, rgbvalTo565(colours_[kSelBack]));
    int x = rect_.x + 4;
    if (item.image != nullptr) {
      const BitmapInfo info = item.image->info();
      // Pictures go through bitBlt and thus the display's own clip, which is saved and put back so
      // that the cell's clip does not outlast this picture.
      AEERect saved;
      d.getClipRect(&saved);
      const AEERect clip = cell.intersect(rect_).toAee();
      d.setClipRect(&clip);
      d.bitBlt(x, y + (row - info.height) / 2, info.width, info.height, item.image, 0, 0,
               AEE_RO_COPY);
      d.setClipRect(&saved);
      x += info.width + kPictureGap;
    }
    Surface text = d.surface();
    // Starts after the picture and ends at textRight, so a long text is cut before it reaches the
    // scroll bar.
    text.setClip(Rect{x, y, textRight - x, row}.intersect(rect_));
    paintText(text, font, chars(item.text), -1, x, y + (row - font.lineHeight) / 2,
              rgbvalTo565(colours_[sel ? kSelText : kText]));
    s.fill({rect_.x + 4, y + row - 1, textRight - rect_.x - 8, 1}, rgbvalTo565(colours_[kScroll]));
  }
  if (scrolls) {
    const int top = rect_.y + (title_.empty() ? 0 : boldFont().lineHeight + 2 * kPad);
    const Rect bar{rect_.right() - kScrollWidth - 1, top + 1, kScrollWidth, rect_.bottom() - top - 2};
    s.fill(bar, rgbvalTo565(colours_[kScroll]));
    // The thumb takes the visible share of the bar, and its free travel is spread over the n -
    // visible scroll steps. With a bar of 100, 20 items and 5 visible, the thumb is 25 high, and
    // first_ = 15 puts it at offset 75, flush with the bottom.
    const int thumb = std::max(4, bar.h * visible / n);
    const int thumbY = bar.y + (bar.h - thumb) * first_ / std::max(1, n - visible);
    s.fill({bar.x, thumbY, bar.w, thumb}, rgbvalTo565(colours_[kScrollFill]));
  }
}

// The 12 extra pixels leave 6 on each side of a centred text. Pictures are not counted because the
// row draws only texts.
int MenuControl::softKeyWidth(DisplayObject&, int index) const {
  return measureText(normalFont(), chars(items_[index].text), -1, -1).width + 4 * kPad;
}

// A row along the bottom of the rectangle: the items share it evenly when
// they fit; otherwise the row scrolls so the selection shows, with arrows
// at the ends.
void MenuControl::drawSoftKey(DisplayObject& d) {
  const BakedFont& font = normalFont();
  const int h = std::min(rect_.h, font.lineHeight + 2 * kPad);
  const Rect row{rect_.x, rect_.bottom() - h, rect_.w, h};
  Surface s = d.surface();
  s.setClip(rect_);
  // Only the band at the bottom is filled; the rest of rect_ above it keeps what was there.
  s.fill(row, rgbvalTo565(colours_[kBack]));
  s.fill({row.x, row.y, row.w, 1}, rgbvalTo565(colours_[kFrame]));
  const int n = static_cast<int>(items_.size());
  // Also keeps the division by n below from meeting 0.
  if (n == 0) return;
  int total = 0;
  for (int i = 0; i < n; ++i) total += softKeyWidth(d, i);
  const auto drawItem = [&](int i, const Rect& cell) {
    const bool sel = i == selected_;
    if (sel) s.fill({cell.x + 1, cell.y + 2, cell.w - 2, cell.h - 3}, rgbvalTo565(colours_[kSelBack]));
    Surface text = d.surface();
    text.setClip(cell.intersect(row));
    const int width = measureText(font, chars(items_[i].text), -1, -1).width;
    paintText(text, font, chars(items_[i].text), -1, cell.x + (cell.w - width) / 2,
              cell.y + (cell.h - font.lineHeight) / 2 + 1,
              rgbvalTo565(colours_[sel ? kSelText : kText]));
  };
  if (total <= row.w) {
    // Drops a scroll position left from a time when the items did not fit.
    first_ = 0;
    int x = row.x;
    for (int i = 0; i < n; ++i) {
      // Taking differences of running totals spreads the rounding, so the cells fill the row
      // exactly: width 100 and 3 items give 33, 33 and 34.
      const int w = (row.w * (i + 1)) / n - (row.w * i) / n;
      drawItem(i, {x, row.y, w, row.h});
      x += w;
    }
    return;
  }
  // Scrolling row: room for arrows, then as many items from first_ as fit.
  constexpr int kArrow = 8;
  const Rect inner{row.x + kArrow, row.y, row.w - 2 * kArrow, row.h};
  if (selected_ < first_) first_ = selected_;
  // Drops items from the left until the selection fits, stopping at the selection itself even if
  // it is too wide alone. With widths of 60, 150 inside and selected_ = 3, the sums 240, 180 and
  // 120 lead to first_ = 2.
  for (;;) {
    int used = 0;
    for (int i = first_; i <= selected_; ++i) used += softKeyWidth(d, i);
    if (used <= inner.w || first_ == selected_) break;
    ++first_;
  }
  int x = inner.x;
  int last = first_;
  for (int i = first_; i < n; ++i) {
    const int w = softKeyWidth(d, i);
    // Later items must fit whole, but the first is drawn regardless, its cell cut at the inner
    // edge, so the row is not left blank.
    if (x + w > inner.right() && i != first_) break;
    drawItem(i, {x, row.y, std::min(w, inner.right() - x), row.h});
    x += w;
    last = i;
  }
  const std::uint16_t arrow = rgbvalTo565(colours_[kText]);
  const int cy = row.y + row.h / 2;
  // Columns of 1, 3 and 5 pixels make a triangle with its tip outward, drawn only on a side where
  // items are hidden.
  for (int k = 0; k < 3; ++k) {
    if (first_ > 0) s.fill({row.x + 2 + k, cy - k, 1, 2 * k + 1}, arrow);
    if (last < n - 1) s.fill({row.right() - 3 - k, cy - k, 1, 2 * k + 1}, arrow);
  }
}

// Activating draws and presents at once. Deactivating draws nothing, so the last picture stays
// until something else covers it.
void MenuControl::setActive(boolean active) {
  active_ = active != 0;
  if (active_) {
    redraw();
    ctx_.present();
  }
}

void MenuControl::setRect(const AEERect* rc) {
  if (rc == nullptr) return;
  rect_ = Rect::from(*rc);
  // A new height changes how many rows fit, so the list may need to scroll; the change shows at
  // the next redraw.
  keepSelectionVisible();
}

// Deactivates; the items and the selection stay.
void MenuControl::reset() { active_ = false; }

boolean MenuControl::deleteAll() {
  if (ctx_.faults.shouldFail("IMENUCTL_DeleteAll")) return 0;
  clearItems();
  return 1;
}

boolean MenuControl::setTitle(const char* resFile, uint16 id, const AECHAR* text) {
  if (ctx_.faults.shouldFail("IMENUCTL_SetTitle")) return 0;
  // Loaded into a local first, so a failed load keeps the old title. Neither file nor text means
  // clearing the title, a case loadText would reject.
  std::u16string title;
  if (resFile == nullptr && text == nullptr) {
    title_.clear();
    return 1;
  }
  if (!loadText(resFile, id, text, &title)) return 0;
  title_ = std::move(title);
  keepSelectionVisible();
  return 1;
}

boolean MenuControl::addItem(const char* resFile, uint16 textId, uint16 itemId, const AECHAR* text,
                             uint32 data) {
  if (ctx_.faults.shouldFail("IMENUCTL_AddItem")) return 0;
  Item item{itemId, data, {}, nullptr};
  // The item joins the menu only once its text is loaded, so a failure leaves the menu unchanged.
  // Duplicate ids are accepted.
  if (!loadText(resFile, textId, text, &item.text)) return 0;
  items_.push_back(std::move(item));
  return 1;
}

boolean MenuControl::addItemEx(const CtlAddItem* add) {
  if (add == nullptr || ctx_.faults.shouldFail("IMENUCTL_AddItemEx")) return 0;
  Item item{add->wItemID, add->dwData, {}, nullptr};
  // Direct text wins here, the reverse of loadText's own order, which is why the file is passed as
  // null when pText is set. Doing this before the image means a failure has no reference to give
  // back.
  if (!loadText(add->pText != nullptr ? nullptr : add->pszResText, add->wText, add->pText,
                &item.text)) {
    return 0;
  }
  if (add->pImage != nullptr) {
    item.image = BitmapObject::from(static_cast<IBitmap*>(add->pImage));
    // Takes the item's own reference, which clearItems releases; the caller keeps its own.
    if (item.image != nullptr) item.image->addRef();
  } else if (add->pszResImage != nullptr && add->wImage != 0) {
    item.image = ctx_.loadBitmap(add->pszResImage, add->wImage);  // a missing picture is no error
  }
  items_.push_back(std::move(item));
  return 1;
}

void MenuControl::setColors(const AEEMenuColors* c) {
  if (c == nullptr) return;
  const RGBVAL given[] = {c->cBack,  c->cText,   c->cSelBack,       c->cSelText, c->cFrame,
                          c->cScrollbar, c->cScrollbarFill, c->cTitle, c->cTitleText};
  for (int i = 0; i < 9; ++i) {
    // Slots whose bit is clear keep their colour: a mask of 0x80 replaces only slot 7, kTitle.
    if (c->wMask & kSlotMask[i]) colours_[i] = given[i];
  }
}

// An item with id 0 gives the same result as an empty menu, so 0 alone does not tell them apart.
uint16 MenuControl::selection() const {
  return items_.empty() ? 0 : items_[selected_].id;
}

}  // namespace host
