#pragma once

#include <QPoint>

#include "platform/rect.h"

/// Turns (x, y) about (cx, cy) by `angle` radians: sine and cosine in single precision, the rest in
/// double, results truncated toward zero.
QPoint RotatePoint(float angle, int cx, int cy, int x, int y);

/// The bounding box of a rectangle turned by `degrees` about its centre ((2x + w) / 2, (2y + h) / 2,
/// integer halves), its corners turned with RotatePoint.
CSizedRect TurnedBounds(const CSizedRect& r, int degrees);
