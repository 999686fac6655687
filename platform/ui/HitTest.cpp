/*
 * Reads what a widget shows as text and searches a widget tree for the view on top at a point, or
 * with a given text or picture. The searches walk the tree in drawing order and overwrite their
 * result on each match, so the last match wins. visibleFrame decides whether a match is on show.
 * touchTargetAt asks Qt instead, because touches skip some views that a search by sight must find.
 */
#include "platform/ui/HitTest.h"

#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace platform {
namespace {

// Calls visit on root's views in drawing order: a parent before its children, and children
// from the bottom of the stack up, so the last one visited at a place is the topmost there.
template <typename Visit> void inDrawingOrder(QWidget* view, const Visit& visit)
{
    visit(view);
    // children() also holds objects that are not widgets, such as layouts. A hidden child or a
    // separate window is skipped with its whole subtree; the root is visited without this test.
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden())
            inDrawingOrder(w, visit);
}

} // namespace

std::optional<QString> viewText(const QWidget* view)
{
    if (!view)
        return std::nullopt;
    if (const auto* button = qobject_cast<const QAbstractButton*>(view))
        return button->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(view))
        return line->displayText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(view))
        return edit->toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(view))
        return plain->toPlainText();
    if (const auto* label = qobject_cast<const QLabel*>(view)) {
        // For AutoText, QLabel decides by the same mightBeRichText guess, so tags are stripped
        // where the label would render them.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    if (const QVariant own = view->property(kTextProperty); own.isValid())
        return own.toString();
    return std::nullopt;
}

QRect visibleFrame(const QWidget* view, const QWidget* root)
{
    if (!view || !root)
        return {};
    QRect frame(view->mapTo(root, QPoint(0, 0)), view->size());
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        if (w->isHidden())
            return {};
        // Each ancestor cuts the frame further: a view 50 wide at x = 300 in a root 320 wide keeps
        // 20.
        frame &= QRect(w->mapTo(root, QPoint(0, 0)), w->size());
        if (w == root)
            return frame;
    }
    return {};
}

QWidget* topmostViewAt(QWidget* root, const QPoint& point)
{
    QWidget* found = nullptr;
    inDrawingOrder(root, [&](QWidget* w) {
        if (visibleFrame(w, root).contains(point))
            found = w;
    });
    return found;
}

QWidget* touchTargetAt(QWidget* root, const QPoint& point)
{
    // childAt passes over views with WA_TransparentForMouseEvents, and gives null where only root
    // itself is hit.
    QWidget* child = root->childAt(point);
    return child ? child : root;
}

QWidget* topmostViewWithText(QWidget* root, const QString& text, bool contains)
{
    QWidget* found = nullptr;
    inDrawingOrder(root, [&](QWidget* w) {
        const std::optional<QString> shown = viewText(w);
        if (!shown || (contains ? !shown->contains(text) : *shown != text))
            return;
        if (!visibleFrame(w, root).isEmpty())
            found = w;
    });
    return found;
}

QWidget* topmostViewWithPicture(QWidget* root, const QString& name)
{
    QWidget* found = nullptr;
    inDrawingOrder(root, [&](QWidget* w) {
        if (w->property(kPictureProperty).toString() == name && !visibleFrame(w, root).isEmpty())
            found = w;
    });
    return found;
}

} // namespace platform
