/*
 * Keeps a list of rules naming operations that must fail and answers, at each check, whether one
 * applies now. failNext and failAlways append rules, shouldFail finds the first with the
 * operation's name, and creationFails turns a class id into such a name first. isFaultName tells
 * whether a name is one that can be checked; adding a rule does not call it, so a misspelt name
 * just never matches.
 */
#include "host/fault_table.h"

#include <cstdio>
#include <string_view>

namespace host {

namespace {

// Every operation whose fault the host or the engine checks, under the
// name it checks.
constexpr std::string_view kFaultNames[] = {
    // host
    "ISHELL_CreateInstance", "ISHELL_SetTimerEx", "ISHELL_LoadResString", "ISHELL_LoadResObject",
    "IDISPLAY_GetDeviceBitmap", "IDISPLAY_DrawText", "IDISPLAY_DrawFrame",
    "IDISPLAY_GetFontMetrics", "IDISPLAY_SetFont", "IDISPLAY_UpdateEx",
    "IMENUCTL_Redraw", "IMENUCTL_DeleteAll", "IMENUCTL_SetTitle", "IMENUCTL_AddItem",
    "IMENUCTL_AddItemEx",
    "IGRAPHICS_SetClip", "IGRAPHICS_DrawPoint", "IGRAPHICS_DrawLine", "IGRAPHICS_Update",
    "MemAlloc", "readDataFile", "growFrameStore",
    // engine: I3D's set and get operations by property
    "I3D_SetDestination", "I3D_SetRenderMode", "I3D_SetCullingMode", "I3D_SetModelViewTransform",
    "I3D_SetFocalLength", "I3D_SetViewDepth", "I3D_SetClipRect", "I3D_SetScreenMapping",
    "I3D_SetTexture", "I3D_SetMaterial", "I3D_SetLight", "I3D_SetLightingMode", "I3D_SetProperty",
    "I3D_GetRenderMode", "I3D_GetCullingMode", "I3D_GetModelViewTransform", "I3D_GetFocalLength",
    "I3D_GetViewDepth", "I3D_GetClipRect", "I3D_GetScreenMapping", "I3D_GetTexture",
    "I3D_GetMaterial", "I3D_GetLight", "I3D_GetLightingMode", "I3D_GetProperty",
    // engine: the other I3D operations
    "I3D_SetFrameCallback", "I3D_ResetFrame", "I3D_TransformVertices", "I3D_ComputeNormals",
    "I3D_LightVertices", "I3D_DrawTriangles", "I3D_DrawTriangleStrip", "I3D_DrawTriangleFan",
    "I3D_StartFrame", "I3D_Enable", "I3D_IsEnabled",
    // engine: I3DUtil and I3DModel
    "I3DUtil_SetIdentityMatrix", "I3DUtil_MatrixMultiply", "I3DUtil_SetTranslationMatrix",
    "I3DUtil_GetRotateMatrix", "I3DUtil_GetUnitVector",
    "I3DModel_Load", "I3DModel_SetTexture", "I3DModel_SetModelViewTransform", "I3DModel_Draw",
    "I3DModel_GetData",
};

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Accepts a listed name or "create:0x" plus eight upper-case hex digits, 17 characters in all,
// such as "create:0x0100A005". Lower-case digits are refused because creationFails prints upper
// case and the comparison is exact.
bool isFaultName(const std::string& name) {
  constexpr std::string_view kCreate = "create:0x";
  if (name.size() == kCreate.size() + 8 && name.compare(0, kCreate.size(), kCreate) == 0) {
    for (std::size_t i = kCreate.size(); i < name.size(); ++i) {
      if (!isUpperHex(name[i])) return false;
    }
    return true;
  }
  for (std::string_view known : kFaultNames) {
    if (name == known) return true;
  }
  return false;
}

void FaultTable::failNext(const std::string& operation, int status) {
  rules_.push_back({operation, status, false});
}

void FaultTable::failAlways(const std::string& operation, int status) {
  rules_.push_back({operation, status, true});
}

void FaultTable::clear() { rules_.clear(); }

// Rules apply in the order they were added: failNext(X, 2) then failAlways(X, 5) answers 2 once
// and 5 from then on. The other way round, the one-time rule is not reached before clear.
bool FaultTable::shouldFail(const char* operation, int* status) {
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->operation != operation) continue;
    if (status != nullptr) *status = it->status;
    // erase invalidates it, so the status is read first and the loop is left at once.
    if (!it->always) rules_.erase(it);
    return true;
  }
  return false;
}

bool FaultTable::creationFails(unsigned cls, int* status) {
  // Without rules the name need not be formatted.
  if (rules_.empty()) return false;
  char name[24];
  std::snprintf(name, sizeof name, "create:0x%08X", cls);
  return shouldFail(name, status);
}

}  // namespace host
