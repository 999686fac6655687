/*
 * Builds a JSON picture of a widget tree by recursion, one object per view with its children
 * nested inside. The same window is passed down unchanged, so every frame is measured from its top
 * left corner.
 */
#include "shell/ViewTree.h"

#include "platform/ui/HitTest.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QWidget>

namespace shell {
namespace {

QString className(const QWidget* view)
{
    // Drops the namespace: in "platform::Window" the last "::" is at 8, so the name starts at 10
    // and gives "Window".
    const QString name = QString::fromLatin1(view->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

bool isSelected(const QWidget* view)
{
    // A "selected" property decides whenever the view has one, even when it is false; the checked
    // state counts only without it.
    const QVariant selected = view->property("selected");
    if (selected.isValid())
        return selected.toBool();
    const auto* button = qobject_cast<const QAbstractButton*>(view);
    return button && button->isCheckable() && button->isChecked();
}

} // namespace

QJsonObject viewTree(const QWidget* view, const QWidget* window)
{
    QJsonObject node;
    node.insert(QStringLiteral("class"), className(view));
    // mapTo() needs window to be an ancestor of view.
    const QPoint origin = view == window ? QPoint(0, 0) : view->mapTo(window, QPoint(0, 0));
    node.insert(QStringLiteral("frame"), QJsonArray{origin.x(), origin.y(), view->width(), view->height()});
    const std::optional<QString> text = platform::viewText(view);
    // Null means the view has no text at all, while an empty text stays "".
    node.insert(QStringLiteral("text"), text ? QJsonValue(*text) : QJsonValue());
    const QVariant picture = view->property(platform::kPictureProperty);
    node.insert(QStringLiteral("picture"), picture.isValid() && !picture.toString().isEmpty()
                                               ? QJsonValue(picture.toString())
                                               : QJsonValue());
    // This is the view's own flag: a child of a hidden view may still report false here.
    node.insert(QStringLiteral("hidden"), view->isHidden());
    node.insert(QStringLiteral("enabled"), view->isEnabled());
    node.insert(QStringLiteral("selected"), isSelected(view));
    QJsonArray children;
    // Child widgets that are windows of their own are left out with everything below them.
    for (const QObject* child : view->children())
        if (const auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow())
            children.append(viewTree(w, window));
    node.insert(QStringLiteral("children"), children);
    return node;
}

} // namespace shell
