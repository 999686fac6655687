/*
 * Turns the bytes of an HTML or WML page into a WebDocument of blocks, inline items, fields,
 * forms, pictures and actions. WebParser::parse() settles the charset, decodes the text, lets
 * libxml2 build a tree, finds the landmarks in it and hands the shown part to Builder. Builder
 * walks the tree recursively: a Context carries the inherited state down, while Builder itself
 * holds the one block being filled, which flush() moves into the document. Parts refer to each
 * other by their index in the document's lists, with -1 for none, so entries are appended and not
 * reordered. The size limits cut content and set the document's truncated flag, except the one on
 * scanned nodes.
 */
#include "platform/web/WebParser.h"

#include "platform/base/Log.h"
#include "platform/web/WebVariables.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Bounds that keep a hostile page from costing more than a real one ever does.
constexpr int kMaxDepth = 200;
// Counts the items added. Text merged into the item before it costs nothing here, which is why the
// characters have a limit of their own.
constexpr int kMaxInlines = 20000;
// Counted in appendText(), so after white space has been collapsed. Link addresses and field
// values do not count.
constexpr qsizetype kMaxTextChars = 300000;
constexpr int kMaxFields = 500;
constexpr int kMaxImages = 300;
constexpr int kMaxActions = 5000;
// Beyond this the search for landmarks stops with what it has found. Builder's walk has its own
// limits.
constexpr int kMaxScannedNodes = 200000;

// What an element does to the page. Many names share one value, and Builder::element() switches on
// it.
enum class Tag {
    Inline, // span, font, label and every element we do not know: its content is shown
    Skip,   // its content is not shown
    Break,
    Image,
    Input,
    TextArea,
    Select,
    Button,
    Do,
    Rule,
    Bold,
    Italic,
    Underline,
    Mono,
    Small,
    Big,
    Link,
    Anchor,
    Form,
    Paragraph,
    Heading,
    Division,
    Center,
    Quote,
    List,
    OrderedList,
    ListItem,
    Table,
    TableRow,
    TableCell,
    TableHeader,
    Pre,
};

// Names are compared exactly, which suffices because libxml2's HTML parser gives element names in
// lower case. A name missing from the table becomes Inline, so an unknown element still shows its
// content.
Tag tagOf(const char* name)
{
    static const QHash<QByteArray, Tag> tags = {
        {"head", Tag::Skip},
        {"script", Tag::Skip},
        {"style", Tag::Skip},
        {"title", Tag::Skip},
        {"template", Tag::Skip},
        {"iframe", Tag::Skip},
        {"object", Tag::Skip},
        {"embed", Tag::Skip},
        {"applet", Tag::Skip},
        {"noembed", Tag::Skip},
        {"frameset", Tag::Skip},
        {"svg", Tag::Skip},
        {"math", Tag::Skip},
        {"canvas", Tag::Skip},
        {"audio", Tag::Skip},
        {"video", Tag::Skip},
        {"map", Tag::Skip},
        {"onevent", Tag::Skip},
        {"timer", Tag::Skip},
        {"go", Tag::Skip},
        {"prev", Tag::Skip},
        {"refresh", Tag::Skip},
        {"noop", Tag::Skip},
        {"postfield", Tag::Skip},
        {"setvar", Tag::Skip},
        {"access", Tag::Skip},
        {"meta", Tag::Skip},
        {"link", Tag::Skip},
        {"option", Tag::Skip},
        {"optgroup", Tag::Skip},
        {"br", Tag::Break},
        {"img", Tag::Image},
        {"input", Tag::Input},
        {"textarea", Tag::TextArea},
        {"select", Tag::Select},
        {"button", Tag::Button},
        {"do", Tag::Do},
        {"hr", Tag::Rule},
        {"b", Tag::Bold},
        {"strong", Tag::Bold},
        {"i", Tag::Italic},
        {"em", Tag::Italic},
        {"cite", Tag::Italic},
        {"u", Tag::Underline},
        {"ins", Tag::Underline},
        {"tt", Tag::Mono},
        {"code", Tag::Mono},
        {"kbd", Tag::Mono},
        {"small", Tag::Small},
        {"big", Tag::Big},
        {"a", Tag::Link},
        {"anchor", Tag::Anchor},
        {"form", Tag::Form},
        {"p", Tag::Paragraph},
        {"h1", Tag::Heading},
        {"h2", Tag::Heading},
        {"h3", Tag::Heading},
        {"h4", Tag::Heading},
        {"h5", Tag::Heading},
        {"h6", Tag::Heading},
        {"div", Tag::Division},
        {"card", Tag::Division},
        {"wml", Tag::Division},
        {"fieldset", Tag::Division},
        {"section", Tag::Division},
        {"article", Tag::Division},
        {"header", Tag::Division},
        {"footer", Tag::Division},
        {"nav", Tag::Division},
        {"main", Tag::Division},
        {"aside", Tag::Division},
        {"address", Tag::Division},
        {"figure", Tag::Division},
        {"figcaption", Tag::Division},
        {"dl", Tag::Division},
        {"dt", Tag::Division},
        {"caption", Tag::Division},
        {"legend", Tag::Division},
        {"center", Tag::Center},
        {"blockquote", Tag::Quote},
        {"dd", Tag::Quote},
        {"ul", Tag::List},
        {"menu", Tag::List},
        {"dir", Tag::List},
        {"ol", Tag::OrderedList},
        {"li", Tag::ListItem},
        {"table", Tag::Table},
        {"thead", Tag::Table},
        {"tbody", Tag::Table},
        {"tfoot", Tag::Table},
        {"tr", Tag::TableRow},
        {"td", Tag::TableCell},
        {"th", Tag::TableHeader},
        {"pre", Tag::Pre},
        {"listing", Tag::Pre},
        {"xmp", Tag::Pre},
    };
    // The key borrows the node's name without copying it, which is enough because it is needed
    // just for this lookup.
    return tags.value(QByteArray::fromRawData(name, qstrlen(name)), Tag::Inline);
}

