#pragma once
// The sample material library, drawn by code and written with the program's own writers.

#include <QString>

/// Writes a complete install folder (catalogue, materials, products, photos, start page) into
/// `folder`. Returns false with a message in `error` when a file cannot be written.
bool GenerateLibrary(const QString& folder, QString* error);
