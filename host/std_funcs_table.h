// The standard-function table the host gives AEEMod_Load: zero-filled
// memory (counted as live blocks), copies, formatted print, wide text,
// debug print and uptime.
#pragma once

#include "applet/platform/std_funcs.h"

namespace host {

struct HostContext;

// The table's functions take no context, so they serve the context made
// current here: the handset that is running (one at a time per process).
const StdFuncTable& stdFuncTable();
void setStdFuncContext(HostContext* context);
HostContext* stdFuncContext();

}  // namespace host