bool isElement(const xmlNode* n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && qstrcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

QString fromXml(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// Keeps a missing attribute (nullopt) apart from an empty one. addInput(), collectOptions() and
// addSelect() depend on that difference; other callers use attr(), which gives an empty string for
// both.
std::optional<QString> attribute(xmlNode* n, const char* name)
{
    xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    QString text = fromXml(value);
    // xmlGetProp() returns a copy that belongs to the caller.
    xmlFree(value);
    return text;
}

QString attr(xmlNode* n, const char* name)
{
    return attribute(n, name).value_or(QString());
}

// Gives 0 for anything that is not a positive whole number, so callers read 0 as "not given": "40"
// gives 40, "100%" and "-3" give 0, and "20000" is cut to 10000.
int intAttr(xmlNode* n, const char* name)
{
    bool ok = false;
    const int value = attr(n, name).trimmed().toInt(&ok);
    return ok && value > 0 ? std::min(value, 10000) : 0;
}

// The text of the node and all its descendants, without regard to tags or styles.
QString content(xmlNode* n)
{
    xmlChar* text = xmlNodeGetContent(n);
    if (!text)
        return {};
    QString out = fromXml(text);
    xmlFree(text);
    return out;
}

// A no-break space is not in this list, so it survives collapsing and the trimming at the end of a
// block.
bool isCollapsibleSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Turns each run of white space into one space: "a \n b" becomes "a b". A space at either end
// stays, because whether it shows depends on the neighbouring text; addText() and trimSpaces()
// settle that.
QString collapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (isCollapsibleSpace(c)) {
            if (!space)
                out += u' ';
            space = true;
        } else {
            out += c;
            space = false;
        }
    }
    return out;
}

