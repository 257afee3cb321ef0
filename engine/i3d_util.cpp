/*
 * Puts the engine's matrix, vector and trigonometry helpers behind a reference-counted object with
 * an operation table. The operations keep no state between calls: the object holds just its count
 * and the host. Those that return a status ask the host for an injected fault first, then check
 * pointers, then call the helper.
 */
#include "i3d_util.h"

#include <new>
#include <type_traits>

#include "../applet/platform/i3dutil.h"
#include "fixed_math.h"
#include "matrix_ops.h"

namespace engine {
namespace {

constexpr const char* kKind = "I3DUtil";

struct UtilObject {
  I3DUtil iface;
  std::uint32_t references;
  EngineHost* host;
};
// Needed by the cast in self(), which treats a pointer to iface as a pointer to the whole object.
static_assert(std::is_standard_layout_v<UtilObject>);

UtilObject* self(I3DUtil* p) { return reinterpret_cast<UtilObject*>(p); }

// Sets status before asking the host, so callers may leave theirs uninitialised and a fault
// without a code reads as EFAILED.
bool faulted(I3DUtil* p, const char* op, int* status) {
  *status = EFAILED;
  return self(p)->host->injectFault(op, status);
}

uint32 addRef(I3DUtil* p) { return ++self(p)->references; }

uint32 release(I3DUtil* p) {
  UtilObject* o = self(p);
  if (o->references == 0) return 0;
  if (--o->references > 0) return o->references;
  // Copied out because o, which holds the pointer, is deleted before the host is told.
  EngineHost* host = o->host;
  delete o;
  host->objectReleased(kKind);
  return 0;
}

int setIdentityMatrix(I3DUtil* p, Matrix* m) {
  int status;
  if (faulted(p, "I3DUtil_SetIdentityMatrix", &status)) return status;
  if (m == nullptr) return EBADPARM;
  setIdentity(m);
  return SUCCESS;
}

// Works in place: a is both an operand and the place for the result, while b is left unchanged.
int matrixMultiply(I3DUtil* p, Matrix* a, const Matrix* b) {
  int status;
  if (faulted(p, "I3DUtil_MatrixMultiply", &status)) return status;
  if (a == nullptr || b == nullptr) return EBADPARM;
  multiplyInto(a, *b);
  return SUCCESS;
}

int setTranslationMatrix(I3DUtil* p, const Vector* t, Matrix* m) {
  int status;
  if (faulted(p, "I3DUtil_SetTranslationMatrix", &status)) return status;
  if (t == nullptr || m == nullptr) return EBADPARM;
  setTranslation(m, *t);
  return SUCCESS;
}

int getRotateMatrix(I3DUtil* p, int32 angle, Matrix* out, int32 axis) {
  int status;
  if (faulted(p, "I3DUtil_GetRotateMatrix", &status)) return status;
  if (out == nullptr) return EBADPARM;
  // An angle and axis that makeRotation() turns down come back as EBADPARM, the same status as a
  // null out.
  return makeRotation(out, angle, axis) ? SUCCESS : EBADPARM;
}

int getUnitVector(I3DUtil* p, const Vector* in, Vector* out) {
  int status;
  if (faulted(p, "I3DUtil_GetUnitVector", &status)) return status;
  if (in == nullptr || out == nullptr) return EBADPARM;
  return unitVector(*in, out) ? SUCCESS : EBADPARM;
}

// Sine and cosine return the value itself, leaving no room for a status, so they skip fault
// injection and ignore the object pointer.
int32 sine(I3DUtil*, int32 angle) { return fixedSin(angle); }
int32 cosine(I3DUtil*, int32 angle) { return fixedCos(angle); }

constexpr I3DUtilVtbl kVtbl = {addRef,         release,        setIdentityMatrix,
                               matrixMultiply, setTranslationMatrix, getRotateMatrix,
                               getUnitVector,  sine,           cosine};

}  // namespace

int CreateI3DUtil(EngineHost& host, void** out) {
  if (out == nullptr) return EBADPARM;
  *out = nullptr;
  // The count starts at 1, the caller's own reference, so a single release() deletes the object.
  auto* o = new (std::nothrow) UtilObject{{&kVtbl}, 1, &host};
  if (o == nullptr) return ENOMEMORY;
  host.objectCreated(kKind);
  *out = o;
  return SUCCESS;
}

}  // namespace engine
