#pragma once
// Products and page-library pages of the sample library, written with the program's own writers.

#include <QRect>

class CAlbumObj;
class CPageObj;
class LibraryWriter;

/// Writes one product design ".lkks" per catalogue product (a cover when the product has one, and
/// inner pages of the product's size) into "product\".
bool WriteProducts(LibraryWriter& w);
/// Writes a few page-library pages ("page\*.lkkp") with their catalogue entries.
bool WriteLibraryPages(LibraryWriter& w);
/// Draws every page's list thumbnail and the album's cover picture (from its first page), as the
/// program does before it stores them, so that the files carry real thumbnails.
void RenderThumbnails(CAlbumObj& album);

// What each material kind adds to a sample page. Each is defined by the code that writes that
// material's samples; `index` varies the choice between pages.
/// Photo frames (with masks and borders once those exist).
void AddPhotoFrames(CPageObj& page, int index);
/// Decorations: the background, and on pages other than a calendar's a title, word-art and a seal.
void AddDecorations(CPageObj& page, int index);
/// The parts of a calendar's own page: the month background, the month (`index` % 12 + 1) and the
/// year. They belong to the product, so that changing the page's template keeps them.
void AddCalendarParts(CPageObj& page, int index);
/// True for a page of the calendar's size.
bool IsCalendarPage(const CPageObj& page);
/// Where a calendar page's month block lies (0.1 mm); the year stands above it at the top.
QRect CalendarMonthRect(const CPageObj& page);

// Material samples, written before the catalogue; each adds its items to the writer's kinds.
/// Masks and borders.
bool WritePhotoMaterials(LibraryWriter& w);
/// Backgrounds, seals, calendar parts, word-art and textures.
bool WriteDecorationMaterials(LibraryWriter& w);
