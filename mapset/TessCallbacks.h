// Setting the GLU tessellator's data callbacks. gluTessCallback takes every
// callback as one cast type, so a function declared without CALLBACK would
// pass unnoticed and corrupt the stack on the 32-bit build; each setter
// here takes only the CALLBACK form of its kind, so such a function does
// not compile there.
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

namespace tess
{
using AnyCallback = void(CALLBACK*)();

inline void OnBeginData(GLUtesselator* t, void(CALLBACK* f)(GLenum, void*))
{
    gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<AnyCallback>(f));
}
inline void OnEdgeFlagData(GLUtesselator* t, void(CALLBACK* f)(GLboolean, void*))
{
    gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<AnyCallback>(f));
}
inline void OnEndData(GLUtesselator* t, void(CALLBACK* f)(void*))
{
    gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<AnyCallback>(f));
}
inline void OnVertexData(GLUtesselator* t, void(CALLBACK* f)(void*, void*))
{
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<AnyCallback>(f));
}
inline void OnCombineData(GLUtesselator* t, void(CALLBACK* f)(GLdouble*, void**, GLfloat*, void**, void*))
{
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<AnyCallback>(f));
}
inline void OnErrorData(GLUtesselator* t, void(CALLBACK* f)(GLenum, void*))
{
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<AnyCallback>(f));
}
} // namespace tess
