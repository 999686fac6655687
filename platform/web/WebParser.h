#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "platform/web/WebDocument.h"

namespace platform {

// Reads WML decks and XHTML pages with libxml2's lenient HTML parser. Whatever it cannot show is
// skipped; a page larger than the limits below is cut, never refused. Safe on any thread.
class WebParser {
public:
    static constexpr qsizetype kMaxPageBytes = 1024 * 1024;

    // card: the id of the WML card to show; empty for the first one.
    static WebDocument parse(const QByteArray& bytes, const QUrl& url, const QByteArray& contentType = {},
                             const QString& card = {});

    // The page's charset: the answer's Content-Type, a byte-order mark, the XML declaration, a
    // <meta>, else UTF-8.
    static QByteArray charset(const QByteArray& bytes, const QByteArray& contentType);
};

} // namespace platform
