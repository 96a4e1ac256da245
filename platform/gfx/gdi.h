// The graphics calls of the stand-in: device contexts over memory surfaces, pens, brushes,
// bitmaps, regions, palettes, block transfers, device-independent bitmap output, lines,
// shapes and text in a small built-in font.
//
// Coordinates are logical: a device context maps (x, y) to its surface by subtracting the
// window origin and adding the viewport origin and, for a window's context, the window's
// place on its top-level surface. Every primitive is clipped to the context's clip box and,
// when one is selected, its clip region; nothing is ever written outside a surface.
#pragma once

#include "platform/gfx/gfx_types.h"

namespace tessera::plat {

// --- Objects ---------------------------------------------------------------------------
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A bitmap of the given depth (planes must be 1; bits 1, 4, 8, 16, 24 or 32), cleared
// or filled from top-down packed rows when bits is not null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap with the depth of the device context's surface (a window's: the display's).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HPALETTE CreatePalette(const LOGPALETTE* palette);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills a BITMAP for a bitmap, a LOGBRUSH for a brush; returns the bytes written, 0 on error.
int GetObject(HGDIOBJ object, int size, void* out);
// Resets a brush's origin; solid brushes need nothing, so this only checks the handle.
BOOL UnrealizeObject(HGDIOBJ object);

// --- Device contexts -------------------------------------------------------------------
// A memory context starts with a 1 x 1 monochrome bitmap selected, as is customary.
HDC CreateCompatibleDC(HDC model);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // for a region: a copy becomes the clip
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
int SelectClipRgn(HDC dc, HRGN region);  // region in device units; null removes the clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* out);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // -1: the most recent

// --- Palettes --------------------------------------------------------------------------
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);

// --- Pixels, lines and shapes ----------------------------------------------------------
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);  // the end point is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);  // dotted, drawn by inverting

// --- Block transfers -------------------------------------------------------------------
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Nearest-pixel scaling; negative sizes mirror.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD rop);

// --- Device-independent bitmap output --------------------------------------------------
// Draws part of a packed pixel buffer of 1, 4, 8, 24 or 32 bits (rows padded to 4 bytes;
// bottom-up for a positive height, top-down for a negative one) with its colour table,
// scaled to the destination (nearest pixel; negative sizes mirror). Source coordinates are
// in the picture's own origin: for a bottom-up picture (0, 0) is its bottom-left pixel and
// rows count upwards, for a top-down one (0, 0) is its top-left pixel. Either way the
// source rectangle's visually top row lands on yDest. Returns the number of rows of the
// picture, 0 when its description is malformed (nothing is drawn then).
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
// Unscaled output from a buffer that holds only the rows startScan .. startScan +
// scanCount - 1 of the picture (row numbers in the picture's origin as above; the buffer
// starts with row startScan). Returns the rows handed over, 0 on error.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanCount, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// --- Regions ---------------------------------------------------------------------------
// Coordinates are clamped to -32768 .. 32768.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// A pixel belongs to the polygon when its centre lies inside under the fill mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN region, RECT* out);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);  // with the selected brush
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);

// --- Text ------------------------------------------------------------------------------
// The built-in font: 5 x 7 glyphs in a 6 x 10 cell, printable ASCII; other bytes show as
// a box. The top-left corner of the cell is at (x, y).
constexpr int kFontCellWidth = 6;
constexpr int kFontCellHeight = 10;
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* out);

// --- Test and tool support -------------------------------------------------------------
// Live objects and contexts made by callers (stock objects are not counted).
int LiveGdiObjects();
int LiveDeviceContexts();

}  // namespace tessera::plat
