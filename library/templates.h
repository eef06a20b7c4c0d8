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

/// The product's own mark on a base page of a studio album or photo book: a small seal in the
/// bottom-right corner, which the builders copy onto every page of the template.
void AddProductMark(CPageObj& page);
