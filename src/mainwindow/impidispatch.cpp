/*
 * Supplies the name, the answer and the installing script of the page-visible window.external
 * object. Script puts the name's first three letters and the answer into its JavaScript template.
 */
#include "mainwindow/impidispatch.h"

QString CImpIDispatch::PropertyName()
{
    return QStringLiteral("client");
}

QString CImpIDispatch::Answer()
{
    return QStringLiteral("rondix");
}

// The script maps full-width characters U+FF01 to U+FF5E to their ASCII forms, so a full-width 'ｃ'
// compares as 'c'. Writes are refused, and window.external is assigned directly if it cannot be
// redefined.
QString CImpIDispatch::Script()
{
    // A proxy, because the match is on the first three characters of any name the page asks for.
    return QStringLiteral(R"JS((function () {
    var PREFIX = '%1';
    var ANSWER = '%2';
    function plain(s) {
        return String(s).replace(/[\uFF01-\uFF5E]/g, function (c) {
            return String.fromCharCode(c.charCodeAt(0) - 0xFEE0);
        });
    }
    function known(key) {
        return typeof key === 'string' && key.length >= 3 && plain(key.substring(0, 3)) === PREFIX;
    }
    var external = new Proxy({}, {
        get: function (target, key) {
            if (typeof key !== 'string')
                return undefined;
            if (known(key))
                return ANSWER;
            throw new TypeError("Object doesn't support property or method '" + key + "'");
        },
        has: function (target, key) { return known(key); },
        set: function () { return false; }
    });
    try {
        Object.defineProperty(window, 'external', { value: external, configurable: true, writable: false });
    } catch (e) {
        window.external = external;
    }
})();
)JS")
        .arg(PropertyName().left(3), Answer());
}
