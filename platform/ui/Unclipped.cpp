/*
 * Hosts a widget in an ancestor of its logical parent while keeping it tied to that parent. A link
 * object, owned by the placed widget, picks the host in place(), then filters the events of the
 * parent and of the ancestors below the host. Moves, restacking and visibility changes there lead
 * to sync(), which updates the widget's geometry, stacking and visibility; a change of parent
 * leads back to place().
 */
#include "platform/ui/Unclipped.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

// The link class has no Q_OBJECT, so findChild() cannot tell it from other QObject children by
// type; this name does.
const char kLinkName[] = "lumikoUnclipped";

// Lives as a child of the placed widget and follows its logical parent's branch.
class UnclippedLink : public QObject {
public:
    UnclippedLink(QWidget* child, QWidget* parent, const QRect& frame)
        : QObject(child), m_child(child), m_parent(parent), m_frame(frame)
    {
        setObjectName(kLinkName);
        // Stands in for Qt's ownership, since the child is usually not inside its logical parent.
        connect(parent, &QObject::destroyed, child, &QObject::deleteLater);
        place();
    }

    QWidget* logical() const { return m_parent; }

    void setFrame(const QRect& frame)
    {
        m_frame = frame;
        place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            sync();
            break;
        case QEvent::ParentChange:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The ancestor to hold the child: the nearest one whose rectangle holds the frame whole.
    QWidget* chooseHost() const
    {
        // A parent 100 wide at (10, 10) with a frame at (0, 100) sized 100 × 20 needs (10, 110,
        // 100, 20) inside the host. The top-level widget is taken without this test, and a parent
        // that has no parent hosts the child itself.
        QWidget* host = m_parent->parentWidget();
        while (host && host->parentWidget()) {
            const QRect inHost(m_parent->mapTo(host, m_frame.topLeft()), m_frame.size());
            if (host->rect().contains(inHost))
                break;
            host = host->parentWidget();
        }
        return host ? host : m_parent.data();
    }

    void place()
    {
        if (!m_parent || !m_child)
            return;
        // The chain of ancestors may have changed, so the old filters go before the new chain is
        // watched.
        for (QObject* watched : m_watched)
            if (watched)
                watched->removeEventFilter(this);
        m_watched.clear();
        m_host = chooseHost();
        // The host itself needs no watching: its moves carry both widgets along.
        for (QWidget* w = m_parent; w && w != m_host; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
        // Moving to another parent hides a widget; sync() shows it again when it should be seen.
        m_child->setParent(m_host);
        sync();
    }

    void sync()
    {
        if (!m_parent || !m_child || !m_host || m_syncing)
            return;
        m_syncing = true; // restacking below sends events of its own
        syncNow();
        m_syncing = false;
    }

    void syncNow()
    {
        if (!m_host->isAncestorOf(m_parent) && m_host != m_parent) {
            // The parent has left the host, so a new one is chosen. The flag is cleared first
            // because place() ends in sync(), which would otherwise return at once.
            m_syncing = false;
            place();
            return;
        }
        m_child->setGeometry(QRect(m_parent->mapTo(m_host, m_frame.topLeft()), m_frame.size()));
        // Just above the host's child that holds the parent, so that later siblings still cover it.
        QWidget* branch = m_parent;
        // Climbs to the host's direct child, as only siblings can be stacked against each other.
        while (branch->parentWidget() && branch->parentWidget() != m_host)
            branch = branch->parentWidget();
        if (branch != m_host && branch != m_child) {
            m_child->stackUnder(branch);
            branch->stackUnder(m_child);
        }
        // A hidden widget anywhere between parent and host hides the child too.
        m_child->setVisible(m_parent->isVisibleTo(m_host) || m_host == m_parent);
    }

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_host;
    QRect m_frame;
    QList<QPointer<QObject>> m_watched;
    bool m_syncing = false;
};

UnclippedLink* linkOf(const QWidget* child)
{
    return child ? child->findChild<UnclippedLink*>(kLinkName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void showUnclipped(QWidget* child, QWidget* parent, const QRect& frame)
{
    if (!child || !parent)
        return;
    if (UnclippedLink* link = linkOf(child); link && link->logical() == parent) {
        link->setFrame(frame);
        return;
    } else {
        // A link to another parent is dropped before the new one is made, so linkOf() finds a
        // single link.
        delete link;
    }
    new UnclippedLink(child, parent, frame);
}

QWidget* logicalParent(const QWidget* child)
{
    if (UnclippedLink* link = linkOf(child))
        return link->logical();
    return child ? child->parentWidget() : nullptr;
}

} // namespace platform
