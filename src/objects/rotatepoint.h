#pragma once

#include <QPoint>

/// Turns (x, y) about (cx, cy) by `angle` radians: sine and cosine in single precision, the rest in
/// double, results truncated toward zero.
QPoint RotatePoint(float angle, int cx, int cy, int x, int y);
