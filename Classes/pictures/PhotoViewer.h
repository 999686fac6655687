#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>

#include <atomic>
#include <memory>

// The funny-pictures viewer: one random picture at a time from the two outside picture sites,
// taking turns (site A first), stretched to the screen, with "more.png" for the next one and a
// save button. Each load runs on a thread of its own; the one that ends last stays on screen.
// The toolbar home pushes a new one for each press of its funny-pictures button.
class PhotoViewer : public platform::Screen {
    Q_OBJECT
public:
    PhotoViewer();
    ~PhotoViewer() override;

    // The viewer as its loading threads hold it: gone when the viewer is.
    using Viewer = std::weak_ptr<PhotoViewer*>;

    // Starts loading the next picture and returns at once.
    void ViewStuff();
    // Background thread: takes the turn on index, fetches the picture and hands it to the viewer.
    static void loadNext(const Viewer& viewer, const std::shared_ptr<std::atomic<int>>& index);
    // A random picture number of the category; 16 stands for site B.
    static int getpicnum(int category);
    // Main thread, after every load.
    void finishedLoadingMoreImages();

    void savePhoto();
    void imageDidFinishSavingWithError(const QImage& image, const QString& error);

    bool shouldAutorotate(platform::Orientation orientation) const override;
    void willRotate(platform::Orientation to, double seconds) override;
    void changeTheViewToPortrait(bool portrait, double andDuration);

    platform::ImageView* imageView() const { return imageView_; }
    platform::Toolbar* toolbar() const { return toolbar_; }
    platform::Button* saveImageButton() const { return saveImageButton_; }
    // The items of the viewer's own toolbar. They are not the screen's toolbar items
    // (Screen::toolbarItems), which a stack would put on its bar in their place.
    QList<platform::BarButtonItem*> toolbarItems() const { return toolbarItems_; }
    // Which site the next load uses: 0 for A, any other value for B.
    int mIndex() const { return mIndex_->load(); }

protected:
    void viewDidLoad() override;

private:
    // A picture that arrived, with the format its data came in (what a save writes it as).
    void showPicture(const QImage& picture, const QByteArray& format);

    QPointer<platform::ImageView> imageView_;
    QPointer<platform::Toolbar> toolbar_;
    QPointer<platform::Button> saveImageButton_;
    QList<platform::BarButtonItem*> toolbarItems_;
    // Shared with the loading threads, which may outlive the viewer.
    const std::shared_ptr<std::atomic<int>> mIndex_;
    QByteArray m_pictureFormat;

    const std::shared_ptr<PhotoViewer*> m_alive;
};
