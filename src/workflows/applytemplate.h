#pragma once
// Dressing a base design of kind "album" or "photobook" with a template album: the template's cover
// replaces the base cover, its inner pages, fitted to the base inner page and numbered "1", "2" ...,
// replace the base inner page, and when the template has fewer inner pages than the page count asks
// for, pages of the page library complete them: first from the later templates of the same
// template category, then from all templates of that category. When the build merges into the open
// design, the fitted pages go to a list of new pages instead, each name followed by "_" and the
// build name.
//
// Runs on the build's thread and touches nothing but the base design, the template album it reads
// and the catalogue document (read only).

#include <QList>
#include <QString>

#include <limits>

class CDesignObj;
class CPageObj;

/// PageLimit's answer when the inner pages are not limited.
inline constexpr int kNoPageLimit = std::numeric_limits<int>::max();

/// How many inner pages a build takes for a design kind, page count and size type: "album" the
/// page count; "photobook" of size type "double" pageCount / 2 - 1, of "single" pageCount - 1;
/// kNoPageLimit otherwise. A limit is reached once counter >= limit, tested after each page, so
/// one page is always taken when one is available.
int PageLimit(const QString& designKind, int pageCount, const QString& sizeType);

/// The size type ("m_type") of a size entry of the catalogue: "double" when the catalogue has no
/// size entry of that tag, empty when the entry has no type; an empty tag takes the first entry.
QString CatalogueSizeType(const QString& sizeInfoTag);

/// The page count as the C library reads decimal text: leading blanks, a sign, the leading digits;
/// anything else gives 0.
int PageCountValue(const QString& text);

/// Fits template page `t` to base page `p` and names it: every object's rectangle and photo
/// rectangle and the background are scaled by p's size over t's (photos keep their proportions by
/// the larger factor), t takes p's size, cut lines, spine and centre line, and copies of p's seal,
/// text and word-art objects, marked as coming from the product, are laid on top. False, with
/// nothing changed, when `t` has no width or height.
bool FitTemplatePage(CPageObj& t, const CPageObj& p, const QString& name);

/// Applies the template album file (full stored path) to `base` with the page count text. Merge
/// off: the base album's cover and inner page are replaced. Merge on: the base album is left as it
/// is and the fitted pages are appended to `mergeTarget`. Raises CBuildError when the template file
/// cannot be opened or read, holds no page or a page without size (the base is then unchanged), and
/// when a library page that completes the count is damaged or without size (the base is then to be
/// discarded).
void ApplyTemplate(CDesignObj& base, const QString& templateFile, const QString& pageCount, bool merge,
                   const QString& buildName, QList<CPageObj*>& mergeTarget);
