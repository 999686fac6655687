/*
 * Turns a parsed page into positioned boxes for a given width. Layouter::run() goes down the
 * blocks with m_y as the running height; a block's inlines become items, the items become pieces
 * at the places a line may break, and the pieces gather in m_line until finishLine() fixes their
 * baseline and moves them to m_boxes. Table rows first measure their cells, then lay each out like
 * a narrow block. relayout() takes the same path but carries over the boxes of unchanged blocks,
 * shifted to their new height.
 */
#include "platform/web/WebLayout.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <limits>
#include <map>
#include <vector>

namespace platform {

namespace {

// Holds the place of a picture or field in the text given to the line-break finder, as one
// character.
constexpr QChar kObject = QChar(0xFFFC);
constexpr qreal kFieldPad = 3; // around a field, so that neighbouring controls never touch

// Room wanted above and below a block. Neighbouring gaps merge: the larger counts, not their sum.
struct Spacing {
    qreal before;
    qreal after;
};

Spacing spacingOf(WebBlock::Kind kind)
{
    switch (kind) {
    case WebBlock::Kind::Paragraph:
    case WebBlock::Kind::Preformatted:
    case WebBlock::Kind::Rule:
        return {6, 6};
    case WebBlock::Kind::Heading:
        return {10, 6};
    case WebBlock::Kind::ListItem:
        return {2, 2};
    case WebBlock::Kind::TableRow:
        return {3, 3};
    case WebBlock::Kind::Plain:
        break;
    }
    return {0, 0};
}

int pixelSize(int sizeStep)
{
    // Indexed by step + 1: -1 gives 13, 0 gives 15 and 4 gives 23. Steps outside the range are
    // clamped to its ends.
    static constexpr int sizes[] = {13, 15, 17, 18, 20, 23};
    return sizes[std::clamp(sizeStep, -1, 4) + 1];
}

// One inline as the layout sees it: text, or a box that cannot be broken.
struct Item {
    // May differ from the source's kind: a picture that failed to load is laid out as Text with
    // its alternative text.
    WebBox::Kind kind;
    QString text{};
    QSizeF size{};
    const WebInline* source;
};

// The smallest part placed on a line. item is an index into the segment's items, not into the
// block's inlines.
struct Piece {
    int item;
    QString text{}; // Text only
    bool breakBefore;
    qreal width = 0; // with trailing spaces
    qreal ink = 0;   // without them
};

// A box waiting for its line to be complete. Its vertical place depends on the tallest item, so
// only offsets from the baseline are known so far.
struct LineItem {
    WebBox box;
    const WebInline* source;
    qreal top;    // offset of the box's top from the baseline
    qreal ascent; // what it needs above and below the baseline
    qreal descent;
};

// Serves one run: the finished boxes are moved out at its end. The document, the picture callbacks
// and the previous layout are borrowed from the caller.
class Layouter {
public:
    Layouter(const WebDocument& doc, qreal width, const QFont& base, const WebLayout::Pictures& pictures)
        : m_doc(doc), m_width(width), m_base(base), m_pictures(pictures)
    {
    }

    // With a previous layout of the same document at the same width, the blocks not in
    // `changed` take their boxes from it, moved to where they now begin.
    WebPageLayout run(WebPageLayout* previous = nullptr, const QSet<int>& changed = {})
    {
        // Blocks are matched by index, so a different number of them means a full layout.
        if (previous && previous->blocks.size() != m_doc.blocks.size())
            previous = nullptr;
        if (previous)
            m_boxes.reserve(previous->boxes.size());
        m_y = WebLayout::kMargin;
        qreal pendingAfter = 0;
        QList<WebBlockPlace> places;
        places.reserve(m_doc.blocks.size());
        for (qsizetype i = 0; i < m_doc.blocks.size(); ++i) {
            const WebBlock& block = m_doc.blocks[i];
            const Spacing spacing = spacingOf(block.kind);
            // After a paragraph (6 below), a heading (10 above) starts 10 lower, not 16. The first
            // block has just the page margin above it.
            if (i > 0)
                m_y += std::max(pendingAfter, spacing.before);
            const qsizetype firstBox = m_boxes.size();
            const qreal top = m_y;
            if (previous && !changed.contains(int(i)))
                moveBlock(*previous, i);
            else
                layoutBlock(block);
            // Recorded so that a later relayout can find this block's boxes and tell how far to
            // move them.
            places.append({firstBox, top, m_y});
            pendingAfter = spacing.after;
        }
        return {std::move(m_boxes), m_y + WebLayout::kMargin, std::move(places)};
    }

private:
    const QFontMetricsF& metrics(const WebStyle& style)
    {
        // Packs the style into one number: four flag bits, then the size step plus 2, which keeps
        // step -1 positive. Bold at step 4 gives 1 + 6 × 16 = 97.
        const int key = int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2 |
                        int(style.monospace) << 3 | (style.sizeStep + 2) << 4;
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.try_emplace(key, WebLayout::font(m_base, style)).first;
        // The reference stays valid while more styles are added, since std::map does not move its
        // entries.
        return it->second;
    }

