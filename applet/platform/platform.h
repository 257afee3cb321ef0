// Everything the applet reaches of the platform and the engine.
#pragma once

#include "aee_module.h"
#include "aee_types.h"
#include "i3d.h"
#include "i3d_types.h"
#include "i3dmodel.h"
#include "i3dutil.h"
#include "ibase.h"
#include "ibitmap.h"
#include "idisplay.h"
#include "ifont.h"
#include "igraphics.h"
#include "imenuctl.h"
#include "ishell.h"
#include "std_funcs.h"
