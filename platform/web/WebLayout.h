#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

#include "platform/web/WebDocument.h"

namespace platform {

// One laid-out piece of the page, in page coordinates.
struct WebBox {
    enum class Kind { Text, Image, Field, Marker, Rule };
    Kind kind = Kind::Text;
    QRectF rect{};
    qreal baseline = 0; // Text and Marker
    QString text{};     // Text and Marker; for a picture that could not be shown, its alternative text
    WebStyle style{};
    int action = -1;
    int image = -1; // Image; also set on the alternative text of a picture that failed
    int field = -1;
};

// Where one block of the document lies: its boxes begin at firstBox.
struct WebBlockPlace {
    qsizetype firstBox = 0;
    qreal top = 0;
    qreal bottom = 0;
};

struct WebPageLayout {
    QList<WebBox> boxes; // in reading order
    qreal height = 0;
    QList<WebBlockPlace> blocks; // one per block of the document
};

// Lays a document out at a given width: text wraps at the line-break opportunities of its
// language, a word wider than the line is cut between letters, pictures are scaled down to fit,
// so that nothing is ever wider than the view.
class WebLayout {
public:
    static constexpr qreal kMargin = 8;
    static constexpr qreal kIndent = 18;

    struct Pictures {
        // The natural size of a loaded picture, absent while it loads.
        std::function<std::optional<QSizeF>(int image)> size;
        // A picture that will never load: its alternative text is shown instead.
        std::function<bool(int image)> failed;
    };

    static WebPageLayout layout(const WebDocument& doc, qreal width, const QFont& base,
                                const Pictures& pictures);
    // The same layout once pictures of some blocks arrived or failed: only those blocks are laid
    // out again, the others keep their boxes and move with them, so a picture costs its block.
    static WebPageLayout relayout(WebPageLayout previous, const QSet<int>& changedBlocks,
                                  const WebDocument& doc, qreal width, const QFont& base,
                                  const Pictures& pictures);

    static QFont font(const QFont& base, const WebStyle& style);
    static QSizeF fieldSize(const WebField& field, const QFont& base, qreal maxWidth);
};

} // namespace platform
