// Basic types, events, keys, records and constants of the Tavro handset
// platform, as the applet sees them. Layouts are C-compatible: the host and
// the engine implement the interfaces declared in the sibling headers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using ClassId = std::uint32_t;
using AECHAR = std::uint16_t;  // one wide (UTF-16) character
using RGBVAL = std::uint32_t;  // display colour, laid out 0xBBGGRR00
using boolean = std::uint8_t;

// Status values.
constexpr int SUCCESS = 0;
constexpr int EFAILED = 1;
constexpr int ENOMEMORY = 2;
constexpr int EBADCLASS = 3;
constexpr int EBADPARM = 14;
constexpr int EINVALIDTIME = 9;
constexpr int EUNSUPPORTED = 20;
constexpr int ENOTFOUND = 21;

// Events: code, a 16-bit first parameter and a 32-bit second parameter.
constexpr uint16 EVT_APP_START = 0x0;
constexpr uint16 EVT_APP_STOP = 0x1;
constexpr uint16 EVT_APP_SUSPEND = 0x2;
constexpr uint16 EVT_APP_RESUME = 0x3;
constexpr uint16 EVT_KEY = 0x100;
constexpr uint16 EVT_KEY_PRESS = 0x101;
constexpr uint16 EVT_KEY_RELEASE = 0x102;
constexpr uint16 EVT_COMMAND = 0x200;
constexpr uint16 EVT_UNNAMED_405 = 0x405;

// Key codes.
constexpr uint16 AVK_0 = 0xE021;
constexpr uint16 AVK_1 = 0xE022;
constexpr uint16 AVK_2 = 0xE023;
constexpr uint16 AVK_3 = 0xE024;
constexpr uint16 AVK_4 = 0xE025;
constexpr uint16 AVK_5 = 0xE026;
constexpr uint16 AVK_6 = 0xE027;
constexpr uint16 AVK_7 = 0xE028;
constexpr uint16 AVK_8 = 0xE029;
constexpr uint16 AVK_9 = 0xE02A;
constexpr uint16 AVK_STAR = 0xE02B;
constexpr uint16 AVK_POUND = 0xE02C;
constexpr uint16 AVK_CLR = 0xE030;
constexpr uint16 AVK_UP = 0xE031;
constexpr uint16 AVK_DOWN = 0xE032;
constexpr uint16 AVK_LEFT = 0xE033;
constexpr uint16 AVK_RIGHT = 0xE034;
constexpr uint16 AVK_SELECT = 0xE035;

// Class ids.
constexpr ClassId CLASS_DISPLAY = 0x01001001;
constexpr ClassId CLASS_BITMAP = 0x01001021;  // default class of resource bitmaps
constexpr ClassId CLASS_GRAPHICS = 0x01002001;
constexpr ClassId CLASS_MENUCTL = 0x01003100;
constexpr ClassId CLASS_SOFTKEYCTL = 0x01003101;
constexpr ClassId CLASS_FONT_PAGE = 0x0100A004;
constexpr ClassId CLASS_FONT_NORMAL = 0x0100A005;
constexpr ClassId CLASS_FONT_BOLD = 0x0100A006;
constexpr ClassId CLASS_I3D = 0x01013A83;
constexpr ClassId CLASS_I3DUTIL = 0x0101132F;
constexpr ClassId CLASS_I3DMODEL = 0x010113F6;

// Font ids.
constexpr uint32 AEE_FONT_NORMAL = 0x8000;
constexpr uint32 AEE_FONT_BOLD = 0x8001;

// Colours and colour items.
constexpr RGBVAL RGB_NONE = 0xFFFFFFFFu;  // no colour; as a fill: the background
constexpr RGBVAL CLR_SYS_ITEM = 6;        // colour item: item background
constexpr uint32 CLR_USER_TEXT = 1;       // colour item for IDISPLAY_SetColor

// Draw-text flags.
constexpr uint32 IDF_TEXT_TRANSPARENT = 0x8000;
constexpr uint32 IDF_ALIGN_CENTER = 0x20;
constexpr uint32 IDF_ALIGN_RIGHT = 0x40;
constexpr uint32 IDF_ALIGN_BOTTOM = 0x400;

// Rectangle flags.
constexpr uint32 IDF_RECT_FRAME = 1;
constexpr uint32 IDF_RECT_FILL = 2;

// Frame style used by the applet.
constexpr int32 AEE_FT_TITLE = 5;

// Raster operation.
constexpr int32 AEE_RO_COPY = 2;

// Menu colour mask bits.
constexpr uint16 MC_BACK = 0x1;
constexpr uint16 MC_TEXT = 0x2;
constexpr uint16 MC_SEL_BACK = 0x4;
constexpr uint16 MC_SEL_TEXT = 0x8;

// Clip shape.
constexpr int32 CLIPPING_RECT = 1;

struct AEERect {
  int16 x;
  int16 y;
  int16 dx;
  int16 dy;
};

struct AEEDeviceInfo {
  uint16 cxScreen;  // screen width in pixels
  uint16 cyScreen;  // screen height in pixels
  uint16 nColorDepth;
  uint16 reserved;
  uint32 dwStructSize;
};

// The timer record. The applet writes pfnNotify and pNotifyData; the
// platform sets pfnCancel while the record is armed and clears it when the
// timer fires or is cancelled. pCancelData and pReserved belong to the
// platform.
struct AEECallback;
using PFNNOTIFY = void (*)(void* data);
using PFNCBCANCEL = void (*)(AEECallback* cb);
struct AEECallback {
  AEECallback* pNext;
  void* pmc;
  PFNCBCANCEL pfnCancel;
  void* pCancelData;
  PFNNOTIFY pfnNotify;
  void* pNotifyData;
  void* pReserved;
};

inline void CALLBACK_Cancel(AEECallback* cb) {
  if (cb->pfnCancel) cb->pfnCancel(cb);
}

struct AEEMenuColors {
  uint16 wMask;  // which of the colours below are given (MC_*)
  RGBVAL cBack;
  RGBVAL cText;
  RGBVAL cSelBack;
  RGBVAL cSelText;
  RGBVAL cFrame;
  RGBVAL cScrollbar;
  RGBVAL cScrollbarFill;
  RGBVAL cTitle;
  RGBVAL cTitleText;
};

struct CtlAddItem {
  const AECHAR* pText;    // direct text, or none
  void* pImage;           // direct image, or none
  const char* pszResImage;  // resource file of the image
  const char* pszResText;   // resource file of the text
  uint16 wText;           // text string id
  uint16 wFont;           // font id
  uint16 wImage;          // image bitmap id
  uint16 wItemID;         // item id, sent with EVT_COMMAND
  uint32 dwData;          // item data
};

struct AEEClip {
  int32 type;  // CLIPPING_RECT
  int16 x;
  int16 y;
  int16 dx;
  int16 dy;
};