    // Extra room above and below a line's text: 15% of the font size on each side, so 2.25 for
    // 15-pixel text.
    qreal halfLeading(const WebStyle& style) { return pixelSize(style.sizeStep) * 0.15; }

    std::optional<QSizeF> pictureSize(int image, qreal available)
    {
        const WebImage& declared = m_doc.images[image];
        const std::optional<QSizeF> natural = m_pictures.size ? m_pictures.size(image) : std::nullopt;
        QSizeF size;
        // With both sides declared the picture gets its room before its natural size is known.
        // With one, the other follows the natural proportions: width 100 for a 200 × 50 picture
        // gives 100 × 25. With neither known, it has no size yet.
        if (declared.width > 0 && declared.height > 0)
            size = QSizeF(declared.width, declared.height);
        else if (!natural || natural->isEmpty())
            return std::nullopt;
        else if (declared.width > 0)
            size = QSizeF(declared.width, declared.width * natural->height() / natural->width());
        else if (declared.height > 0)
            size = QSizeF(declared.height * natural->width() / natural->height(), declared.height);
        else
            size = *natural;
        // Too wide a picture shrinks in proportion: 600 × 300 in a room of 300 becomes 300 × 150.
        if (size.width() > available)
            size = QSizeF(available, size.height() * available / size.width());
        return size;
    }

    // Inlines that produce nothing are left out: line breaks, pictures of unknown size, and failed
    // pictures without alternative text. The result can therefore be empty even for a range that
    // has inlines.
    std::vector<Item> items(const WebBlock& block, qsizetype from, qsizetype to, qreal available)
    {
        std::vector<Item> out;
        for (qsizetype i = from; i < to; ++i) {
            const WebInline& in = block.inlines[i];
            switch (in.kind) {
            case WebInline::Kind::Text:
                out.push_back({WebBox::Kind::Text, in.text, {}, &in});
                break;
            case WebInline::Kind::Image:
                if (m_pictures.failed && m_pictures.failed(in.image)) {
                    if (!in.text.isEmpty())
                        out.push_back({WebBox::Kind::Text, in.text, {}, &in});
                } else if (const auto size = pictureSize(in.image, available)) {
                    out.push_back({WebBox::Kind::Image, {}, *size, &in});
                }
                break;
            case WebInline::Kind::Field:
                out.push_back(
                    {WebBox::Kind::Field,
                     {},
                     WebLayout::fieldSize(m_doc.fields[in.field], m_base, available - 2 * kFieldPad),
                     &in});
                break;
            case WebInline::Kind::Break:
                break;
            }
        }
        return out;
    }

    // Text made of spaces alone comes back empty.
    static QString withoutTrailingSpaces(const QString& text)
    {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        return text.left(end);
    }

    void measure(Piece& piece, const Item& item)
    {
        if (item.kind == WebBox::Kind::Text) {
            const QFontMetricsF& fm = metrics(item.source->style);
            piece.width = fm.horizontalAdvance(piece.text);
            piece.ink = fm.horizontalAdvance(withoutTrailingSpaces(piece.text));
        } else {
            // Boxes have no trailing space to drop, so both widths agree. A check box 20 wide
            // takes 26 with its padding.
            piece.width = piece.ink =
                item.size.width() + (item.kind == WebBox::Kind::Field ? 2 * kFieldPad : 0);
        }
    }

