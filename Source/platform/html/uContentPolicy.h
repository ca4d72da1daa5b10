#pragma once
// The content security policy every page of the page scheme carries. A course is offline content:
// its pages may load nothing but the scheme's own files and run no script of their own; the movie
// page runs the player's scripts, and only those, and compiles the player's WebAssembly.
// This engine's scheme handler cannot send response headers, so the policy travels as the page's
// first <meta http-equiv>, which the browser applies to everything the page loads after it.
#include <QByteArray>

QByteArray CoursePagePolicy();
// The movie page's inline scripts carry the nonce; a script without it, eval and new Function
// (the way a movie's ExternalInterface runs script) are refused.
QByteArray MoviePagePolicy(const QByteArray &nonce);
// A fresh random nonce for one page.
QByteArray NewScriptNonce();

// The page with the policy in front of its content: after a byte order mark, blanks, comments and
// the doctype, so the page keeps its rendering mode. Pages in a charset that is not a superset of
// ASCII (UTF-16, UTF-32) are returned as they are.
QByteArray WithContentPolicy(const QByteArray &page, const QByteArray &charset, const QByteArray &policy);
