#pragma once

// The one place that pulls in the OpenGL declarations. The functions come from GLVND's
// libOpenGL, which hands each call to the driver of the current context, whichever way the
// context was made (a window or an offscreen surface).
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