    // Pieces between line-break opportunities; a piece without breakBefore sticks to the one before.
    std::vector<Piece> pieces(const std::vector<Item>& items, qreal available)
    {
        // Breaks are sought in the segment's whole text, so a change of style inside a word is no
        // place to break. "un" followed by "do it" allows a break only after "undo ", giving the
        // pieces "un", "do " and "it", of which "do " sticks to "un".
        QString joined;
        for (const Item& item : items)
            joined += item.kind == WebBox::Kind::Text ? item.text : QString(kObject);
        // One more than the text's length, because the finder also reports the end as a boundary.
        std::vector<bool> breakAt(joined.size() + 1, false);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, joined);
        // The finder returns -1 when no boundary is left, which ends the loop.
        for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
            breakAt[p] = true;

        std::vector<Piece> out;
        qsizetype start = 0;
        bool afterObject = false;
        for (int i = 0; i < int(items.size()); ++i) {
            const Item& item = items[i];
            if (item.kind != WebBox::Kind::Text) {
                // A box may start a new line, and so may the text right after it, whatever the
                // finder says.
                out.push_back({i, {}, true});
                afterObject = true;
                ++start;
                continue;
            }
            qsizetype from = start;
            for (qsizetype p = start + 1; p <= start + item.text.size(); ++p) {
                // An item's end cuts a piece even where no break is allowed, since a piece has a
                // single style.
                if (breakAt[p] || p == start + item.text.size()) {
                    out.push_back(
                        {i, joined.mid(from, p - from), from == start ? breakAt[from] || afterObject : true});
                    from = p;
                }
            }
            afterObject = false;
            start += item.text.size();
        }
        // Measured before splitting, which needs the widths to tell which words are too wide.
        for (Piece& piece : out)
            measure(piece, items[piece.item]);
        return splitWideWords(std::move(out), items, available);
    }

    // A word wider than the line is cut between letters.
    std::vector<Piece> splitWideWords(std::vector<Piece> in, const std::vector<Item>& items, qreal available)
    {
        // A word here is a piece together with those that stick to it, up to the next permitted
        // break.
        std::vector<Piece> out;
        for (size_t w = 0; w < in.size();) {
            size_t end = w + 1;
            qreal width = in[w].ink;
            while (end < in.size() && !in[end].breakBefore) {
                // Spaces after an inner piece count, as more of the word follows them; those after
                // the last piece do not.
                width += in[end - 1].width - in[end - 1].ink + in[end].ink;
                ++end;
            }
            for (size_t p = w; p < end; ++p) {
                // The whole word's width decides, so every text piece of a wide word is split,
                // even one that would fit by itself. Pictures and fields stay whole.
                if (width <= available || items[in[p].item].kind != WebBox::Kind::Text) {
                    out.push_back(in[p]);
                    if (width > available)
                        out.back().breakBefore = true;
                    continue;
                }
                // Cuts at grapheme boundaries, so a combining mark stays with its letter. Each
                // letter may start a line, and place() joins those that land on the same line into
                // one box again.
                QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, in[p].text);
                qsizetype from = 0;
                for (qsizetype q = letters.toNextBoundary(); q > 0; q = letters.toNextBoundary()) {
                    Piece letter{in[p].item, in[p].text.mid(from, q - from), true};
                    measure(letter, items[letter.item]);
                    out.push_back(letter);
                    from = q;
                }
            }
            w = end;
        }
        return out;
    }

    void moveBlock(WebPageLayout& previous, qsizetype block)
    {
        const WebBlockPlace& was = previous.blocks[block];
        // A block's boxes run up to the next block's first box; the last block's run to the end of
        // the list.
        const qsizetype end =
            block + 1 < previous.blocks.size() ? previous.blocks[block + 1].firstBox : previous.boxes.size();
        // A block that was at 100 to 130 and now begins at 140 moves by 40 and leaves m_y at 170.
        const qreal dy = m_y - was.top;
        for (qsizetype b = was.firstBox; b < end; ++b) {
            WebBox& box = previous.boxes[b];
            if (dy != 0) {
                box.rect.translate(0, dy);
                if (box.kind == WebBox::Kind::Text || box.kind == WebBox::Kind::Marker)
                    box.baseline += dy;
            }
            // The box is moved out, so the previous layout is used up by the run.
            m_boxes.append(std::move(box));
        }
        m_y = was.bottom + dy;
    }

