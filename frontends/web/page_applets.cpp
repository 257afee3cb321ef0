// The page links both applets into one module: the demo's and the viewer's
// creation functions are renamed by the build (frontends/web/CMakeLists.txt)
// and the module's creation entry asks each in turn for the class.
#include "applet/platform/aee_module.h"

int DemoClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out);
int ViewerClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out);

int AEEClsCreateInstance(ClassId cls, IShell* shell, IModule* module, void** out) {
  // Each answers EFAILED, with *out null, for a class it does not make.
  if (DemoClsCreateInstance(cls, shell, module, out) == SUCCESS) return SUCCESS;
  return ViewerClsCreateInstance(cls, shell, module, out);
}
