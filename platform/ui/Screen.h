#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/StatusBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class NavigationStack;

// A controller of one screen. Its view is built the first time it is needed (loadView, then
// viewDidLoad); a navigation stack tells it when it is about to appear and go away. Screens are
// held by std::shared_ptr: a stack keeps the screens on it alive, and whoever else keeps one
// (a long-lived screen of the app) shares it.
class Screen : public QObject {
    Q_OBJECT
public:
    Screen();
    ~Screen() override;

    // The view, built on first use. Screens lay it out in fixed frames, in points.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Makes widget the screen's view (a web view that is the whole screen, say); the screen owns it.
    void setView(QWidget* widget);

    // The screen whose view widget is, or null.
    static Screen* of(const QWidget* widget);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The items of the navigation bar while this screen is on top. A left item stands in place
    // of the back button. Items without a parent are adopted by the screen.
    BarButtonItem* leftBarItem() const { return m_leftItem; }
    void setLeftBarItem(BarButtonItem* item);
    BarButtonItem* rightBarItem() const { return m_rightItem; }
    void setRightBarItem(BarButtonItem* item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // The items the stack's toolbar shows while this screen is on top (when the toolbar is shown).
    QList<BarButtonItem*> toolbarItems() const;
    void setToolbarItems(const QList<BarButtonItem*>& items);

    // The stack the screen is on, or null.
    NavigationStack* navigationStack() const { return m_stack; }

    // Appearance, told by the stack that shows the screen.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Rotation: whether the screen turns with the phone (portrait only, unless it says more),
    // and what it does around a turn it accepted.
    virtual bool shouldAutorotate(Orientation orientation) const;
    virtual void willRotate(Orientation to, double seconds);
    virtual void didRotate(Orientation from);

signals:
    // The title, the bar items, the back button or the toolbar items changed.
    void navigationItemChanged();

protected:
    // Builds the bare view: a white area of 320 × 416 points. Screens that need another kind of
    // view override it or call setView.
    virtual void loadView();
    virtual void viewDidLoad();

private:
    friend class NavigationStack;
    void adopt(BarButtonItem* item);

    QPointer<QWidget> m_view;
    bool m_loading = false;
    QString m_title;
    QPointer<BarButtonItem> m_leftItem;
    QPointer<BarButtonItem> m_rightItem;
    QList<QPointer<BarButtonItem>> m_toolbarItems;
    bool m_hidesBackButton = false;
    NavigationStack* m_stack = nullptr;
};

} // namespace platform
