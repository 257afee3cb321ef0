// Menu controls: the list menu (CLASS_MENUCTL) and the soft-key menu
// (CLASS_SOFTKEYCTL). A choice makes the platform send EVT_COMMAND with
// the item id through the event loop.
#pragma once

#include "ibase.h"

struct IMenuCtl;
struct IMenuCtlVtbl {
  uint32 (*AddRef)(IMenuCtl* self);
  uint32 (*Release)(IMenuCtl* self);
  boolean (*HandleEvent)(IMenuCtl* self, uint16 evt, uint16 wParam, uint32 dwParam);
  boolean (*Redraw)(IMenuCtl* self);
  void (*SetActive)(IMenuCtl* self, boolean active);
  boolean (*IsActive)(IMenuCtl* self);
  void (*SetRect)(IMenuCtl* self, const AEERect* rc);
  void (*Reset)(IMenuCtl* self);
  boolean (*DeleteAll)(IMenuCtl* self);
  // Title from resFile/id, or the direct text when resFile is none.
  boolean (*SetTitle)(IMenuCtl* self, const char* resFile, uint16 id, const AECHAR* text);
  // Text from resFile/textId, or the direct text when resFile is none.
  boolean (*AddItem)(IMenuCtl* self, const char* resFile, uint16 textId, uint16 itemId,
                     const AECHAR* text, uint32 data);
  boolean (*AddItemEx)(IMenuCtl* self, const CtlAddItem* item);
  void (*SetColors)(IMenuCtl* self, const AEEMenuColors* colours);
  uint16 (*GetSel)(IMenuCtl* self);  // item id of the selection, 0 if none
};
struct IMenuCtl {
  const IMenuCtlVtbl* pvt;
};

inline uint32 IMENUCTL_AddRef(IMenuCtl* p) { return p->pvt->AddRef(p); }
inline uint32 IMENUCTL_Release(IMenuCtl* p) { return p->pvt->Release(p); }
inline boolean IMENUCTL_HandleEvent(IMenuCtl* p, uint16 evt, uint16 wParam, uint32 dwParam) {
  return p->pvt->HandleEvent(p, evt, wParam, dwParam);
}
inline boolean IMENUCTL_Redraw(IMenuCtl* p) { return p->pvt->Redraw(p); }
inline void IMENUCTL_SetActive(IMenuCtl* p, boolean active) { p->pvt->SetActive(p, active); }
inline boolean IMENUCTL_IsActive(IMenuCtl* p) { return p->pvt->IsActive(p); }
inline void IMENUCTL_SetRect(IMenuCtl* p, const AEERect* rc) { p->pvt->SetRect(p, rc); }
inline void IMENUCTL_Reset(IMenuCtl* p) { p->pvt->Reset(p); }
inline boolean IMENUCTL_DeleteAll(IMenuCtl* p) { return p->pvt->DeleteAll(p); }
inline boolean IMENUCTL_SetTitle(IMenuCtl* p, const char* resFile, uint16 id,
                                 const AECHAR* text) {
  return p->pvt->SetTitle(p, resFile, id, text);
}
inline boolean IMENUCTL_AddItem(IMenuCtl* p, const char* resFile, uint16 textId, uint16 itemId,
                                const AECHAR* text, uint32 data) {
  return p->pvt->AddItem(p, resFile, textId, itemId, text, data);
}
inline boolean IMENUCTL_AddItemEx(IMenuCtl* p, const CtlAddItem* item) {
  return p->pvt->AddItemEx(p, item);
}
inline void IMENUCTL_SetColors(IMenuCtl* p, const AEEMenuColors* colours) {
  p->pvt->SetColors(p, colours);
}
inline uint16 IMENUCTL_GetSel(IMenuCtl* p) { return p->pvt->GetSel(p); }
