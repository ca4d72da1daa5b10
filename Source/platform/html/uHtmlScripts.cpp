/*
 * Builds, as text, the JavaScript that runs beside a page and talks to it through the DOM. The
 * link listener is the one that pushes events out, over the web channel; the others do their work
 * once and, where something is wanted back, evaluate to it. Values from C++ are pasted into the
 * code as literals, so text has to go through JSON first, while numbers and booleans go in
 * directly.
 */
#include "uHtmlScripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Quotes text for pasting into a script: quotes, backslashes and line breaks come out escaped, so
// the text cannot end the literal early.
QString jsString(const QString &text)
{
    // A JSON array holds a correctly escaped string literal; its brackets are cut off.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For a"b the array is ["a\"b"]; dropping the first and last byte leaves "a\"b", its own
    // quotes included.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString LinkBridgeScript()
{
    // Built once and kept. The library goes first because the QWebChannel constructor used below
    // comes from it. The channel connects asynchronously, so events before that wait in the queue
    // and are replayed in order. Moving about inside one link reports a single hover; leaving it
    // reports a hover with empty strings.
    static const QString script = webChannelLibrary() + QStringLiteral(R"JS(
(function () {
    var bridge = null, queue = [], hovered = null;
    function send(kind, link) {
        var raw = link ? (link.getAttribute('href') || '') : '';
        var url = link && typeof link.href === 'string' ? link.href : '';
        if (bridge) bridge.linkEvent(kind, raw, url);
        else queue.push([kind, raw, url]);
    }
    function linkOf(node) {
        while (node && node.nodeType !== 1) node = node.parentNode;
        return node && node.closest ? node.closest('a[href], area[href]') : null;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.tutorBridge;
        queue.forEach(function (e) { bridge.linkEvent(e[0], e[1], e[2]); });
        queue = [];
    });
    document.addEventListener('click', function (event) {
        if (event.button !== 0) return;
        var link = linkOf(event.target);
        if (!link) return;
        event.preventDefault();
        send('click', link);
    }, true);
    // A form is sent nowhere, as a link is followed nowhere. Left to the engine, a pupil's click on
    // a submit button starts a navigation of its own that displaces a load the program has just
    // asked for, before the navigation check refuses it.
    document.addEventListener('submit', function (event) {
        event.preventDefault();
    }, true);
    document.addEventListener('mouseover', function (event) {
        var link = linkOf(event.target);
        if (link === hovered) return;
        hovered = link;
        send('hover', link);
    }, true);
    // The program keeps what the pupil answered without asking the page at every step.
    function edited() { send('edit', null); }
    document.addEventListener('input', edited, true);
    document.addEventListener('change', edited, true);
    document.addEventListener('mouseout', function (event) {
        if (!event.relatedTarget && hovered) {
            hovered = null;
            send('hover', null);
        }
    }, true);
})();
)JS");
    return script;
}

// Can be run repeatedly: the style is found by its id, so a second "on" adds nothing and an "off"
// without it does nothing. Form fields are exempt, so the text typed in them stays selectable.
QString NoSelectScript(bool on)
{
    return QStringLiteral(R"JS(
(function (on) {
    var id = '__tutor_noselect', style = document.getElementById(id);
    if (!on) { if (style) style.remove(); return; }
    if (style || !document.documentElement) return;
    style = document.createElement('style');
    style.id = id;
    style.textContent = '*:not(input):not(textarea):not(select) { -webkit-user-select: none !important; user-select: none !important; }';
    (document.head || document.documentElement).appendChild(style);
})(%1);
)JS").arg(on ? QStringLiteral("true") : QStringLiteral("false"));
}

// A change's index counts inputs, selects and textareas in document order, the same numbering the
// snapshot returns, so it holds only while the page adds or removes no controls. An index past the
// end is skipped, and only the keys a change carries are applied.
QString ControlsScript(const QVariantList &changes)
{
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(changes)).toJson(QJsonDocument::Compact));
    // The snapshot is taken after the changes and so shows their effect. Setting values from
    // script fires no input or change event, so it does not come back as an "edit". An option is
    // sought by exact text, then ignoring case and outer blanks: with "Yes", "yes" the text "yes"
    // picks 1 and " YES " picks 0; without a match the selection stays.
    return QStringLiteral(R"JS(
(function (changes) {
    var list = document.querySelectorAll('input, select, textarea');
    function pickOption(select, text) {
        var k, wanted = text.trim().toLowerCase();
        for (k = 0; k < select.options.length; ++k)
            if (select.options[k].text === text) return k;
        for (k = 0; k < select.options.length; ++k)
            if (select.options[k].text.trim().toLowerCase() === wanted) return k;
        return -1;
    }
    changes.forEach(function (c) {
        var el = list[c.index];
        if (!el) return;
        if ('checked' in c) el.checked = c.checked;
        if ('text' in c) {
            if (el.tagName.toLowerCase() === 'select') {
                var pick = pickOption(el, c.text);
                if (pick >= 0) el.selectedIndex = pick;
            } else {
                el.value = c.text;
            }
        }
        if ('disabled' in c) el.disabled = c.disabled;
        if ('readOnly' in c) el.readOnly = c.readOnly;
    });
    var out = [];
    for (var i = 0; i < list.length; ++i) {
        var el = list[i], tag = el.tagName.toLowerCase();
        var item = {
            index: i, type: tag === 'input' ? String(el.type || 'text').toLowerCase() : tag,
            id: el.id || '', name: el.getAttribute('name') || '', attributes: {},
            checked: !!el.checked, disabled: !!el.disabled, readOnly: !!el.readOnly, text: '', options: []
        };
        for (var a = 0; a < el.attributes.length; ++a)
            item.attributes[el.attributes[a].name] = el.attributes[a].value;
        if (tag === 'select') {
            for (var o = 0; o < el.options.length; ++o) item.options.push(el.options[o].text);
            item.text = el.selectedIndex >= 0 ? el.options[el.selectedIndex].text : '';
        } else {
            item.text = el.value;
        }
        out.push(item);
    }
    return out;
})(%1);
)JS").arg(json);
}

// An element's id wins over a name; evaluates to whether either was found.
QString ScrollToAnchorScript(const QString &anchor)
{
    return QStringLiteral(R"JS(
(function (name) {
    var el = document.getElementById(name) || document.getElementsByName(name)[0];
    if (el) el.scrollIntoView();
    return !!el;
})(%1);
)JS").arg(jsString(anchor));
}

QString FinishLoadScript(const QPoint *scrollTo)
{
    // The coordinates are copied into the text here, so the pointer need not outlive the call. A
    // position of (0, 120) puts window.scrollTo(0, 120); before the return; null puts nothing.
    const QString scroll = scrollTo ? QStringLiteral("window.scrollTo(%1, %2);").arg(scrollTo->x()).arg(scrollTo->y()) : QString();
    return QStringLiteral("(function () { %1 return document.title; })();").arg(scroll);
}

// The browser limits a position beyond the page's end to the furthest it can scroll.
QString ScrollToScript(const QPoint &position)
{
    return QStringLiteral("window.scrollTo(%1, %2);").arg(position.x()).arg(position.y());
}
