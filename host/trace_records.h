// The platform's and the engine's records as JSON values of the call
// trace: a Matrix as its 12 words, an AEERect as x, y, dx, dy, a Light, a
// Material, a Texture and so on. A missing record is null.
#pragma once

#include "applet/platform/platform.h"
#include "host/trace_text.h"

namespace host {

void putRecord(TraceText& t, const AEERect* r);
void putRecord(TraceText& t, const Matrix* m);
void putRecord(TraceText& t, const Vector* v);
void putRecord(TraceText& t, const Color& c);
void putRecord(TraceText& t, const Light* l);
void putRecord(TraceText& t, const Material* m);
void putRecord(TraceText& t, const Texture* x);
void putRecord(TraceText& t, const AEEClip* c);
void putRecord(TraceText& t, const AEEPoint* p);
void putRecord(TraceText& t, const AEELine* l);
void putRecord(TraceText& t, const AEEMenuColors* c);
void putRecord(TraceText& t, const CtlAddItem* item);
void putRecord(TraceText& t, const AEEDeviceInfo* info);
void putRecord(TraceText& t, const ModelData* data);

// An object handed over or back: "object" or null (addresses would make
// two runs' traces differ).
void putObject(TraceText& t, const void* object);

}  // namespace host
