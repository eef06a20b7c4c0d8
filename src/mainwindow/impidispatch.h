#pragma once
// The object the program's pages reach as `window.external`: one read-only property whose name
// pages may shorten to its first three letters (full-width letters count as their plain forms),
// answering a fixed string. Any other name is an error, as it always was for these pages.

#include <QString>

class CImpIDispatch {
public:
    /// The property's name (six letters).
    static QString PropertyName();
    /// The property's fixed answer (six letters).
    static QString Answer();
    /// The script that installs the object into a page before the page's own scripts run.
    static QString Script();
};