    void layoutBlock(const WebBlock& block)
    {
        // Deep indentation never takes more than half the width.
        const qreal room = std::max<qreal>(2, m_width - 2 * WebLayout::kMargin);
        const qreal left = WebLayout::kMargin + std::min(block.depth * WebLayout::kIndent, room / 2);
        // At least 1 wide, so the line width stays positive on a page narrower than its margins.
        const qreal right = left + std::max<qreal>(1, m_width - WebLayout::kMargin - left);
        if (block.kind == WebBlock::Kind::Rule) {
            m_boxes.append({.kind = WebBox::Kind::Rule, .rect = QRectF(left, m_y, right - left, 1)});
            m_y += 1;
            return;
        }
        // Cleared so that the marker cannot take the baseline of an earlier block.
        m_firstBaseline.reset();
        // A row with fewer than two filled cells needs no sharing of width and is laid out like a
        // paragraph.
        if (const auto cells = cellRanges(block); cells.size() > 1)
            layoutRow(block, cells, left, right);
        else
            layoutRange(block, 0, block.inlines.size(), left, right);
        // A block whose content left no line has no baseline to align with, so it gets no marker.
        // The marker ends 6 to the left of the text, in the indentation.
        if (!block.marker.isEmpty() && m_firstBaseline) {
            const QFontMetricsF& fm = metrics({});
            const qreal w = fm.horizontalAdvance(block.marker);
            m_boxes.append({.kind = WebBox::Kind::Marker,
                            .rect = QRectF(left - w - 6, *m_firstBaseline - fm.ascent(), w, fm.height()),
                            .baseline = *m_firstBaseline,
                            .text = block.marker});
        }
    }

    // Line breaks cut a range of inlines into segments, each starting on a new line.
    void layoutRange(const WebBlock& block, qsizetype from, qsizetype to, qreal left, qreal right)
    {
        qsizetype start = from;
        // The end of the range counts as a break, so the last segment is laid out too. Two breaks
        // in a row leave an empty segment between them, which becomes a blank line.
        for (qsizetype i = from; i <= to; ++i) {
            if (i < to && block.inlines[i].kind != WebInline::Kind::Break)
                continue;
            layoutSegment(block, start, i, left, right);
            start = i + 1;
        }
    }

    using Range = std::pair<qsizetype, qsizetype>;

    static std::vector<Range> cellRanges(const WebBlock& block)
    {
        std::vector<Range> out;
        if (block.kind != WebBlock::Kind::TableRow || block.cells.isEmpty())
            return out;
        // With starts {0, 2} and five inlines the ranges are 0 to 2 and 2 to 5. Inlines before the
        // first start form a cell of their own, empty cells are dropped, and a start lower than an
        // earlier one is passed over.
        qsizetype from = 0;
        for (qsizetype i = 0; i <= block.cells.size(); ++i) {
            const qsizetype to = i < block.cells.size() ? block.cells[i] : block.inlines.size();
            if (to > from)
                out.emplace_back(from, to);
            from = std::max(from, to);
        }
        return out;
    }

    // What a cell asks for: narrower than min, a word would be cut; wider than preferred, the room
    // is unused.
    struct Extent {
        qreal min = 0;       // the widest word or picture
        qreal preferred = 0; // the longest line, unbroken
    };

    Extent measureRange(const WebBlock& block, qsizetype from, qsizetype to, qreal available)
    {
        Extent extent;
        qsizetype start = from;
        for (qsizetype i = from; i <= to; ++i) {
            if (i < to && block.inlines[i].kind != WebInline::Kind::Break)
                continue;
            // The unlimited width keeps words whole, so that min is a real word's width; pictures
            // are still scaled down to the room of the row.
            const std::vector<Piece> list =
                pieces(items(block, start, i, available), std::numeric_limits<qreal>::max());
            qreal line = 0;
            qreal word = 0;
            for (size_t p = 0; p < list.size(); ++p) {
                if (list[p].breakBefore)
                    word = 0;
                word += list[p].ink +
                        (p + 1 < list.size() && !list[p + 1].breakBefore ? list[p].width - list[p].ink : 0);
                extent.min = std::max(extent.min, word);
                // Trailing spaces count once something follows them. With "big " 34 wide (30
                // without its space) and "cat" 28 wide, min is 30 and preferred is 34 + 28 = 62.
                extent.preferred = std::max(extent.preferred, line + list[p].ink);
                line += list[p].width;
            }
            start = i + 1;
        }
        return extent;
    }

