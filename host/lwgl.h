/* The platform's drawing calls that an OpenGL control's draw event may make: OpenGL 1.x
 * immediate mode, and the window system's device context and bitmap fonts. The host program
 * carries them out; the module resolves them against it when it is loaded. */
#ifndef HOST_LWGL_H
#define HOST_LWGL_H

#ifdef _WIN32
/* The system's own declarations (opengl32, gdi32). */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <GL/gl.h>
#else

#ifdef __cplusplus
extern "C" {
#endif

/* ---- OpenGL 1.x ---- */

#define GL_LINES 0x0001
#define GL_TRIANGLES 0x0004
#define GL_QUADS 0x0007
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_LINE_STIPPLE 0x0B24
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

void glMatrixMode(unsigned int mode);
void glLoadIdentity(void);
void glOrtho(double left, double right, double bottom, double top, double zNear, double zFar);
void glTranslatef(float x, float y, float z);
void glScalef(float x, float y, float z);
void glPushMatrix(void);
void glPopMatrix(void);
void glClear(unsigned int mask);
void glColor3f(float red, float green, float blue);
void glColor4f(float red, float green, float blue, float alpha);
void glColor4ub(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
void glBegin(unsigned int mode);
void glEnd(void);
void glVertex2f(float x, float y);
void glLineWidth(float width);
void glLineStipple(int factor, unsigned short pattern);
void glEnable(unsigned int capability);
void glDisable(unsigned int capability);
void glRasterPos2f(float x, float y);
void glCallList(unsigned int list);
/* A range of unused display list names, or 0 when there is none; and deleting a range. */
unsigned int glGenLists(int range);
void glDeleteLists(unsigned int list, int range);
void glFlush(void);

/* ---- Device contexts and fonts ---- */

typedef struct HDC__ *HDC;
typedef struct HFONT__ *HFONT;
typedef void *HGDIOBJ;

/* Character set of a font request: Shift-JIS (code page 932). */
#define SHIFTJIS_CHARSET 128

/* The device context of the window whose OpenGL context is current; null when none is. */
HDC wglGetCurrentDC(void);

/* A font matching the request as closely as the system can; null when none can be made.
 * Heights and widths are in pixels; the face name is in the system code page. */
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, unsigned long italic,
                  unsigned long underline, unsigned long strikeOut, unsigned long charSet,
                  unsigned long outPrecision, unsigned long clipPrecision, unsigned long quality,
                  unsigned long pitchAndFamily, const char *faceName);

/* Selects a font into a device context; the object it replaces, or null on failure. */
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

/* Deletes a font that is no longer selected; 0 on failure. */
int DeleteObject(HGDIOBJ object);

/* Builds display lists listBase .. listBase + count - 1 in the current OpenGL context, each
 * drawing one glyph of the device context's font as a bitmap at the raster position and
 * moving the raster position by the glyph's advance. The codes first .. first + count - 1 are
 * Unicode characters; a character the font lacks draws the font's stand-in glyph. 0 on
 * failure. */
int wglUseFontBitmapsW(HDC dc, unsigned long first, unsigned long count, unsigned long listBase);

#ifdef __cplusplus
}
#endif

#endif /* _WIN32 */

#endif
