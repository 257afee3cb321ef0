// The OBJ reader's code: Debian ships it as a header with a shared library
// for the native system; the browser build compiles the header's code here.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