    // The cells of a row side by side, each as wide as its content asks while the row fits,
    // sharing out what is left when it does not; each cell is centred on the row's height.
    void layoutRow(const WebBlock& block, const std::vector<Range>& cells, qreal left, qreal right)
    {
        constexpr qreal gap = 8;
        // The gaps between cells come off before the width is shared.
        const qreal available = std::max<qreal>(1, right - left - gap * qreal(cells.size() - 1));
        std::vector<Extent> extents;
        qreal sumMin = 0;
        qreal sumPreferred = 0;
        for (const auto& [from, to] : cells) {
            extents.push_back(measureRange(block, from, to, available));
            sumMin += extents.back().min;
            sumPreferred += extents.back().preferred;
        }
        // Rounded up where there is room, so that a cell's longest line still fits in it.
        const bool roomy = sumPreferred + qreal(cells.size()) <= available;
        std::vector<qreal> widths;
        for (const Extent& e : extents) {
            qreal w = e.preferred;
            if (!roomy) {
                // If even the minimums are too wide, each cell shrinks in proportion: 150 and 50
                // in 100 become 75 and 25. Otherwise each gets its minimum plus a share of the
                // rest by how much more it wants: minimums 50 and 50 with preferences 100 and 300
                // in 200 become 66 and 133.
                w = sumMin >= available ? available * e.min / std::max<qreal>(sumMin, 1)
                                        : e.min + (e.preferred - e.min) * (available - sumMin) /
                                                      std::max<qreal>(sumPreferred - sumMin, 1);
            }
            // Rounding down keeps the shared widths within the available room.
            widths.push_back(std::max<qreal>(1, roomy ? std::ceil(w) : std::floor(w)));
        }

        const qreal top = m_y;
        qreal x = left;
        qreal rowHeight = 0;
        std::vector<std::pair<qsizetype, qreal>> laid; // first box, height
        for (size_t i = 0; i < cells.size(); ++i) {
            // Every cell starts at the row's top; m_y is set back because the cell before moved it
            // down.
            m_y = top;
            // The index of the cell's first box is noted now, so the centring pass can find its
            // boxes.
            laid.emplace_back(m_boxes.size(), 0);
            layoutRange(block, cells[i].first, cells[i].second, x, x + widths[i]);
            laid.back().second = m_y - top;
            rowHeight = std::max(rowHeight, m_y - top);
            x += widths[i] + gap;
        }
        for (size_t i = 0; i < laid.size(); ++i) {
            const qsizetype end = i + 1 < laid.size() ? laid[i + 1].first : m_boxes.size();
            // A cell 25 high in a row of 60 moves down by 17; whole steps keep the text's placing
            // within the cell unchanged.
            const qreal dy = std::floor((rowHeight - laid[i].second) / 2);
            for (qsizetype b = laid[i].first; b < end; ++b) {
                m_boxes[b].rect.translate(0, dy);
                m_boxes[b].baseline += dy;
            }
        }
        // The tallest cell decides where the row ends, not the one laid out last.
        m_y = top + rowHeight;
        // A list marker stands on the middle of the row.
        const QFontMetricsF& fm = metrics({});
        // Replaces the baseline left by the cells. With the row from 100 to 140, ascent 12 and
        // descent 4 it is 124, so the marker spans 112 to 128, around the middle at 120.
        m_firstBaseline = top + rowHeight / 2 + (fm.ascent() - fm.descent()) / 2;
    }

