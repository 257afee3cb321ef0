/*
 * Records the calls an applet makes through its interface tables by standing a wrapper between the
 * applet and the real object. The wrapper starts with a table of the same type; its entries write
 * the inputs, call the inner object, then write the answer and the outputs into one ring slot.
 * Wrapping starts at the shell: objects created through it go to wrap, which picks the table by
 * class. Most entries are generated from the slot's signature, with hand-written ones where that
 * would not do. While recording is off nothing is written, but references are still counted and
 * objects still wrapped.
 */
#include "host/call_trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <type_traits>

#include "host/host_context.h"
#include "host/trace_records.h"

namespace host {

namespace {

// A name as a template argument, so each entry carries its own.
template <std::size_t N>
struct Literal {
  constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
  char text[N];
};

// What an operation answers, and so when its outputs are worth showing.
enum class Answer {
  kNothing,  // void
  kStatus,   // a status: outputs on SUCCESS
  kValue,    // a value (a width, a colour, a count)
  kHeight,   // a line height: outputs when above 0
  kTruth,    // a boolean
  kObject,   // an object or none: outputs when there is one
};

// Turns the pointer the applet holds back into its wrapper. The applet was given the address of
// iface, the first member, which is also the address of the Traced around it. The cast holds only
// for pointers handed out by this trace.
template <class Interface>
CallTrace::Traced<Interface>* tracedOf(Interface* self) {
  return reinterpret_cast<CallTrace::Traced<Interface>*>(self);
}

// One call being recorded into its ring slot.
class CallRecord {
 public:
  CallRecord(CallTrace* trace, const char* interfaceName, const char* operation)
      : trace_(trace),
        call_(trace->begin(interfaceName, operation)),
        args_(call_.args.data(), TraceCall::kArgsBytes),
        out_(call_.out.data(), TraceCall::kOutBytes) {}

  TraceText& args() { return args_; }
  TraceText& out() { return out_; }

  // Writes the answer and tells the caller whether the outputs may be read. A kHeight answer of 12
  // gives true and one of 0 false; kValue and kTruth give true even for 0, as there 0 is not a
  // failure.
  template <Answer answer, class R>
  bool answered(R r) {
    if constexpr (answer == Answer::kStatus) {
      call_.resultKey = "status";
    } else {
      call_.resultKey = "returned";
    }
    TraceText t(call_.result.data(), TraceCall::kResultBytes, TraceText::Start::kValue);
    if constexpr (answer == Answer::kObject) {
      putObject(t, r);
    } else if constexpr (answer == Answer::kTruth) {
      t.boolean(r != 0);
    } else {
      t.number(static_cast<std::int64_t>(r));
    }
    t.finish();
    if constexpr (answer == Answer::kStatus) return r == SUCCESS;
    if constexpr (answer == Answer::kHeight) return r > 0;
    if constexpr (answer == Answer::kObject) return r != nullptr;
    return true;
  }

  // Both texts must be finished before end gets the slot. An output text that finishes at 2 or
  // less counts as having no outputs and is cut to an empty string. The destructor closes the
  // record on each return path.
  ~CallRecord() {
    args_.finish();
    if (out_.finish() <= 2) call_.out[0] = '\0';
    trace_->calls().end(call_);
  }

