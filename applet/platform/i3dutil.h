// Matrix, vector, sine and cosine utilities (CLASS_I3DUTIL).
#pragma once

#include "i3d_types.h"
#include "ibase.h"

// Fixed-point maths reached through an operation table: the wrappers forward to the entry in pvt
// and return its result unchanged. Matrices are built up in place in storage the caller owns, and
// the int results are status codes to test before using the output.
constexpr int32 I3D_AXIS_X = 0;
constexpr int32 I3D_AXIS_Y = 1;
constexpr int32 I3D_AXIS_Z = 2;

struct I3DUtil;
struct I3DUtilVtbl {
  uint32 (*AddRef)(I3DUtil* self);
  uint32 (*Release)(I3DUtil* self);
  int (*SetIdentityMatrix)(I3DUtil* self, Matrix* m);
  // Overwrites a, so a caller that must keep its matrix starts from an identity copy and passes
  // its own as b, as ProjectPoint does.
  int (*MatrixMultiply)(I3DUtil* self, Matrix* a, const Matrix* b);  // a = a x b
  int (*SetTranslationMatrix)(I3DUtil* self, const Vector* t, Matrix* m);
  int (*GetRotateMatrix)(I3DUtil* self, int32 angle, Matrix* out, int32 axis);  // Pi = 2048
  int (*GetUnitVector)(I3DUtil* self, const Vector* in, Vector* out);  // length 4096
  // A quarter turn is 1024, so Sin(1024) gives 4096 and Cos(1024) gives 0.
  int32 (*Sin)(I3DUtil* self, int32 angle);  // 4096 = one turn; result 4096 = 1.0
  int32 (*Cos)(I3DUtil* self, int32 angle);
};
struct I3DUtil {
  const I3DUtilVtbl* pvt;
};

inline uint32 I3DUtil_AddRef(I3DUtil* p) { return p->pvt->AddRef(p); }
inline uint32 I3DUtil_Release(I3DUtil* p) { return p->pvt->Release(p); }
inline int I3DUtil_SetIdentityMatrix(I3DUtil* p, Matrix* m) {
  return p->pvt->SetIdentityMatrix(p, m);
}
inline int I3DUtil_MatrixMultiply(I3DUtil* p, Matrix* a, const Matrix* b) {
  return p->pvt->MatrixMultiply(p, a, b);
}
inline int I3DUtil_SetTranslationMatrix(I3DUtil* p, const Vector* t, Matrix* m) {
  return p->pvt->SetTranslationMatrix(p, t, m);
}
inline int I3DUtil_GetRotateMatrix(I3DUtil* p, int32 angle, Matrix* out, int32 axis) {
  return p->pvt->GetRotateMatrix(p, angle, out, axis);
}
inline int I3DUtil_GetUnitVector(I3DUtil* p, const Vector* in, Vector* out) {
  return p->pvt->GetUnitVector(p, in, out);
}
inline int32 I3DUtil_Sin(I3DUtil* p, int32 angle) { return p->pvt->Sin(p, angle); }
inline int32 I3DUtil_Cos(I3DUtil* p, int32 angle) { return p->pvt->Cos(p, angle); }