    // The inlines between two line breaks.
    void layoutSegment(const WebBlock& block, qsizetype from, qsizetype to, qreal left, qreal right)
    {
        const std::vector<Item> all = items(block, from, to, right - left);
        const std::vector<Piece> list = pieces(all, right - left);
        // Nothing to place, as between two breaks: the segment still takes the height of one body
        // line.
        if (list.empty()) {
            const QFontMetricsF& fm = metrics({});
            m_y += fm.height() + 2 * halfLeading({});
            return;
        }
        m_line.clear();
        qreal x = left;
        qreal inkRight = left;
        // Goes word by word, so pieces that stick together move to the next line together.
        for (size_t w = 0; w < list.size();) {
            size_t end = w + 1;
            qreal width = list[w].ink;
            while (end < list.size() && !list[end].breakBefore) {
                width += list[end - 1].width - list[end - 1].ink + list[end].ink;
                ++end;
            }
            // The first word on a line is placed even if it is too wide, or the loop would make no
            // headway. Trailing spaces may hang over: at 250 with the right edge at 300, a word of
            // 50 fits although its space does not. The 0.01 absorbs rounding in the summed widths.
            if (!m_line.empty() && x + width > right + 0.01) {
                finishLine(block.align, right, inkRight);
                x = inkRight = left;
            }
            for (size_t p = w; p < end; ++p)
                place(list[p], all[list[p].item], x, inkRight);
            w = end;
        }
        finishLine(block.align, right, inkRight);
    }

    // Adds a piece to the current line and advances x. The piece is a copy because spaces may be
    // cut from it here.
    void place(Piece piece, const Item& item, qreal& x, qreal& inkRight)
    {
        const WebInline& in = *item.source;
        if (item.kind != WebBox::Kind::Text) {
            const bool field = item.kind == WebBox::Kind::Field;
            const qreal pad = field ? kFieldPad : 0;
            const QFontMetricsF& fm = metrics({});
            const qreal h = item.size.height();
            // Fields sit on the middle of the text around them, pictures on its baseline.
            const qreal above = field ? (fm.ascent() - fm.descent()) / 2 + h / 2 : h;
            // With ascent 12 and descent 4, a field 20 high reaches 14 above the baseline and 6
            // below, centred 4 above it like the text. Padding enters the line's height and the
            // box's offset, not the box's size.
            m_line.push_back({.box = {.kind = item.kind,
                                      .rect = QRectF(x + pad, 0, item.size.width(), h),
                                      .text = in.text,
                                      .style = in.style,
                                      .action = in.action,
                                      .image = in.image,
                                      .field = in.field},
                              .source = &in,
                              .top = -above,
                              .ascent = above + pad,
                              .descent = h - above + pad});
            x += piece.width;
            inkRight = x;
            return;
        }
        const QFontMetricsF& fm = metrics(in.style);
        if (m_line.empty()) {
            qsizetype skip = 0;
            // Spaces at the start of a line are dropped and the piece measured again. If nothing
            // is left, x stays put and the next piece is treated as the first.
            while (skip < piece.text.size() && piece.text[skip].isSpace())
                ++skip;
            if (skip) {
                piece.text.remove(0, skip);
                measure(piece, item);
            }
            if (piece.text.isEmpty())
                return;
        }
        // Pieces of one inline on one line become a single box, so a link's text makes one box per
        // line, not one per word.
        if (!m_line.empty() && m_line.back().source == &in && m_line.back().box.kind == WebBox::Kind::Text) {
            WebBox& box = m_line.back().box;
            box.text += piece.text;
            box.rect.setWidth(box.rect.width() + piece.width);
        } else {
            const qreal lead = halfLeading(in.style);
            // Alternative text keeps its picture's index, so the box can still be traced to the
            // picture.
            m_line.push_back({.box = {.kind = WebBox::Kind::Text,
                                      .rect = QRectF(x, 0, piece.width, fm.height()),
                                      .text = piece.text,
                                      .style = in.style,
                                      .action = in.action,
                                      .image = in.kind == WebInline::Kind::Image ? in.image : -1},
                              .source = &in,
                              .top = -fm.ascent(),
                              .ascent = fm.ascent() + lead,
                              .descent = fm.descent() + lead});
        }
        // Must come before x advances: inkRight excludes the trailing spaces, x includes them.
        inkRight = x + piece.ink;
        x += piece.width;
    }