// The align attribute comes first, and the style is read only if it is missing or blank. Another
// value, such as "justify", keeps the inherited alignment.
Qt::Alignment alignmentOf(xmlNode* n, Qt::Alignment inherited)
{
    static const QRegularExpression textAlign(QStringLiteral(R"(text-align\s*:\s*(center|right|left))"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString value = attr(n, "align").trimmed().toLower();
    if (value.isEmpty())
        value = textAlign.match(attr(n, "style")).captured(1).toLower();
    if (value == QLatin1String("center") || value == QLatin1String("middle"))
        return Qt::AlignHCenter;
    if (value == QLatin1String("right"))
        return Qt::AlignRight;
    if (value == QLatin1String("left"))
        return Qt::AlignLeft;
    return inherited;
}

// The numbering of one list. It lives in the element() call of the list, and the items reach it
// through Context::list.
struct ListState {
    bool ordered = false;
    int next = 1;
};

// What an element passes down to its content. element() takes it by value, so a change made for
// one element ends with that element and cannot leak to its siblings.
struct Context {
    WebStyle style{};
    // Index of the action that a tap on the content runs, or -1.
    int action = -1;
    Qt::Alignment align = Qt::AlignLeft;
    // Levels of indentation from lists and quotes, not the depth in the tree.
    int depth = 0;
    bool pre = false;
    int form = -1;
    // Set for everything below a table cell. Block elements then break the line instead of opening
    // a block, which would end the row.
    bool inCell = false;
    // Points into the call frame of an enclosing element(), which outlives the walk over its
    // children. Counting through the pointer is what makes siblings get successive numbers despite
    // the copied Context.
    ListState* list = nullptr;
};

// Turns the parsed tree into blocks of inline items, collapsing white space as a browser does.
class Builder {
public:
    // Keeps a reference, so the document must outlive the builder.
    explicit Builder(WebDocument& doc) : m_doc(doc) {}

    void walkChildren(xmlNode* parent, const Context& c, int depth)
    {
        // Bounds the recursion between walkChildren() and element(). Only the content of the node
        // that is too deep is left out; the walk goes on with the nodes after its ancestors.
        if (depth > kMaxDepth) {
            m_doc.truncated = true;
            return;
        }
        for (xmlNode* n = parent->children; n; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
                addText(fromXml(n->content), c);
            else if (n->type == XML_ELEMENT_NODE)
                element(n, c, depth + 1);
        }
    }

    // The <do> elements of a deck's <template> belong to every card.
    void addTemplate(xmlNode* templ, const Context& c)
    {
        for (xmlNode* n = templ->children; n; n = n->next)
            if (isElement(n, "do"))
                addDo(n, c);
    }

    // Must be called after the last node, since a block that is still open is not in the document
    // yet.
    void finish() { flush(); }

private:
    // Works in three steps: the switch adjusts this element's copy of the context or adds a
    // finished item and returns, then a block is opened or the line broken, then the children are
    // walked and the block is closed again.
    void element(xmlNode* n, Context c, int depth)
    {
        const Tag tag = tagOf(reinterpret_cast<const char*>(n->name));
        // Block elements open a block of their own; inside a table cell they only break the
        // line, so that the cell stays one column of its row.
        std::optional<WebBlock::Kind> opens;
        // True for an element that separates its content from its surroundings. If opens stays
        // empty, as for a form or a list, the current block is only closed, and loose text inside
        // gets a plain block from currentBlock().
        bool block = false;
        QString marker;
        ListState list;
        switch (tag) {
        case Tag::Skip:
            return;
        case Tag::Break:
            // A break in the page is added as it stands, so two in a row leave an empty line;
            // softBreak() would add just one.
            addInline({.kind = WebInline::Kind::Break}, c);
            return;
        case Tag::Image:
            addImage(n, c);
            return;
        case Tag::Input:
            addInput(n, c);
            return;
        case Tag::TextArea:
            addTextArea(n, c);
            return;
        case Tag::Select:
            addSelect(n, c);
            return;
        case Tag::Button:
            addButton(n, c);
            return;
        case Tag::Do:
            addDo(n, c);
            return;
        case Tag::Rule:
            if (c.inCell) {
                softBreak(c);
            } else {
                flush();
                // A marker still waiting from an empty list item must not jump over the rule to
                // the block after it.
                m_pendingMarker.clear();
                m_doc.blocks.append({.kind = WebBlock::Kind::Rule, .depth = c.depth});
            }
            return;
        case Tag::Bold:
            c.style.bold = true;
            break;
        case Tag::Italic:
            c.style.italic = true;
            break;
        case Tag::Underline:
            c.style.underline = true;
            break;
        case Tag::Mono:
            c.style.monospace = true;
            break;
        case Tag::Small:
            // Small text inside a heading or big text keeps the larger size, and nesting does not
            // shrink it further.
            if (c.style.sizeStep <= 0)
                c.style.sizeStep = -1;
            break;
        case Tag::Big:
            c.style.sizeStep = std::max(c.style.sizeStep, 1);
            break;
        case Tag::Link:
            // A link without a usable address keeps the surrounding action, so its text is still
            // shown, normally as plain text.
            if (const QString href = attr(n, "href").trimmed();
                !href.isEmpty() && !href.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
                c.action = addAction({.kind = WebAction::Kind::Navigate, .href = href});
            break;
        case Tag::Anchor:
            // Gives -1 if there is no task inside. The task elements themselves are skipped by the
            // walk, so just the anchor's text is shown.
            c.action = taskOf(n);
            break;
        case Tag::Form:
            block = true;
            c.form = addForm(n);
            break;
        case Tag::Paragraph:
            opens = WebBlock::Kind::Paragraph;
            c.align = alignmentOf(n, c.align);
            break;
        case Tag::Heading:
            opens = WebBlock::Kind::Heading;
            c.style.bold = true;
            // The digit in the name sets the size: h1 gives 5 - 1 = 4, h4 gives 1, h5 gives 0, and
            // h6 would give -1 but is held at 0.
            c.style.sizeStep = std::max(0, 5 - (n->name[1] - '0'));
            c.align = alignmentOf(n, c.align);
            break;
        case Tag::Division:
            opens = WebBlock::Kind::Plain;
            c.align = alignmentOf(n, c.align);
            break;
        case Tag::Center:
            opens = WebBlock::Kind::Plain;
            c.align = Qt::AlignHCenter;
            break;
        case Tag::Quote:
            opens = WebBlock::Kind::Plain;
            ++c.depth;
            break;
        case Tag::List:
        case Tag::OrderedList:
            block = true;
            ++c.depth;
            list.ordered = tag == Tag::OrderedList;
            // A missing or invalid start is 0 from intAttr() and becomes 1; start="5" makes the
            // first item "5.".
            list.next = std::max(1, intAttr(n, "start"));
            c.list = &list;
            break;
        case Tag::ListItem:
            opens = WebBlock::Kind::ListItem;
            // Writes the next number back to the list's own state, so that the following item
            // counts on from it.
            marker = c.list && c.list->ordered ? QString::number(c.list->next++) + QLatin1Char('.')
                                               : QStringLiteral("•");
            // An item outside any list is indented like one in a list.
            c.depth = std::max(c.depth, 1);
            // Takes the list away from the content: an item nested without a list of its own gets
            // a bullet and does not use up a number of the outer list.
            c.list = nullptr;
            break;
        case Tag::Table:
            block = true;
            break;
        case Tag::TableRow:
            opens = WebBlock::Kind::TableRow;
            break;
        case Tag::TableHeader:
        case Tag::TableCell:
            c.style.bold = c.style.bold || tag == Tag::TableHeader;
            // A cell of a table inside a cell stays in the outer cell, set off by a space. The
            // rows of the inner table are split by soft breaks.
            if (c.inCell) {
                appendText(QStringLiteral(" "), c);
            } else {
                // Before inCell is set, so that this cell may start a column. Neither opens nor
                // block is set, which keeps the row open when the cell ends.
                startCell(c);
                c.inCell = true;
            }
            break;
        case Tag::Pre:
            opens = WebBlock::Kind::Preformatted;
            c.pre = true;
            c.style.monospace = true;
            break;
        case Tag::Inline:
            break;
        }
        block = block || opens;
        if (block && c.inCell) {
            softBreak(c);
            // Inside a cell there is no block to hold the marker, so it becomes ordinary text.
            if (opens == WebBlock::Kind::ListItem)
                appendText(marker + u' ', c);
        } else if (opens) {
            openBlock(*opens, c, marker);
        } else if (block) {
            flush();
        }
        walkChildren(n, c, depth);
        // Ends the element even if a child has already closed its block. Text that follows a
        // nested block therefore starts a plain block with the alignment and depth of its own
        // context.
        if (block && c.inCell)
            softBreak(c);
        else if (block)
            flush();
    }

    // Asked before anything is added. It also records that content was dropped, so call it only
    // when there is something to add.
    bool full()
    {
        if (m_inlines < kMaxInlines && m_chars < kMaxTextChars)
            return false;
        m_doc.truncated = true;
        return true;
    }

    void openBlock(WebBlock::Kind kind, const Context& c, QString marker = {})
    {
        // Must come before the marker is read: for a paragraph that begins a list item, this
        // closes the empty item block and leaves its "•" in m_pendingMarker, where the next lines
        // pick it up for the paragraph.
        flush();
        if (marker.isEmpty())
            marker = std::exchange(m_pendingMarker, QString());
        m_block = {.kind = kind, .align = c.align, .depth = c.depth, .marker = marker};
        m_open = true;
    }

    // Opens a plain block for content that comes while none is open, so callers need not check. If
    // only white space arrives, the block stays empty and flush() drops it, putting any marker
    // back to wait.
    WebBlock& currentBlock(const Context& c)
    {
        if (!m_open) {
            m_block = {.kind = WebBlock::Kind::Plain,
                       .align = c.align,
                       .depth = c.depth,
                       .marker = std::exchange(m_pendingMarker, QString())};
            m_open = true;
        }
        return m_block;
    }

    // Where the inlines of the table cell being filled begin; 0 outside a table row.
    qsizetype cellStart() const { return m_open && !m_block.cells.isEmpty() ? m_block.cells.last() : 0; }

    // Drops the spaces that end the cell or block being filled.
    void trimSpaces()
    {
        // Goes back over several items if needed, since a text that becomes empty is removed and
        // the one before it is looked at. It stops at the start of the cell, which keeps the
        // offsets in cells valid.
        auto& inlines = m_block.inlines;
        while (inlines.size() > cellStart() && inlines.last().kind == WebInline::Kind::Text) {
            QString& text = inlines.last().text;
            while (!text.isEmpty() && isCollapsibleSpace(text.back()))
                text.chop(1);
            if (!text.isEmpty())
                return;
            inlines.removeLast();
        }
    }

    // ... and a line break there, which adds no empty line.
    void trimEnd()
    {
        // Trims on both sides of the break: with "a ", a break and then a space, the break is
        // reached only once that space is gone, and the space after "a" only once the break is
        // gone. Just one break is taken off.
        trimSpaces();
        if (m_block.inlines.size() > cellStart() && m_block.inlines.last().kind == WebInline::Kind::Break)
            m_block.inlines.removeLast();
        trimSpaces();
    }

    // Closes the current block and moves it to the document, or drops it if nothing is left in it.
    // Does nothing if no block is open, so it can be called freely.
    void flush()
    {
        if (!m_open)
            return;
        if (m_block.kind != WebBlock::Kind::Preformatted)
            trimEnd();
        m_open = false;
        // Trailing cells without content are dropped: for a cell with "a" and an empty one, cells
        // is 0, 1 with one item, and the 1 goes.
        while (!m_block.cells.isEmpty() && m_block.cells.last() >= m_block.inlines.size())
            m_block.cells.removeLast();
        if (!m_block.inlines.isEmpty())
            m_doc.blocks.append(std::move(m_block));
        else if (!m_block.marker.isEmpty()) // a list item that begins with a block: that block has the marker
            m_pendingMarker = m_block.marker;
    }

    void startCell(const Context& c)
    {
        // A cell outside a row gets a row of its own.
        if (!m_open || m_block.kind != WebBlock::Kind::TableRow)
            openBlock(WebBlock::Kind::TableRow, c);
        // The previous cell ends where the new one starts, so its end must be trimmed before the
        // offset is taken.
        trimEnd();
        // If the previous cell stayed empty, the new one takes over its offset. Offsets thus rise
        // strictly, and an empty cell takes up no column.
        if (m_block.cells.isEmpty() || m_block.cells.last() < m_block.inlines.size())
            m_block.cells.append(int(m_block.inlines.size()));
    }

    // A line break, unless the line is empty so far.
    void softBreak(const Context& c)
    {
        if (!m_open)
            return;
        // Spaces at the end would otherwise hide that the last item is already a break. Several
        // blocks that open or close at the same place in a cell thus give one break.
        trimSpaces();
        if (m_block.inlines.size() > cellStart() && m_block.inlines.last().kind != WebInline::Kind::Break)
            addInline({.kind = WebInline::Kind::Break}, c);
    }

    void addInline(WebInline item, const Context& c)
    {
        if (full())
            return;
        ++m_inlines;
        currentBlock(c).inlines.append(std::move(item));
    }

    // True where a collapsed space would be the first thing on a line.
    bool atLineStart(const Context& c)
    {
        const auto& inlines = currentBlock(c).inlines;
        if (inlines.size() <= cellStart() || inlines.last().kind == WebInline::Kind::Break)
            return true;
        // Also true after a space, so that white space collapses across elements: "a " followed by
        // " b" in bold becomes "a " and "b". After a picture or a field the space is kept.
        const auto& last = inlines.last();
        return last.kind == WebInline::Kind::Text && !last.text.isEmpty() && last.text.back().isSpace();
    }

    void addText(QString text, const Context& c)
    {
        // Done before the white space is handled, so that the result is collapsed or split into
        // lines like other text.
        if (m_doc.wml)
            text = substituteWmlVariables(text, {}, WebVariableContext::Text);
        if (c.pre) {
            // Line ends are unified first, or a carriage return would stay at the end of each
            // line. A tab becomes four spaces wherever it stands.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\t', QLatin1String("    "));
            const auto lines = text.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // A plain break, not a soft one, so that empty lines survive: "a\n\nb" gives a,
                // two breaks and b.
                if (i > 0)
                    addInline({.kind = WebInline::Kind::Break}, c);
                appendText(lines[i], c);
            }
            return;
        }
        text = collapseSpaces(text);
        if (text.startsWith(u' ') && atLineStart(c))
            text.remove(0, 1);
        appendText(text, c);
    }

    void appendText(const QString& text, const Context& c)
    {
        if (text.isEmpty() || full())
            return;
        m_chars += text.size();
        auto& inlines = currentBlock(c).inlines;
        // Text is joined to the item before it only within the same cell; across the border it
        // would end up in the previous column.
        if (inlines.size() > cellStart()) {
            auto& last = inlines.last();
            // A change of style or action needs an item of its own, because an item has just one
            // of each.
            if (last.kind == WebInline::Kind::Text && last.style == c.style && last.action == c.action) {
                last.text += text;
                return;
            }
        }
        addInline({.kind = WebInline::Kind::Text, .text = text, .style = c.style, .action = c.action}, c);
    }

    // Returns the index of the new action, or -1 at the limit, in which case the content is shown
    // but does nothing.
    int addAction(WebAction action)
    {
        if (m_doc.actions.size() >= kMaxActions) {
            m_doc.truncated = true;
            return -1;
        }
        m_doc.actions.append(std::move(action));
        return int(m_doc.actions.size() - 1);
    }

    // The task (<go>, <prev/>, <refresh/>) an <anchor> or a <do> runs.
    int taskOf(xmlNode* owner)
    {
        // The first task among the direct children wins, and later ones are ignored.
        for (xmlNode* n = owner->children; n; n = n->next) {
            if (isElement(n, "prev"))
                return addAction({.kind = WebAction::Kind::Back});
            if (isElement(n, "refresh"))
                return addAction({.kind = WebAction::Kind::Reload});
            if (!isElement(n, "go"))
                continue;
            WebAction go{.kind = WebAction::Kind::Go, .href = attr(n, "href").trimmed()};
            if (attr(n, "method").trimmed().compare(QLatin1String("post"), Qt::CaseInsensitive) == 0)
                go.method = "POST";
            // Names and values are kept as written and in page order, repeated names included.
            for (xmlNode* k = n->children; k; k = k->next) {
                if (isElement(k, "postfield"))
                    go.postfields.append({attr(k, "name"), attr(k, "value")});
                else if (isElement(k, "setvar"))
                    go.setvars.append({attr(k, "name"), attr(k, "value")});
            }
            return addAction(std::move(go));
        }
        return -1;
    }

    int addForm(xmlNode* n)
    {
        WebForm form{.action = attr(n, "action").trimmed()};
        if (attr(n, "method").trimmed().compare(QLatin1String("post"), Qt::CaseInsensitive) == 0)
            form.method = "POST";
        m_doc.forms.append(form);
        const int index = int(m_doc.forms.size() - 1);
        // The form is appended first because its action needs its index. This action names no
        // submitter, unlike those from addSubmitButton().
        m_doc.forms[index].implicitSubmit = addAction({.kind = WebAction::Kind::Submit, .form = index});
        return index;
    }

    // Returns the field's index, or -1 at the limit. A hidden field is in the list but gets no
    // place in the text, and a shown one stays in the list even if the page is too full for its
    // item.
    int addField(WebField field, const Context& c, bool shown)
    {
        if (m_doc.fields.size() >= kMaxFields) {
            m_doc.truncated = true;
            return -1;
        }
        m_doc.fields.append(std::move(field));
        const int index = int(m_doc.fields.size() - 1);
        if (shown)
            addInline({.kind = WebInline::Kind::Field, .field = index}, c);
        return index;
    }

    // A submit button of the XHTML form the context is in.
    void addSubmitButton(const QString& name, const QString& value, const QString& label, const Context& c)
    {
        // Without a form there is nothing to submit, so the button is left out.
        if (c.form < 0)
            return;
        const int index = addField({.type = WebField::Type::Button,
                                    .name = name,
                                    .value = value,
                                    .label = label.isEmpty() ? QStringLiteral("OK") : label,
                                    .form = c.form},
                                   c, true);
        // The field and its action name each other by index, so the action is filled in once the
        // field has its index.
        if (index >= 0)
            m_doc.fields[index].action =
                addAction({.kind = WebAction::Kind::Submit, .form = c.form, .submitter = index});
    }

    void addImage(xmlNode* n, const Context& c)
    {
        const QString alt = collapseSpaces(attr(n, "alt")).trimmed();
        const QString src = attr(n, "src").trimmed();
        // The alternative text takes the place of a picture that has no address or is over the
        // limit. Only the latter counts as truncation.
        if (src.isEmpty() || m_doc.images.size() >= kMaxImages) {
            m_doc.truncated = m_doc.truncated || !src.isEmpty();
            appendText(alt, c);
            return;
        }
        // A width or height of 0 means that the page gave no usable one; "50%" ends up as 0 too.
        m_doc.images.append({.src = src, .width = intAttr(n, "width"), .height = intAttr(n, "height")});
        addInline({.kind = WebInline::Kind::Image,
                   .text = alt,
                   .style = c.style,
                   .action = c.action,
                   .image = int(m_doc.images.size() - 1)},
                  c);
    }

    void addInput(xmlNode* n, const Context& c)
    {
        const QString type = attr(n, "type").trimmed().toLower();
        const QString name = attr(n, "name");
        const QString value = attr(n, "value");
        if (type == QLatin1String("submit") || type == QLatin1String("image")) {
            addSubmitButton(name, value, value.isEmpty() ? attr(n, "alt") : value, c);
            return;
        }
        // Nothing is shown for these types, and they add no field.
        if (type == QLatin1String("reset") || type == QLatin1String("button") ||
            type == QLatin1String("file"))
            return;
        WebField field{.name = name, .value = value, .form = c.form};
        if (type == QLatin1String("hidden")) {
            field.type = WebField::Type::Hidden;
            addField(field, c, false);
            return;
        }
        if (type == QLatin1String("checkbox") || type == QLatin1String("radio")) {
            field.type = type == QLatin1String("radio") ? WebField::Type::Radio : WebField::Type::Checkbox;
            // A box without a value sends "on", while an explicitly empty value stays empty.
            field.value = attribute(n, "value").value_or(QStringLiteral("on"));
            // The attribute counts by being there, whatever its value.
            field.checked = xmlHasProp(n, reinterpret_cast<const xmlChar*>("checked")) != nullptr;
            addField(field, c, true);
            return;
        }
        // Types not handled above, such as "email" or a missing one, become text inputs.
        field.type = type == QLatin1String("password") ? WebField::Type::Password : WebField::Type::Text;
        field.size = intAttr(n, "size");
        // A missing, zero or malformed limit leaves the field's default.
        if (const int max = intAttr(n, "maxlength"); max > 0)
            field.maxLength = max;
        addField(field, c, true);
    }

    void addTextArea(xmlNode* n, const Context& c)
    {
        QString value = content(n);
        // HTML ignores one line break right after the opening tag; further ones belong to the
        // value.
        if (value.startsWith(QLatin1String("\r\n")))
            value.remove(0, 2);
        else if (value.startsWith(u'\n'))
            value.remove(0, 1);
        const int rows = intAttr(n, "rows");
        // Rows are kept within 1 to 12: a missing count gives 3, and 40 gives 12.
        addField({.type = WebField::Type::TextArea,
                  .name = attr(n, "name"),
                  .value = value,
                  .form = c.form,
                  .size = intAttr(n, "cols"),
                  .rows = std::clamp(rows > 0 ? rows : 3, 1, 12)},
                 c, true);
    }

    // Fills both lists in step, so that nodes[i] is the element behind options[i]. Groups are
    // flattened without their labels, and the bound of 1000 covers the groups too, as they share
    // the list.
    static void collectOptions(xmlNode* parent, WebNameValues& options, QList<xmlNode*>& nodes)
    {
        for (xmlNode* n = parent->children; n && options.size() < 1000; n = n->next) {
            if (isElement(n, "optgroup")) {
                collectOptions(n, options, nodes);
            } else if (isElement(n, "option")) {
                const QString label = collapseSpaces(content(n)).trimmed();
                options.append({label, attribute(n, "value").value_or(label)});
                nodes.append(n);
            }
        }
    }

    void addSelect(xmlNode* n, const Context& c)
    {
        WebField field{.type = WebField::Type::Select, .name = attr(n, "name"), .form = c.form};
        QList<xmlNode*> nodes;
        collectOptions(n, field.options, nodes);
        if (field.options.isEmpty())
            return;
        // WML names the chosen option's value on the <select>; XHTML marks the option.
        const std::optional<QString> chosen = attribute(n, "value");
        // The first match wins. If the select has a value, marks on the options are ignored; with
        // no match at all, the field keeps its default selection.
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if ((chosen && field.options[i].second == *chosen) ||
                (!chosen && xmlHasProp(nodes[i], reinterpret_cast<const xmlChar*>("selected")))) {
                field.selected = int(i);
                break;
            }
        }
        addField(field, c, true);
    }

    void addButton(xmlNode* n, const Context& c)
    {
        const QString type = attr(n, "type").trimmed().toLower();
        // A button without a type submits, as HTML has it; other types are left out with their
        // content.
        if (!type.isEmpty() && type != QLatin1String("submit"))
            return;
        const QString value = attr(n, "value");
        const QString label = collapseSpaces(content(n)).trimmed();
        addSubmitButton(attr(n, "name"), value, label.isEmpty() ? value : label, c);
    }

    void addDo(xmlNode* n, const Context& c)
    {
        // Read first, so that an element without a task, or one whose action is over the limit,
        // shows no button.
        const int action = taskOf(n);
        if (action < 0)
            return;
        const QString label = collapseSpaces(attr(n, "label")).trimmed();
        // The button belongs to no form and runs its own task. The alignment and depth come from
        // the context if it has to open a block.
        const int index = addField({.type = WebField::Type::Button,
                                    .name = attr(n, "name"),
                                    .label = label.isEmpty() ? QStringLiteral("OK") : label},
                                   c, true);
        if (index >= 0)
            m_doc.fields[index].action = action;
    }

    WebDocument& m_doc;
    // Meaningful only while m_open is true, since flush() moves its content away; opening a block
    // assigns it anew.
    WebBlock m_block;
    bool m_open = false;
    // The marker of a list item whose block was closed empty, waiting for the next block that has
    // none of its own.
    QString m_pendingMarker;
    int m_inlines = 0;
    qsizetype m_chars = 0;
};

// The elements the page is read from, found in one bounded pass over the tree.
struct Landmarks {
    xmlNode* body = nullptr;
    xmlNode* title = nullptr;
    xmlNode* base = nullptr;
    xmlNode* wml = nullptr;
    xmlNode* templ = nullptr;
    QList<xmlNode*> cards{};
};

// Keeps its own stack instead of recursing, so a deeply nested page cannot exhaust the call stack.
// The first element of each kind is kept, while cards are collected in document order. The
// pointers belong to the tree and die with it.
Landmarks findLandmarks(xmlNode* root)
{
    Landmarks found;
    QList<xmlNode*> stack{root};
    int visited = 0;
    while (!stack.isEmpty() && visited++ < kMaxScannedNodes) {
        xmlNode* n = stack.takeLast();
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(n->name);
        if (!found.body && qstrcmp(name, "body") == 0)
            found.body = n;
        else if (!found.title && qstrcmp(name, "title") == 0)
            found.title = n;
        else if (!found.base && qstrcmp(name, "base") == 0)
            found.base = n;
        else if (!found.wml && qstrcmp(name, "wml") == 0)
            found.wml = n;
        else if (!found.templ && qstrcmp(name, "template") == 0)
            found.templ = n;
        else if (qstrcmp(name, "card") == 0) {
            found.cards.append(n);
            continue; // cards do not nest
        }
        // Children pushed last first so that the document order is kept.
        QList<xmlNode*> children;
        for (xmlNode* k = n->children; k; k = k->next)
            if (k->type == XML_ELEMENT_NODE)
                children.append(k);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.append(*it);
    }
    return found;
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Undecodable bytes become replacement characters, and an unknown charset falls back to UTF-8 with
// a line in the log.
QString decode(const QByteArray& bytes, const QByteArray& charset)
{
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        Log::line(QStringLiteral("web: unknown charset %1, read as UTF-8").arg(QString::fromLatin1(charset)));
        decoder = QStringDecoder(QStringDecoder::Utf8);
    }
    QString text = decoder.decode(bytes);
    // libxml2 works with zero-terminated strings, so a NUL must not reach it.
    text.replace(QChar(0), QChar::ReplacementCharacter);
    return text;
}

} // namespace

