#pragma once
// Products and page-library pages of the sample library, written with the program's own writers.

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
/// Decorations: text, word-art, seals and calendar parts, the background.
void AddDecorations(CPageObj& page, int index);

// Material samples, written before the catalogue; each adds its items to the writer's kinds.
/// Masks and borders.
bool WritePhotoMaterials(LibraryWriter& w);
/// Backgrounds, seals, calendar parts, word-art and textures.
bool WriteDecorationMaterials(LibraryWriter& w);