    void finishLine(Qt::Alignment align, qreal right, qreal inkRight)
    {
        // Spaces alone leave no items, so such a line adds no height.
        if (m_line.empty())
            return;
        // The greatest need above and below the baseline sets the line's height, so text of mixed
        // sizes shares one baseline.
        qreal ascent = 0;
        qreal descent = 0;
        for (const LineItem& item : m_line) {
            ascent = std::max(ascent, item.ascent);
            descent = std::max(descent, item.descent);
        }
        // Alignment ignores trailing spaces. With the ink ending at 200 and the right edge at 300,
        // centred lines move by 50 and right-aligned ones by 100; an overlong line is not moved
        // left.
        qreal shift = 0;
        if (align & Qt::AlignHCenter)
            shift = std::max<qreal>(0, (right - inkRight) / 2);
        else if (align & Qt::AlignRight)
            shift = std::max<qreal>(0, right - inkRight);
        const qreal baseline = m_y + ascent;
        for (LineItem& item : m_line) {
            item.box.rect.moveTop(baseline + item.top);
            item.box.rect.translate(shift, 0);
            if (item.box.kind == WebBox::Kind::Text) {
                item.box.baseline = baseline;
                // The box ends where its last letter does; trailing spaces are nothing to tap.
                const QFontMetricsF& fm = metrics(item.box.style);
                item.box.text = withoutTrailingSpaces(item.box.text);
                // Boxes before the last keep the room of their trailing spaces, as the next box
                // was placed after it.
                if (&item == &m_line.back())
                    item.box.rect.setWidth(fm.horizontalAdvance(item.box.text));
            }
            m_boxes.append(std::move(item.box));
        }
        // Only the block's first line sets it, so a marker stands beside that line.
        if (!m_firstBaseline)
            m_firstBaseline = baseline;
        m_y += ascent + descent;
        m_line.clear();
    }

    const WebDocument& m_doc;
    const qreal m_width;
    const QFont m_base;
    const WebLayout::Pictures& m_pictures;
    std::map<int, QFontMetricsF> m_metrics;
    QList<WebBox> m_boxes;
    std::vector<LineItem> m_line;
    // Baseline of the current block's first line, empty until one is finished.
    std::optional<qreal> m_firstBaseline;
    qreal m_y = 0;
};

} // namespace

QFont WebLayout::font(const QFont& base, const WebStyle& style)
{
    QFont f = base;
    if (style.monospace) {
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
    }
    // Overrides any size set in the base font, which contributes its family and other traits.
    f.setPixelSize(pixelSize(style.sizeStep));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    return f;
}

QSizeF WebLayout::fieldSize(const WebField& field, const QFont& base, qreal maxWidth)
{
    const QFontMetricsF fm(font(base, {}));
    const qreal lineHeight = std::round(fm.height() + 12);
    // The available width wins over every minimum passed through here.
    const auto fit = [&](qreal w) { return std::min(maxWidth, std::round(w)); };
    switch (field.type) {
    case WebField::Type::Text:
    case WebField::Type::Password:
        // 20 characters when the page does not say, as browsers do.
        return {fit(std::max<qreal>(60, (field.size > 0 ? field.size : 20) * fm.averageCharWidth() + 16)),
                lineHeight};
    case WebField::Type::TextArea:
        // Takes the full width, with its height set by the number of rows.
        return {maxWidth, std::round(field.rows * fm.lineSpacing() + 12)};
    case WebField::Type::Button:
        return {fit(fm.horizontalAdvance(field.label) + 28), lineHeight + 2};
    case WebField::Type::Select: {
        // Wide enough for the longest label, so choosing another option does not change the
        // layout.
        qreal widest = 0;
        for (const auto& option : field.options)
            widest = std::max(widest, fm.horizontalAdvance(option.first));
        return {fit(widest + 40), lineHeight};
    }
    case WebField::Type::Checkbox:
    case WebField::Type::Radio:
        // Fixed size, not reduced to the available width.
        return {20, 20};
    case WebField::Type::Hidden:
        break;
    }
    return {0, 0};
}

WebPageLayout WebLayout::layout(const WebDocument& doc, qreal width, const QFont& base,
                                const Pictures& pictures)
{
    return Layouter(doc, width, base, pictures).run();
}

WebPageLayout WebLayout::relayout(WebPageLayout previous, const QSet<int>& changedBlocks,
                                  const WebDocument& doc, qreal width, const QFont& base,
                                  const Pictures& pictures)
{
    // The previous layout is this function's own copy, so its boxes can be moved out. Blocks not
    // named as changed are not measured again, so the width and font must be those of the previous
    // layout, and each block whose content or picture sizes changed must be named.
    return Layouter(doc, width, base, pictures).run(&previous, changedBlocks);
}

} // namespace platform
