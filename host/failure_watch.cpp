/*
 * Wraps platform and engine objects in records whose operation tables pass each call to the real
 * object and report failing answers to the failure log. The constructor wraps the shell; the
 * shell's CreateInstance entry then wraps what it creates through wrap, which picks the table by
 * class. Plain entries are made at compile time from Forwarder; hand-written ones handle
 * references, log names or details that depend on the arguments, and an argument that must be
 * unwrapped. Records hold plain pointers to the watch, so it must outlive them.
 */
#include "host/failure_watch.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <type_traits>

#include "applet/platform/platform.h"

namespace host {

namespace {

// An operation's name as a template argument, so each forwarding entry
// carries its own.
template <std::size_t N>
struct OperationName {
  // N counts the terminating zero, so text is a complete C string that report can take.
  constexpr OperationName(const char (&s)[N]) { std::copy_n(s, N, text); }
  char text[N];
};

// Which answers of an operation are failures.
enum class Check { kNothing, kStatus, kFalse, kNone, kZero, kHeight };

// The applet's pointer is the address of iface, the record's first member, and in a
// standard-layout type that is the record's own address. self must therefore come from a record
// made here; a real object's pointer would be read as if it had inner and watch behind it.
template <class Interface>
FailureWatch::Watched<Interface>* watchedOf(Interface* self) {
  return reinterpret_cast<FailureWatch::Watched<Interface>*>(self);
}

// The check is a template argument, so only the comparison that fits R is compiled: an R that
// can't be compared with nullptr is no trouble unless kNone is asked for. kFalse and kZero share
// the last branch, since false == 0.
template <Check check, class R>
bool failed(R r) {
  if constexpr (check == Check::kNothing) {
    return false;
  } else if constexpr (check == Check::kStatus) {
    return r != SUCCESS;
  } else if constexpr (check == Check::kHeight) {
    return r <= 0;
  } else if constexpr (check == Check::kNone) {
    return r == nullptr;
  } else {
    return r == 0;
  }
}

// kNothing also lands in the default, but failed is false for it, so its answer is never reported.
constexpr FailureAnswer answerFor(Check check) {
  switch (check) {
    case Check::kFalse: return FailureAnswer::kFalse;
    case Check::kNone: return FailureAnswer::kNone;
    case Check::kZero: return FailureAnswer::kZero;
    case Check::kHeight: return FailureAnswer::kHeight;
    default: return FailureAnswer::kStatus;
  }
}

// Pointer answers have no number to log and give 0; the log prints the value only for kStatus and
// kHeight.
template <class R>
int statusOf(R r) {
  if constexpr (std::is_integral_v<R>) {
    return static_cast<int>(r);
  } else {
    return 0;
  }
}

// The entry that passes a call on to the real object's same entry and
// reports a failing answer.
template <class Entry>
struct Forwarder;
// Takes an entry's type apart into table, answer, interface and arguments, so that call has
// exactly the signature its slot needs. Entry, name and check are template arguments: each
// combination is a separate function, and a plain function pointer suffices with nothing looked up
// at run time.
template <class Table, class R, class Interface, class... Args>
struct Forwarder<R (*Table::*)(Interface*, Args...)> {
  template <R (*Table::*entry)(Interface*, Args...), OperationName name, Check check>
  static R call(Interface* self, Args... args) {
    FailureWatch::Watched<Interface>* w = watchedOf(self);
    if constexpr (std::is_void_v<R>) {
      (w->inner->pvt->*entry)(w->inner, args...);
    } else {
      R r = (w->inner->pvt->*entry)(w->inner, args...);
      if (failed<check>(r)) w->watch->failures().report(name.text, answerFor(check), statusOf(r));
      return r;
    }
  }
};

// An operation that answers something other than a status must name its check, or normal results
// are logged as failures.
template <auto entry, OperationName name, Check check = Check::kStatus>
constexpr auto forward = &Forwarder<decltype(entry)>::template call<entry, name, check>;

// References: the record lives while the applet holds it; the real object
// counts every reference as before.
template <class Interface>
uint32 watchedAddRef(Interface* self) {
  // refs starts at 1 for the reference that creation handed out; from there record and real object
  // are raised together.
  FailureWatch::Watched<Interface>* w = watchedOf(self);
  ++w->refs;
  return w->inner->pvt->AddRef(w->inner);
}

template <class Interface>
uint32 watchedRelease(Interface* self) {
  FailureWatch::Watched<Interface>* w = watchedOf(self);
  // Read before the record may be deleted, because the real object is released afterwards through
  // this pointer.
  Interface* inner = w->inner;
  if (w->refs == 0) return 0;
  if (--w->refs == 0) delete w;
  return inner->pvt->Release(inner);
}

// The shell record is the watch's own and outlives the applet.
uint32 shellAddRef(IShell* self) {
  // Leaves the record's refs at 0 and never deletes it: shell_ is a member of the watch, not
  // allocated by itself.
  IShell* inner = watchedOf(self)->inner;
  return inner->pvt->AddRef(inner);
}

uint32 shellRelease(IShell* self) {
  IShell* inner = watchedOf(self)->inner;
  return inner->pvt->Release(inner);
}

// Creation hands out watched objects; a failure names the class.
int shellCreateInstance(IShell* self, ClassId cls, void** out) {
  FailureWatch::Watched<IShell>* w = watchedOf(self);
  int status = w->inner->pvt->CreateInstance(w->inner, cls, out);
  if (status == SUCCESS && out != nullptr && *out != nullptr) {
    *out = w->watch->wrap(cls, *out);
    // wrap has already released the real object here, so the applet must see a failure, and *out
    // stays null.
    if (*out == nullptr) status = ENOMEMORY;
  }
  if (status != SUCCESS) {
    char detail[16];
    std::snprintf(detail, sizeof detail, "0x%08X", static_cast<unsigned>(cls));
    w->watch->failures().report("ISHELL_CreateInstance", FailureAnswer::kStatus, status, detail);
  }
  return status;
}

// The initializers fill the table by position, so their order must be that of IShellVtbl's
// members; two swapped entries of one signature would still compile and send calls to the wrong
// operation. The same holds for the tables below.
constexpr IShellVtbl kShellTable = {
    shellAddRef,
    shellRelease,
    shellCreateInstance,
    forward<&IShellVtbl::GetDeviceInfo, "ISHELL_GetDeviceInfo">,
    forward<&IShellVtbl::SetTimerEx, "ISHELL_SetTimerEx">,
    forward<&IShellVtbl::Resume, "ISHELL_Resume">,
    forward<&IShellVtbl::LoadResString, "ISHELL_LoadResString", Check::kZero>,
    forward<&IShellVtbl::LoadResObject, "ISHELL_LoadResObject", Check::kNone>,
};

constexpr IDisplayVtbl kDisplayTable = {
    watchedAddRef<IDisplay>,
    watchedRelease<IDisplay>,
    forward<&IDisplayVtbl::GetFontMetrics, "IDISPLAY_GetFontMetrics", Check::kHeight>,
    forward<&IDisplayVtbl::MeasureTextEx, "IDISPLAY_MeasureTextEx", Check::kNothing>,
    forward<&IDisplayVtbl::DrawText, "IDISPLAY_DrawText">,
    forward<&IDisplayVtbl::DrawRect, "IDISPLAY_DrawRect">,
    forward<&IDisplayVtbl::DrawFrame, "IDISPLAY_DrawFrame">,
    forward<&IDisplayVtbl::BitBlt, "IDISPLAY_BitBlt">,
    forward<&IDisplayVtbl::SetColor, "IDISPLAY_SetColor", Check::kNothing>,
    forward<&IDisplayVtbl::SetFont, "IDISPLAY_SetFont", Check::kNone>,
    forward<&IDisplayVtbl::SetClipRect, "IDISPLAY_SetClipRect">,
    forward<&IDisplayVtbl::GetClipRect, "IDISPLAY_GetClipRect">,
    forward<&IDisplayVtbl::GetDeviceBitmap, "IDISPLAY_GetDeviceBitmap">,
    forward<&IDisplayVtbl::UpdateEx, "IDISPLAY_UpdateEx">,
};

// HandleEvent's false means "not used", IsActive's and GetSel's answers
// are states: none of them is a failure.
constexpr IMenuCtlVtbl kMenuTable = {
    watchedAddRef<IMenuCtl>,
    watchedRelease<IMenuCtl>,
    forward<&IMenuCtlVtbl::HandleEvent, "IMENUCTL_HandleEvent", Check::kNothing>,
    forward<&IMenuCtlVtbl::Redraw, "IMENUCTL_Redraw", Check::kFalse>,
    forward<&IMenuCtlVtbl::SetActive, "IMENUCTL_SetActive">,
    forward<&IMenuCtlVtbl::IsActive, "IMENUCTL_IsActive", Check::kNothing>,
    forward<&IMenuCtlVtbl::SetRect, "IMENUCTL_SetRect">,
    forward<&IMenuCtlVtbl::Reset, "IMENUCTL_Reset">,
    forward<&IMenuCtlVtbl::DeleteAll, "IMENUCTL_DeleteAll", Check::kFalse>,
    forward<&IMenuCtlVtbl::SetTitle, "IMENUCTL_SetTitle", Check::kFalse>,
    forward<&IMenuCtlVtbl::AddItem, "IMENUCTL_AddItem", Check::kFalse>,
    forward<&IMenuCtlVtbl::AddItemEx, "IMENUCTL_AddItemEx", Check::kFalse>,
    forward<&IMenuCtlVtbl::SetColors, "IMENUCTL_SetColors">,
    forward<&IMenuCtlVtbl::GetSel, "IMENUCTL_GetSel", Check::kNothing>,
};

constexpr IGraphicsVtbl kGraphicsTable = {
    watchedAddRef<IGraphics>,
    watchedRelease<IGraphics>,
    forward<&IGraphicsVtbl::SetColor, "IGRAPHICS_SetColor", Check::kNothing>,
    forward<&IGraphicsVtbl::GetColor, "IGRAPHICS_GetColor">,
    forward<&IGraphicsVtbl::SetPointSize, "IGRAPHICS_SetPointSize", Check::kNothing>,
    forward<&IGraphicsVtbl::GetPointSize, "IGRAPHICS_GetPointSize", Check::kNothing>,
    forward<&IGraphicsVtbl::SetClip, "IGRAPHICS_SetClip">,
    forward<&IGraphicsVtbl::GetClip, "IGRAPHICS_GetClip">,
    forward<&IGraphicsVtbl::DrawPoint, "IGRAPHICS_DrawPoint">,
    forward<&IGraphicsVtbl::DrawLine, "IGRAPHICS_DrawLine">,
    forward<&IGraphicsVtbl::Update, "IGRAPHICS_Update">,
};

// The set and get operations are one entry each; the applet knows them by
// their property's name.
struct PropertyNames {
  int32 id;
  const char* set;
  const char* get;
};
constexpr PropertyNames kPropertyNames[] = {
    {I3D_PROP_DESTINATION, "I3D_SetDestination", "I3D_GetDestination"},
    {I3D_PROP_RENDER_MODE, "I3D_SetRenderMode", "I3D_GetRenderMode"},
    {I3D_PROP_CULLING_MODE, "I3D_SetCullingMode", "I3D_GetCullingMode"},
    {I3D_PROP_MODELVIEW, "I3D_SetModelViewTransform", "I3D_GetModelViewTransform"},
    {I3D_PROP_FOCAL_LENGTH, "I3D_SetFocalLength", "I3D_GetFocalLength"},
    {I3D_PROP_VIEW_DEPTH, "I3D_SetViewDepth", "I3D_GetViewDepth"},
    {I3D_PROP_CLIP_RECT, "I3D_SetClipRect", "I3D_GetClipRect"},
    {I3D_PROP_SCREEN_MAPPING, "I3D_SetScreenMapping", "I3D_GetScreenMapping"},
    {I3D_PROP_TEXTURE, "I3D_SetTexture", "I3D_GetTexture"},
    {I3D_PROP_MATERIAL, "I3D_SetMaterial", "I3D_GetMaterial"},
    {I3D_PROP_LIGHT, "I3D_SetLight", "I3D_GetLight"},
    {I3D_PROP_LIGHTING_MODE, "I3D_SetLightingMode", "I3D_GetLightingMode"},
};

// An id missing from the table gets the generic name, so its failure is still logged, counted
// together with other unknown ids.
const char* propertyName(int32 id, bool set) {
  for (const PropertyNames& p : kPropertyNames) {
    if (p.id == id) return set ? p.set : p.get;
  }
  return set ? "I3D_SetProperty" : "I3D_GetProperty";
}

// Hand-written because the log name depends on id at run time, while forward fixes one name per
// entry. A failed I3D_PROP_LIGHT call is counted as I3D_SetLight, apart from the other properties.
int i3dSet(I3D* self, int32 id, int32 count, const intptr_t* values) {
  FailureWatch::Watched<I3D>* w = watchedOf(self);
  const int status = w->inner->pvt->SetProperty(w->inner, id, count, values);
  if (status != SUCCESS) {
    w->watch->failures().report(propertyName(id, true), FailureAnswer::kStatus, status);
  }
  return status;
}

int i3dGet(I3D* self, int32 id, int32 count, const intptr_t* args) {
  FailureWatch::Watched<I3D>* w = watchedOf(self);
  const int status = w->inner->pvt->GetProperty(w->inner, id, count, args);
  if (status != SUCCESS) {
    w->watch->failures().report(propertyName(id, false), FailureAnswer::kStatus, status);
  }
  return status;
}

constexpr I3DVtbl kI3DTable = {
    watchedAddRef<I3D>,
    watchedRelease<I3D>,
    i3dSet,
    i3dGet,
    forward<&I3DVtbl::SetFrameCallback, "I3D_SetFrameCallback">,
    forward<&I3DVtbl::ResetFrame, "I3D_ResetFrame">,
    forward<&I3DVtbl::TransformVertices, "I3D_TransformVertices">,
    forward<&I3DVtbl::ComputeNormals, "I3D_ComputeNormals">,
    forward<&I3DVtbl::LightVertices, "I3D_LightVertices">,
    forward<&I3DVtbl::DrawTriangles, "I3D_DrawTriangles">,
    forward<&I3DVtbl::DrawTriangleStrip, "I3D_DrawTriangleStrip">,
    forward<&I3DVtbl::DrawTriangleFan, "I3D_DrawTriangleFan">,
    forward<&I3DVtbl::StartFrame, "I3D_StartFrame">,
    forward<&I3DVtbl::Enable, "I3D_Enable">,
    forward<&I3DVtbl::IsEnabled, "I3D_IsEnabled">,
};

// Sin and Cos answer values in which 0 is ordinary, so they are not checked.
constexpr I3DUtilVtbl kUtilTable = {
    watchedAddRef<I3DUtil>,
    watchedRelease<I3DUtil>,
    forward<&I3DUtilVtbl::SetIdentityMatrix, "I3DUtil_SetIdentityMatrix">,
    forward<&I3DUtilVtbl::MatrixMultiply, "I3DUtil_MatrixMultiply">,
    forward<&I3DUtilVtbl::SetTranslationMatrix, "I3DUtil_SetTranslationMatrix">,
    forward<&I3DUtilVtbl::GetRotateMatrix, "I3DUtil_GetRotateMatrix">,
    forward<&I3DUtilVtbl::GetUnitVector, "I3DUtil_GetUnitVector">,
    forward<&I3DUtilVtbl::Sin, "I3DUtil_Sin", Check::kNothing>,
    forward<&I3DUtilVtbl::Cos, "I3DUtil_Cos", Check::kNothing>,
};

// A failed load names its file.
int modelLoad(I3DModel* self, const char* fileName) {
  FailureWatch::Watched<I3DModel>* w = watchedOf(self);
  const int status = w->inner->pvt->Load(w->inner, fileName);
  if (status != SUCCESS) {
    // At most 64 bytes of the name, two quotes and the zero make 67, so the closing quote is never
    // cut off.
    char detail[72];
    std::snprintf(detail, sizeof detail, "\"%.64s\"", fileName != nullptr ? fileName : "");
    w->watch->failures().report("I3DModel_Load", FailureAnswer::kStatus, status, detail);
  }
  return status;
}

// The engine draws into its own I3D, not the applet's watched record.
int modelDraw(I3DModel* self, I3D* i3d) {
  FailureWatch::Watched<I3DModel>* w = watchedOf(self);
  // i3d may also be null or an unwatched object; innerI3D hands those through unchanged.
  const int status = w->inner->pvt->Draw(w->inner, FailureWatch::innerI3D(i3d));
  if (status != SUCCESS) w->watch->failures().report("I3DModel_Draw", FailureAnswer::kStatus, status);
  return status;
}

constexpr I3DModelVtbl kModelTable = {
    watchedAddRef<I3DModel>,
    watchedRelease<I3DModel>,
    modelLoad,
    forward<&I3DModelVtbl::SetTexture, "I3DModel_SetTexture">,
    forward<&I3DModelVtbl::SetModelViewTransform, "I3DModel_SetModelViewTransform">,
    modelDraw,
    forward<&I3DModelVtbl::GetData, "I3DModel_GetData">,
};

// object must be the Interface pointer itself, as the cast from void* checks nothing. On success
// the record takes over the creator's reference; without memory that reference is released here,
// so no caller has to.
template <class Interface, class Table>
void* watched(void* object, const Table* table, FailureWatch* watch) {
  auto* inner = static_cast<Interface*>(object);
  auto* w = new (std::nothrow) FailureWatch::Watched<Interface>{{table}, inner, watch, 1};
  if (w == nullptr) {
    inner->pvt->Release(inner);
    return nullptr;
  }
  return &w->iface;
}

}  // namespace

// The record stores this, so a copied watch would hold a record pointing at the old one. refs is 0
// as the shell record is not counted. The asserts check the layout watchedOf relies on, for two of
// the interfaces.
FailureWatch::FailureWatch(IShell& shell, FailureLog& failures)
    : shell_{{&kShellTable}, &shell, this, 0}, failures_(failures) {
  static_assert(std::is_standard_layout_v<Watched<IShell>>);
  static_assert(std::is_standard_layout_v<Watched<I3D>>);
}

IShell* FailureWatch::shell() { return &shell_.iface; }

// The table's address marks a watched object: only records made here point to kI3DTable, so
// another pointer is returned as it is, and unwrapping twice does no harm.
I3D* FailureWatch::innerI3D(I3D* i3d) {
  if (i3d == nullptr || i3d->pvt != &kI3DTable) return i3d;
  return watchedOf(i3d)->inner;
}

IDisplay* FailureWatch::innerDisplay(IDisplay* display) {
  if (display == nullptr || display->pvt != &kDisplayTable) return display;
  return watchedOf(display)->inner;
}

// object arrives untyped, so the interface named in each case must be the one the class really
// has.
void* FailureWatch::wrap(ClassId cls, void* object) {
  switch (cls) {
    case CLASS_DISPLAY: return watched<IDisplay>(object, &kDisplayTable, this);
    case CLASS_MENUCTL:
    case CLASS_SOFTKEYCTL: return watched<IMenuCtl>(object, &kMenuTable, this);
    case CLASS_GRAPHICS: return watched<IGraphics>(object, &kGraphicsTable, this);
    case CLASS_I3D: return watched<I3D>(object, &kI3DTable, this);
    case CLASS_I3DUTIL: return watched<I3DUtil>(object, &kUtilTable, this);
    case CLASS_I3DMODEL: return watched<I3DModel>(object, &kModelTable, this);
    default: return object;
  }
}

}  // namespace host