// The first source that names a charset wins: the header, then a byte order mark, the XML
// declaration and a meta element. The name is not checked here; decode() deals with unknown ones.
QByteArray WebParser::charset(const QByteArray& bytes, const QByteArray& contentType)
{
    static const QRegularExpression inHeader(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9._:\-]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inXml(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Covers both forms, charset="x" as an attribute and "text/html; charset=x" inside content,
    // since anything but ">" may come before the word.
    static const QRegularExpression inMeta(
        QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9._:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);

    if (const auto m = inHeader.match(QString::fromLatin1(contentType)); m.hasMatch())
        return m.captured(1).toLatin1();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (bytes.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (bytes.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    // Latin-1 maps each byte to one character, so the patterns can run before the charset is
    // known. A declaration after the first 4096 bytes is not seen.
    const QString head = QString::fromLatin1(bytes.left(4096));
    if (const auto m = inXml.match(head); m.hasMatch())
        return m.captured(1).toLatin1();
    if (const auto m = inMeta.match(head); m.hasMatch())
        return m.captured(1).toLatin1();
    return "UTF-8";
}

WebDocument WebParser::parse(const QByteArray& bytes, const QUrl& url, const QByteArray& contentType,
                             const QString& card)
{
    static std::once_flag once;
    // libxml2's global state has to be set up once before pages are parsed on several threads.
    std::call_once(once, [] { xmlInitParser(); });

    WebDocument doc;
    doc.baseUrl = url.adjusted(QUrl::RemoveFragment);
    doc.truncated = bytes.size() > kMaxPageBytes;
    const QByteArray page = bytes.left(kMaxPageBytes);
    // Decoded here rather than by libxml2 so that bad bytes become replacement characters instead
    // of switching the rest of the page to another charset.
    const QByteArray utf8 = decode(page, charset(page, contentType)).toUtf8();
    // A blank page yields a document that has just its address and the truncated flag.
    if (utf8.trimmed().isEmpty())
        return doc;

    // Owns the tree until parse() returns, which covers both the landmarks and the builder. The
    // document holds converted strings and no nodes.
    const std::unique_ptr<xmlDoc, DocFree> tree(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    xmlNode* root = tree ? xmlDocGetRootElement(tree.get()) : nullptr;
    if (!root)
        return doc;

    const Landmarks marks = findLandmarks(root);
    // Must be set before the builder runs, because addText() reads it. One sign is enough: a wml
    // element, a card or the content type.
    doc.wml = marks.wml || !marks.cards.isEmpty() || contentType.contains("vnd.wap.wml");
    if (marks.base)
        if (const QString href = attr(marks.base, "href").trimmed(); !href.isEmpty())
            doc.baseUrl = doc.baseUrl.resolved(QUrl(href));

    Builder builder(doc);
    if (doc.wml && !marks.cards.isEmpty()) {
        xmlNode* shown = marks.cards.first();
        // Looks for the card asked for by its id; if the id is repeated, the last one wins. An
        // empty or unknown id leaves the first card.
        for (xmlNode* c : marks.cards)
            if (!card.isEmpty() && attr(c, "id") == card)
                shown = c;
        // Names the card really shown, which may differ from the one asked for.
        doc.card = attr(shown, "id");
        doc.title = collapseSpaces(attr(shown, "title")).trimmed();
        builder.walkChildren(shown, {}, 0);
        if (marks.templ)
            builder.addTemplate(marks.templ, {});
    } else {
        if (marks.title)
            doc.title = collapseSpaces(content(marks.title)).trimmed();
        // Also taken for WML without cards. If the tree has no body, the walk starts at the root,
        // and elements such as head are skipped by their tag.
        builder.walkChildren(marks.body ? marks.body : root, {}, 0);
    }
    builder.finish();
    return doc;
}

} // namespace platform
