#pragma once
// Template albums of the sample library and the library pages that complete page counts.

class CPageObj;
class LibraryWriter;

/// Writes, for every page size of a product or of a custom photo book, two template albums per
/// template category into "templet\<category>\" (a cover where the size has one, inner pages with
/// photo frames, masks, borders, decorations and text), a few more library pages of each template
/// for page counts above the template's own, cover templates for the cover sizes, and their
/// catalogue entries. Every page carries a rendered thumbnail, every album its cover's.
bool WriteTemplates(LibraryWriter& w);

/// The product's own mark on a base page of a studio album or photo book: its word-art in the
/// top-left corner, a brand line in the bottom-left one and a small seal in the bottom-right one,
/// which the builders copy onto every page of the template.
void AddProductMark(CPageObj& page);
/// How far the product's mark reaches into a page from its top and from its bottom edge (0.1 mm).
/// The pages of the templates keep their photos out of those bands, and their own decorations out
/// of the mark's corners, so that nothing lies on the mark once it is copied onto them.
int ProductMarkReach(const CPageObj& page);