 private:
  CallTrace* trace_;
  // Must stay ahead of args_ and out_: members are initialised in declaration order, and both
  // texts take their buffers from call_.
  TraceCall& call_;
  TraceText args_;
  TraceText out_;
};

// The i-th name of a comma-separated list; a leading '*' marks an array,
// shown by its presence only (its length is another argument).
struct ArgName {
  const char* text;
  std::size_t length;
  bool array;
};

// Finds the name by counting commas. For "*out,*in,count" and index 1 the loop stops just past the
// first comma, the '*' is noted and skipped, and the result is "in" with length 2. The text points
// into the list with no NUL of its own, so length must be used.
ArgName argName(const char* names, std::size_t index) {
  const char* p = names;
  for (std::size_t i = 0; i < index && *p != '\0'; ++p) {
    if (*p == ',') ++i;
  }
  ArgName n{p, 0, false};
  if (*p == '*') {
    n.array = true;
    n.text = ++p;
  }
  while (p[n.length] != '\0' && p[n.length] != ',') ++n.length;
  return n;
}

// Handles: pointers that are not outputs even though they are not const.
template <class T>
constexpr bool kIsHandle =
    std::is_same_v<T, AEECallback*> || std::is_same_v<T, IBitmap*> || std::is_same_v<T, IFont*> ||
    std::is_same_v<T, void*> || std::is_same_v<T, I3D*> ||
    std::is_function_v<std::remove_pointer_t<T>>;

// An int* or a void** is an output; a const char* is not, and neither is an IBitmap*, because
// kIsHandle lists it. argIn and argOut both rely on this to share out the arguments.
template <class T>
constexpr bool kIsOutput = std::is_pointer_v<T> && !kIsHandle<T> &&
                           !std::is_const_v<std::remove_pointer_t<T>>;

// Arrays of vertices or normals: shown by their presence only (their
// lengths are other arguments).
template <class T>
constexpr bool kIsArray = std::is_same_v<T, const Vertex*> || std::is_same_v<T, Vertex*> ||
                          std::is_same_v<T, const VertexNormal*> ||
                          std::is_same_v<T, VertexNormal*>;

void putArray(TraceText& t, const void* first) {
  if (first == nullptr) {
    t.null();
  } else {
    t.word("array");
  }
}

// The order of the tests matters: texts and handles are pointers too and must be caught before the
// last branch, where overloads of putRecord take the structures. A parameter type with no fitting
// overload stops the build there.
template <class T>
void putInput(TraceText& t, T v) {
  if constexpr (std::is_integral_v<T>) {
    t.number(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_same_v<T, const AECHAR*>) {
    t.wideText(v);
  } else if constexpr (std::is_same_v<T, const char*>) {
    t.text(v);
  } else if constexpr (kIsHandle<T>) {
    putObject(t, reinterpret_cast<const void*>(v));
  } else {
    putRecord(t, v);
  }
}

template <class T>
void putOutput(TraceText& t, T v) {
  using Pointee = std::remove_pointer_t<T>;
  // Later branches read through v, so null is settled first. The order after that matters too:
  // ModelData** is also a pointer to a pointer and, if tested later, would go to putObject rather
  // than putRecord.
  if (v == nullptr) {
    t.null();
  } else if constexpr (std::is_integral_v<Pointee>) {
    t.number(static_cast<std::int64_t>(*v));
  } else if constexpr (std::is_same_v<T, ModelData**>) {
    putRecord(t, *v);
  } else if constexpr (std::is_pointer_v<Pointee>) {
    putObject(t, *v);
  } else {
    putRecord(t, static_cast<const Pointee*>(v));
  }
}

// Writes the argument if it belongs on the input side and nothing if it is an output. Vertex and
// normal arrays are written here even when non-const, which is why kIsArray is tested before
// kIsOutput and why argOut leaves them out.
template <class T>
void argIn(TraceText& t, const char* names, std::size_t index, T v) {
  const ArgName n = argName(names, index);
  if constexpr (kIsArray<T>) {
    t.key(n.text, n.length);
    putArray(t, v);
  } else if constexpr (std::is_same_v<T, const Vector*> || std::is_same_v<T, const AECHAR*>) {
    // One vector or an array of positions; a text or an array of indices
    // (both are 16-bit words).
    t.key(n.text, n.length);
    // The type cannot tell these cases apart, so the '*' in the names list decides. An index array
    // listed without it would go to wideText and be read as characters.
    if (n.array) {
      putArray(t, v);
    } else {
      putInput(t, v);
    }
  } else if constexpr (!kIsOutput<T>) {
    t.key(n.text, n.length);
    putInput(t, v);
  }
}

template <class T>
void argOut(TraceText& t, const char* names, std::size_t index, T v) {
  if constexpr (kIsOutput<T> && !kIsArray<T>) {
    const ArgName n = argName(names, index);
    if (n.array) return;
    t.key(n.text, n.length);
    putOutput(t, v);
  }
}

// The entry that records a call and passes it on to the inner object's
// same entry.
template <class Entry>
struct Tracer;
// Takes the result, interface and parameter types from the type of a table slot, so call has
// exactly the signature needed to be stored in that slot.
template <class Table, class R, class Interface, class... Args>
struct Tracer<R (*Table::*)(Interface*, Args...)> {
  template <R (*Table::*entry)(Interface*, Args...), Literal iface, Literal op, Literal names,
            Answer answer>
  static R call(Interface* self, Args... args) {
    CallTrace::Traced<Interface>* w = tracedOf(self);
    if (!w->trace->recording()) return (w->inner->pvt->*entry)(w->inner, args...);
    CallRecord record(w->trace, iface.text, op.text);
    // A comma fold runs left to right, so i and later j count the parameters after self in step
    // with the names list. Skipped parameters still use up a number: in "font,ascent,descent",
    // descent is 2 on both passes.
    std::size_t i = 0;
    (argIn(record.args(), names.text, i++, args), ...);
    // Must run after the inner call, which fills the storage these pointers lead to. The inputs
    // are written before it, while they still hold what the applet passed.
    const auto outputs = [&] {
      std::size_t j = 0;
      (argOut(record.out(), names.text, j++, args), ...);
    };
    if constexpr (std::is_void_v<R>) {
      (w->inner->pvt->*entry)(w->inner, args...);
      outputs();
    } else {
      R r = (w->inner->pvt->*entry)(w->inner, args...);
      // After a failed call the outputs may never have been set, so they are not read.
      if (record.template answered<answer>(r)) outputs();
      return r;
    }
  }
};

// Gives the address of the function generated for one slot. With the answer left out the result is
// taken as a status, as for ISHELL_SetTimerEx, so a call returning a count or a pointer must name
// its kind.
template <auto entry, Literal iface, Literal op, Literal names, Answer answer = Answer::kStatus>
constexpr auto traced = &Tracer<decltype(entry)>::template call<entry, iface, op, names, answer>;

// References: the record lives while the applet holds it.
template <class Interface, Literal iface, Literal op>
uint32 tracedAddRef(Interface* self) {
  // Counts on both sides: refs decides how long the wrapper lives, while the number returned is
  // the inner object's own. Without the count while recording is off, a later release would delete
  // the wrapper too early.
  CallTrace::Traced<Interface>* w = tracedOf(self);
  if (!w->trace->recording()) {
    ++w->refs;
    return w->inner->pvt->AddRef(w->inner);
  }
  CallRecord record(w->trace, iface.text, op.text);
  ++w->refs;
  const uint32 refs = w->inner->pvt->AddRef(w->inner);
  record.answered<Answer::kValue>(refs);
  return refs;
}

template <class Interface, Literal iface, Literal op>
uint32 tracedRelease(Interface* self) {
  CallTrace::Traced<Interface>* w = tracedOf(self);
  // Read before the wrapper can be deleted, since it is still needed for the Release below.
  Interface* inner = w->inner;
  if (!w->trace->recording()) {
    if (w->refs == 0) return 0;
    if (--w->refs == 0) delete w;
    return inner->pvt->Release(inner);
  }
  // The record keeps its own pointer to the trace, so it can still be closed after w is deleted.
  // With refs at 2 this call leaves 1 and the wrapper stays; the next leaves 0 and deletes it.
  // Both release the inner object once.
  CallRecord record(w->trace, iface.text, op.text);
  if (w->refs == 0) {
    record.answered<Answer::kValue>(0);
    return 0;
  }
  if (--w->refs == 0) delete w;
  const uint32 refs = inner->pvt->Release(inner);
  record.answered<Answer::kValue>(refs);
  return refs;
}

// ---- IShell ---------------------------------------------------------------

// The shell record is the trace's own and outlives the applet.
template <uint32 (*IShellVtbl::*entry)(IShell*), Literal op>
uint32 shellCount(IShell* self) {
  // Unlike tracedRelease this leaves refs alone and deletes nothing: the wrapper is the member
  // shell_, not a heap object, and must stay usable whatever count the inner shell returns.
  CallTrace::Traced<IShell>* w = tracedOf(self);
  if (!w->trace->recording()) return (w->inner->pvt->*entry)(w->inner);
  CallRecord record(w->trace, "IShell", op.text);
  const uint32 refs = (w->inner->pvt->*entry)(w->inner);
  record.answered<Answer::kValue>(refs);
  return refs;
}

void putClass(TraceText& t, ClassId cls) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(cls));
  t.word(hex);
}

// Wrapped also while not recording: recording may be switched on while
// the object lives.
int createWrapped(CallTrace::Traced<IShell>* w, ClassId cls, void** out) {
  int status = w->inner->pvt->CreateInstance(w->inner, cls, out);
  if (status == SUCCESS && out != nullptr && *out != nullptr) {
    *out = w->trace->wrap(cls, *out);
    // When there is no memory for a wrapper, tracedObject has already released the object, so
    // nothing leaks and *out is null. The applet then sees an ordinary creation failure.
    if (*out == nullptr) status = ENOMEMORY;
  }
  return status;
}

int shellCreateInstance(IShell* self, ClassId cls, void** out) {
  CallTrace::Traced<IShell>* w = tracedOf(self);
  if (!w->trace->recording()) return createWrapped(w, cls, out);
  CallRecord record(w->trace, "IShell", "ISHELL_CreateInstance");
  putClass(record.args().key("cls"), cls);
  const int status = createWrapped(w, cls, out);
  // The pointer shown is the wrapper's, the one the applet will use, because createWrapped has
  // already replaced *out.
  if (record.answered<Answer::kStatus>(status)) putOutput(record.out().key("out"), out);
  return status;
}

// The generated entry would treat buf as a pointer to one number and show the first character
// only. Here it is shown as text, limited to the chars characters the call reports; with 0 or less
// the buffer is not read.
int shellLoadResString(IShell* self, const char* resFile, uint16 id, AECHAR* buf, int bufBytes) {
  CallTrace::Traced<IShell>* w = tracedOf(self);
  if (!w->trace->recording()) {
    return w->inner->pvt->LoadResString(w->inner, resFile, id, buf, bufBytes);
  }
  CallRecord record(w->trace, "IShell", "ISHELL_LoadResString");
  record.args().key("resFile").text(resFile).key("id").number(id).key("bufBytes").number(bufBytes);
  const int chars = w->inner->pvt->LoadResString(w->inner, resFile, id, buf, bufBytes);
  record.answered<Answer::kValue>(chars);
  if (chars > 0 && buf != nullptr) record.out().key("buf").wideText(buf, chars);
  return chars;
}

// Slots are filled by position, so the order must be that of IShellVtbl. AddRef and Release have
// the same signature, and swapping them would still compile. In each names list the order is that
// of the parameters after self.
constexpr IShellVtbl kShellTable = {
    shellCount<&IShellVtbl::AddRef, "ISHELL_AddRef">,
    shellCount<&IShellVtbl::Release, "ISHELL_Release">,
    shellCreateInstance,
    traced<&IShellVtbl::GetDeviceInfo, "IShell", "ISHELL_GetDeviceInfo", "info", Answer::kNothing>,
    traced<&IShellVtbl::SetTimerEx, "IShell", "ISHELL_SetTimerEx", "ms,cb">,
    traced<&IShellVtbl::Resume, "IShell", "ISHELL_Resume", "cb", Answer::kNothing>,
    shellLoadResString,
    traced<&IShellVtbl::LoadResObject, "IShell", "ISHELL_LoadResObject", "resFile,id,cls",
           Answer::kObject>,
};

// ---- IDisplay -------------------------------------------------------------

// Text with a count: no more than count characters are read.
int displayMeasureTextEx(IDisplay* self, uint32 font, const AECHAR* text, int count, int maxWidth,
                         int* fits) {
  // The generated entry would hand text to wideText without count and could read past a text that
  // has no terminator.
  CallTrace::Traced<IDisplay>* w = tracedOf(self);
  if (!w->trace->recording()) {
    return w->inner->pvt->MeasureTextEx(w->inner, font, text, count, maxWidth, fits);
  }
  CallRecord record(w->trace, "IDisplay", "IDISPLAY_MeasureTextEx");
  record.args().key("font").number(font).key("text").wideText(text, count);
  record.args().key("count").number(count).key("maxWidth").number(maxWidth);
  const int width = w->inner->pvt->MeasureTextEx(w->inner, font, text, count, maxWidth, fits);
  record.answered<Answer::kValue>(width);
  if (fits != nullptr) putOutput(record.out().key("fits"), fits);
  return width;
}

int displayDrawText(IDisplay* self, uint32 font, const AECHAR* text, int count, int x, int y,
                    const AEERect* rc, uint32 flags) {
  CallTrace::Traced<IDisplay>* w = tracedOf(self);
  if (!w->trace->recording()) {
    return w->inner->pvt->DrawText(w->inner, font, text, count, x, y, rc, flags);
  }
  CallRecord record(w->trace, "IDisplay", "IDISPLAY_DrawText");
  TraceText& a = record.args();
  a.key("font").number(font).key("text").wideText(text, count).key("count").number(count);
  a.key("x").number(x).key("y").number(y).key("rc");
  putRecord(a, rc);
  a.key("flags").number(flags);
  const int status = w->inner->pvt->DrawText(w->inner, font, text, count, x, y, rc, flags);
  record.answered<Answer::kStatus>(status);
  return status;
}

// rc is read and narrowed: shown before and after.
int displayDrawFrame(IDisplay* self, AEERect* rc, int32 style, RGBVAL fill) {
  CallTrace::Traced<IDisplay>* w = tracedOf(self);
  if (!w->trace->recording()) return w->inner->pvt->DrawFrame(w->inner, rc, style, fill);
  CallRecord record(w->trace, "IDisplay", "IDISPLAY_DrawFrame");
  // Written before the inner call changes rc in place. The generated entry would treat the
  // non-const pointer purely as an output and lose the rectangle the applet asked for.
  putRecord(record.args().key("rc"), rc);
  record.args().key("style").number(style).key("fill").number(fill);
  const int status = w->inner->pvt->DrawFrame(w->inner, rc, style, fill);
  if (record.answered<Answer::kStatus>(status)) putRecord(record.out().key("rc"), rc);
  return status;
}

constexpr IDisplayVtbl kDisplayTable = {
    tracedAddRef<IDisplay, "IDisplay", "IDISPLAY_AddRef">,
    tracedRelease<IDisplay, "IDisplay", "IDISPLAY_Release">,
    traced<&IDisplayVtbl::GetFontMetrics, "IDisplay", "IDISPLAY_GetFontMetrics",
           "font,ascent,descent", Answer::kHeight>,
    displayMeasureTextEx,
    displayDrawText,
    traced<&IDisplayVtbl::DrawRect, "IDisplay", "IDISPLAY_DrawRect", "rc,frame,fill,flags",
           Answer::kNothing>,
    displayDrawFrame,
    traced<&IDisplayVtbl::BitBlt, "IDisplay", "IDISPLAY_BitBlt", "x,y,dx,dy,src,xSrc,ySrc,rop",
           Answer::kNothing>,
    traced<&IDisplayVtbl::SetColor, "IDisplay", "IDISPLAY_SetColor", "item,colour",
           Answer::kValue>,
    traced<&IDisplayVtbl::SetFont, "IDisplay", "IDISPLAY_SetFont", "fontId,font",
           Answer::kObject>,
    traced<&IDisplayVtbl::SetClipRect, "IDisplay", "IDISPLAY_SetClipRect", "rc",
           Answer::kNothing>,
    traced<&IDisplayVtbl::GetClipRect, "IDisplay", "IDISPLAY_GetClipRect", "rc",
           Answer::kNothing>,
    traced<&IDisplayVtbl::GetDeviceBitmap, "IDisplay", "IDISPLAY_GetDeviceBitmap", "out">,
    traced<&IDisplayVtbl::UpdateEx, "IDisplay", "IDISPLAY_UpdateEx", "deferred",
           Answer::kNothing>,
};

// ---- IMenuCtl (list and soft-key menus) -----------------------------------

constexpr IMenuCtlVtbl kMenuTable = {
    tracedAddRef<IMenuCtl, "IMenuCtl", "IMENUCTL_AddRef">,
    tracedRelease<IMenuCtl, "IMenuCtl", "IMENUCTL_Release">,
    traced<&IMenuCtlVtbl::HandleEvent, "IMenuCtl", "IMENUCTL_HandleEvent", "evt,wParam,dwParam",
           Answer::kTruth>,
    traced<&IMenuCtlVtbl::Redraw, "IMenuCtl", "IMENUCTL_Redraw", "", Answer::kTruth>,
    traced<&IMenuCtlVtbl::SetActive, "IMenuCtl", "IMENUCTL_SetActive", "active",
           Answer::kNothing>,
    traced<&IMenuCtlVtbl::IsActive, "IMenuCtl", "IMENUCTL_IsActive", "", Answer::kTruth>,
    traced<&IMenuCtlVtbl::SetRect, "IMenuCtl", "IMENUCTL_SetRect", "rc", Answer::kNothing>,
    traced<&IMenuCtlVtbl::Reset, "IMenuCtl", "IMENUCTL_Reset", "", Answer::kNothing>,
    traced<&IMenuCtlVtbl::DeleteAll, "IMenuCtl", "IMENUCTL_DeleteAll", "", Answer::kTruth>,
    traced<&IMenuCtlVtbl::SetTitle, "IMenuCtl", "IMENUCTL_SetTitle", "resFile,id,text",
           Answer::kTruth>,
    traced<&IMenuCtlVtbl::AddItem, "IMenuCtl", "IMENUCTL_AddItem",
           "resFile,textId,itemId,text,data", Answer::kTruth>,
    traced<&IMenuCtlVtbl::AddItemEx, "IMenuCtl", "IMENUCTL_AddItemEx", "item", Answer::kTruth>,
    traced<&IMenuCtlVtbl::SetColors, "IMenuCtl", "IMENUCTL_SetColors", "colours",
           Answer::kNothing>,
    traced<&IMenuCtlVtbl::GetSel, "IMenuCtl", "IMENUCTL_GetSel", "", Answer::kValue>,
};

// ---- IGraphics ------------------------------------------------------------

constexpr IGraphicsVtbl kGraphicsTable = {
    tracedAddRef<IGraphics, "IGraphics", "IGRAPHICS_AddRef">,
    tracedRelease<IGraphics, "IGraphics", "IGRAPHICS_Release">,
    traced<&IGraphicsVtbl::SetColor, "IGraphics", "IGRAPHICS_SetColor", "r,g,b,alpha",
           Answer::kValue>,
    traced<&IGraphicsVtbl::GetColor, "IGraphics", "IGRAPHICS_GetColor", "r,g,b,alpha",
           Answer::kNothing>,
    traced<&IGraphicsVtbl::SetPointSize, "IGraphics", "IGRAPHICS_SetPointSize", "size",
           Answer::kValue>,
    traced<&IGraphicsVtbl::GetPointSize, "IGraphics", "IGRAPHICS_GetPointSize", "",
           Answer::kValue>,
    traced<&IGraphicsVtbl::SetClip, "IGraphics", "IGRAPHICS_SetClip", "clip,flag">,
    traced<&IGraphicsVtbl::GetClip, "IGraphics", "IGRAPHICS_GetClip", "clip">,
    traced<&IGraphicsVtbl::DrawPoint, "IGraphics", "IGRAPHICS_DrawPoint", "point">,
    traced<&IGraphicsVtbl::DrawLine, "IGraphics", "IGRAPHICS_DrawLine", "line">,
    traced<&IGraphicsVtbl::Update, "IGraphics", "IGRAPHICS_Update", "", Answer::kNothing>,
};

// ---- I3D ------------------------------------------------------------------

// How a property's values look, for the set and get operations that carry
// them as one array.
enum class Shape { kInt32, kUint16, kBitmap, kMatrix, kRect, kTexture, kMaterial, kLight };

// Describes one property for both directions. Each value needs a key of its own in names, so count
// must not exceed 4. I3D_PROP_VIEW_DEPTH, for example, has two 16-bit values, near and far.
struct Property {
  int32 id;
  const char* set;
  const char* get;
  Shape shape;
  int32 count;  // values of a set (a light's get passes its number ahead)
  const char* names[4];
};

constexpr Property kProperties[] = {
    {I3D_PROP_DESTINATION, "I3D_SetDestination", "I3D_GetDestination", Shape::kBitmap, 1,
     {"bitmap"}},
    {I3D_PROP_RENDER_MODE, "I3D_SetRenderMode", "I3D_GetRenderMode", Shape::kInt32, 1, {"mode"}},
    {I3D_PROP_CULLING_MODE, "I3D_SetCullingMode", "I3D_GetCullingMode", Shape::kInt32, 1,
     {"mode"}},
    {I3D_PROP_MODELVIEW, "I3D_SetModelViewTransform", "I3D_GetModelViewTransform",
     Shape::kMatrix, 1, {"matrix"}},
    {I3D_PROP_FOCAL_LENGTH, "I3D_SetFocalLength", "I3D_GetFocalLength", Shape::kUint16, 1,
     {"focal"}},
    {I3D_PROP_VIEW_DEPTH, "I3D_SetViewDepth", "I3D_GetViewDepth", Shape::kUint16, 2,
     {"near", "far"}},
    {I3D_PROP_CLIP_RECT, "I3D_SetClipRect", "I3D_GetClipRect", Shape::kRect, 1, {"rect"}},
    {I3D_PROP_SCREEN_MAPPING, "I3D_SetScreenMapping", "I3D_GetScreenMapping", Shape::kInt32, 4,
     {"sx", "sy", "sfx", "sfy"}},
    {I3D_PROP_TEXTURE, "I3D_SetTexture", "I3D_GetTexture", Shape::kTexture, 1, {"texture"}},
    {I3D_PROP_MATERIAL, "I3D_SetMaterial", "I3D_GetMaterial", Shape::kMaterial, 1, {"material"}},
    {I3D_PROP_LIGHT, "I3D_SetLight", "I3D_GetLight", Shape::kLight, 1, {"light"}},
    {I3D_PROP_LIGHTING_MODE, "I3D_SetLightingMode", "I3D_GetLightingMode", Shape::kInt32, 1,
     {"mode"}},
};

const Property* propertyOf(int32 id) {
  for (const Property& p : kProperties) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// A value of a set: the number itself, or the address of a record.
void putSetValue(TraceText& t, Shape shape, intptr_t v) {
  // Numbers travel in a pointer-sized word and are cut back to their own width: 0x10005 as a
  // kUint16 is shown as 5. For the record shapes the word is an address, and the cast must match
  // the shape.
  switch (shape) {
    case Shape::kInt32: t.number(static_cast<int32>(v)); break;
    case Shape::kUint16: t.number(static_cast<uint16>(v)); break;
    case Shape::kBitmap: putObject(t, reinterpret_cast<const void*>(v)); break;
    case Shape::kMatrix: putRecord(t, reinterpret_cast<const Matrix*>(v)); break;
    case Shape::kRect: putRecord(t, reinterpret_cast<const AEERect*>(v)); break;
    case Shape::kTexture: putRecord(t, reinterpret_cast<const Texture*>(v)); break;
    case Shape::kMaterial: putRecord(t, reinterpret_cast<const Material*>(v)); break;
    case Shape::kLight: putRecord(t, reinterpret_cast<const Light*>(v)); break;
  }
}

// What a get wrote through one of its out pointers.
void putGotValue(TraceText& t, Shape shape, intptr_t address) {
  // Each word here is an address, so numbers and bitmaps need one more read than in a set. A
  // record is passed by address in both directions, so the default case can share putSetValue.
  if (address == 0) {
    t.null();
    return;
  }
  switch (shape) {
    case Shape::kInt32: t.number(*reinterpret_cast<const int32*>(address)); break;
    case Shape::kUint16: t.number(*reinterpret_cast<const uint16*>(address)); break;
    case Shape::kBitmap: putObject(t, *reinterpret_cast<IBitmap* const*>(address)); break;
    default: putSetValue(t, shape, address); break;
  }
}

// An id the engine does not know, or a count that is not the property's:
// the raw words (the first 8).
void putRawValues(TraceText& t, int32 id, int32 count, const intptr_t* values) {
  t.key("id").number(id).key("count").number(count).key("values");
  if (values == nullptr) {
    t.null();
    return;
  }
  // The count key keeps the full figure while the array stops at 8, so a count of 10 is shown with
  // 8 values. A negative count gives an empty array.
  t.beginArray();
  for (int32 i = 0; i < count && i < 8; ++i) t.number(static_cast<std::int64_t>(values[i]));
  t.endArray();
}

int i3dSet(I3D* self, int32 id, int32 count, const intptr_t* values) {
  CallTrace::Traced<I3D>* w = tracedOf(self);
  if (!w->trace->recording()) return w->inner->pvt->SetProperty(w->inner, id, count, values);
  const Property* p = propertyOf(id);
  CallRecord record(w->trace, "I3D", p != nullptr ? p->set : "I3D_SetProperty");
  TraceText& a = record.args();
  // Both names and values are indexed up to count, so values are shown by name only if the count
  // is the property's. I3D_PROP_VIEW_DEPTH with count 1 is still recorded as I3D_SetViewDepth, but
  // with its id, count and raw values.
  if (p != nullptr && count == p->count && values != nullptr) {
    for (int32 i = 0; i < count; ++i) putSetValue(a.key(p->names[i]), p->shape, values[i]);
  } else {
    putRawValues(a, id, count, values);
  }
  const int status = w->inner->pvt->SetProperty(w->inner, id, count, values);
  record.answered<Answer::kStatus>(status);
  return status;
}

int i3dGet(I3D* self, int32 id, int32 count, const intptr_t* args) {
  CallTrace::Traced<I3D>* w = tracedOf(self);
  if (!w->trace->recording()) return w->inner->pvt->GetProperty(w->inner, id, count, args);
  const Property* p = propertyOf(id);
  CallRecord record(w->trace, "I3D", p != nullptr ? p->get : "I3D_GetProperty");
  // The light's get passes its number by value ahead of the out record.
  const int32 ahead = p != nullptr && p->shape == Shape::kLight ? 1 : 0;
  // For a light the count must be 1 + 1 = 2: args[0] is the number and args[1] the address of the
  // record. For other properties ahead is 0 and args starts with the out addresses.
  const bool known = p != nullptr && args != nullptr && count == p->count + ahead;
  if (!known) {
    record.args().key("id").number(id).key("count").number(count);
  } else if (ahead == 1) {
    record.args().key("which").number(static_cast<int32>(args[0]));
  }
  const int status = w->inner->pvt->GetProperty(w->inner, id, count, args);
  // Without a known layout the words cannot be taken for addresses, so nothing is read through
  // them.
  if (record.answered<Answer::kStatus>(status) && known) {
    for (int32 i = 0; i < p->count; ++i) {
      putGotValue(record.out().key(p->names[i]), p->shape, args[ahead + i]);
    }
  }
  return status;
}

// The address of this table also marks an I3D as wrapped: innerI3D compares pvt with it.
constexpr I3DVtbl kI3DTable = {
    tracedAddRef<I3D, "I3D", "I3D_AddRef">,
    tracedRelease<I3D, "I3D", "I3D_Release">,
    i3dSet,
    i3dGet,
    traced<&I3DVtbl::SetFrameCallback, "I3D", "I3D_SetFrameCallback", "callback,context">,
    traced<&I3DVtbl::ResetFrame, "I3D", "I3D_ResetFrame", "">,
    traced<&I3DVtbl::TransformVertices, "I3D", "I3D_TransformVertices", "*out,*in,count">,
    traced<&I3DVtbl::ComputeNormals, "I3D", "I3D_ComputeNormals",
           "*out,*indices,triangleCount,*positions,primType">,
    traced<&I3DVtbl::LightVertices, "I3D", "I3D_LightVertices",
           "*vertices,*indices,vertexCount,*normals,primType">,
    traced<&I3DVtbl::DrawTriangles, "I3D", "I3D_DrawTriangles",
           "*vertices,*indices,triangleCount,vertexCount">,
    traced<&I3DVtbl::DrawTriangleStrip, "I3D", "I3D_DrawTriangleStrip",
           "*vertices,*indices,triangleCount,vertexCount">,
    traced<&I3DVtbl::DrawTriangleFan, "I3D", "I3D_DrawTriangleFan",
           "*vertices,*indices,triangleCount,vertexCount">,
    traced<&I3DVtbl::StartFrame, "I3D", "I3D_StartFrame", "">,
    traced<&I3DVtbl::Enable, "I3D", "I3D_Enable", "capability,on">,
    traced<&I3DVtbl::IsEnabled, "I3D", "I3D_IsEnabled", "capability,on">,
};

// ---- I3DUtil --------------------------------------------------------------

// a is read and replaced by a x b: shown before and after.
int utilMatrixMultiply(I3DUtil* self, Matrix* a, const Matrix* b) {
  CallTrace::Traced<I3DUtil>* w = tracedOf(self);
  if (!w->trace->recording()) return w->inner->pvt->MatrixMultiply(w->inner, a, b);
  CallRecord record(w->trace, "I3DUtil", "I3DUtil_MatrixMultiply");
  // The generated entry would show a only as an output, so the factor that went in has to be
  // written here, ahead of the call.
  putRecord(record.args().key("a"), a);
  putRecord(record.args().key("b"), b);
  const int status = w->inner->pvt->MatrixMultiply(w->inner, a, b);
  if (record.answered<Answer::kStatus>(status)) putRecord(record.out().key("a"), a);
  return status;
}

constexpr I3DUtilVtbl kUtilTable = {
    tracedAddRef<I3DUtil, "I3DUtil", "I3DUtil_AddRef">,
    tracedRelease<I3DUtil, "I3DUtil", "I3DUtil_Release">,
    traced<&I3DUtilVtbl::SetIdentityMatrix, "I3DUtil", "I3DUtil_SetIdentityMatrix", "m">,
    utilMatrixMultiply,
    traced<&I3DUtilVtbl::SetTranslationMatrix, "I3DUtil", "I3DUtil_SetTranslationMatrix", "t,m">,
    traced<&I3DUtilVtbl::GetRotateMatrix, "I3DUtil", "I3DUtil_GetRotateMatrix", "angle,out,axis">,
    traced<&I3DUtilVtbl::GetUnitVector, "I3DUtil", "I3DUtil_GetUnitVector", "in,out">,
    traced<&I3DUtilVtbl::Sin, "I3DUtil", "I3DUtil_Sin", "angle", Answer::kValue>,
    traced<&I3DUtilVtbl::Cos, "I3DUtil", "I3DUtil_Cos", "angle", Answer::kValue>,
};

// ---- I3DModel -------------------------------------------------------------

// The layer below draws with its own I3D, not the applet's traced record.
int modelDraw(I3DModel* self, I3D* i3d) {
  CallTrace::Traced<I3DModel>* w = tracedOf(self);
  // The unwrapping is needed with recording off as well, because the applet holds a wrapper either
  // way.
  if (!w->trace->recording()) return w->inner->pvt->Draw(w->inner, CallTrace::innerI3D(i3d));
  CallRecord record(w->trace, "I3DModel", "I3DModel_Draw");
  putObject(record.args().key("i3d"), i3d);
  const int status = w->inner->pvt->Draw(w->inner, CallTrace::innerI3D(i3d));
  record.answered<Answer::kStatus>(status);
  return status;
}

// Only Draw is hand-written, as it takes another wrapped object as an argument; a generated entry
// would pass that wrapper on to the inner model.
constexpr I3DModelVtbl kModelTable = {
    tracedAddRef<I3DModel, "I3DModel", "I3DModel_AddRef">,
    tracedRelease<I3DModel, "I3DModel", "I3DModel_Release">,
    traced<&I3DModelVtbl::Load, "I3DModel", "I3DModel_Load", "fileName">,
    traced<&I3DModelVtbl::SetTexture, "I3DModel", "I3DModel_SetTexture", "texture,part">,
    traced<&I3DModelVtbl::SetModelViewTransform, "I3DModel", "I3DModel_SetModelViewTransform",
           "m,index">,
    modelDraw,
    traced<&I3DModelVtbl::GetData, "I3DModel", "I3DModel_GetData", "out">,
};

// Takes over the one reference the caller received with object, so refs starts at 1. If no wrapper
// can be allocated that reference is released, and the caller must not use object after a null
// result.
template <class Interface, class Table>
void* tracedObject(void* object, const Table* table, CallTrace* trace) {
  auto* inner = static_cast<Interface*>(object);
  auto* w = new (std::nothrow) CallTrace::Traced<Interface>{{table}, inner, trace, 1};
  if (w == nullptr) {
    inner->pvt->Release(inner);
    return nullptr;
  }
  return &w->iface;
}

}  // namespace

// The wrapper in shell_ stores this, so the trace must stay at its address while the applet uses
// the shell. Its refs stays at 0, as shellCount does not touch it.
CallTrace::CallTrace(IShell& inner, const HostContext& ctx)
    : shell_{{&kShellTable}, &inner, this, 0}, ctx_(ctx) {
  // The cast in tracedOf relies on the first member sharing the wrapper's address, which the
  // language promises only for standard-layout types.
  static_assert(std::is_standard_layout_v<Traced<IShell>>);
  static_assert(std::is_standard_layout_v<Traced<I3D>>);
}

// Called from the CallRecord constructor, ahead of the inner call. With 3 frames started, the
// calls preparing the next one are numbered 4, and so is I3D_StartFrame, whose slot is taken
// before it can raise the count.
TraceCall& CallTrace::begin(const char* interfaceName, const char* operation) {
  // The engine frame the call goes into: the calls that build a frame and
  // its I3D_StartFrame share the number.
  return calls_.begin(ctx_.framesStarted + 1, ctx_.clock.now(), interfaceName, operation);
}

// A wrapper is recognised by its table pointer. Null and an I3D with another table come back
// unchanged, since treating them as a wrapper would read memory that is not a Traced.
I3D* CallTrace::innerI3D(I3D* i3d) {
  if (i3d == nullptr || i3d->pvt != &kI3DTable) return i3d;
  return tracedOf(i3d)->inner;
}

// As object arrives as void*, cls alone decides the cast and must be the class object was created
// with. A null result means that no wrapper could be made and the reference was released.
void* CallTrace::wrap(ClassId cls, void* object) {
  switch (cls) {
    case CLASS_DISPLAY: return tracedObject<IDisplay>(object, &kDisplayTable, this);
    case CLASS_MENUCTL:
    case CLASS_SOFTKEYCTL: return tracedObject<IMenuCtl>(object, &kMenuTable, this);
    case CLASS_GRAPHICS: return tracedObject<IGraphics>(object, &kGraphicsTable, this);
    case CLASS_I3D: return tracedObject<I3D>(object, &kI3DTable, this);
    case CLASS_I3DUTIL: return tracedObject<I3DUtil>(object, &kUtilTable, this);
    case CLASS_I3DMODEL: return tracedObject<I3DModel>(object, &kModelTable, this);
    // Other classes are handed to the applet as they are, so their creation is recorded but not
    // the calls made on them.
    default: return object;
  }
}

}  // namespace host
