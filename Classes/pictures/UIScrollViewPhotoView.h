#pragma once

#include "pictures/PhotosScrollView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The photo album: the pictures of a photos page of the site, the user's own or a friend's
// (Status::FriendAlbumChosen), as a strip that pages one picture at a time, each cropped, rounded
// and captioned, with a button that saves the picture on screen to the user's Pictures folder.
// It is given its page once, right after it is made; the page is read on a thread of its own and
// the pictures are fetched on the main thread when that ends.
class UIScrollViewPhotoView : public platform::Screen {
    Q_OBJECT
public:
    UIScrollViewPhotoView();
    ~UIScrollViewPhotoView() override;

    // The album as its threads hold it: gone when the album is.
    using Album = std::weak_ptr<UIScrollViewPhotoView*>;

    // The photos page, before the view is built.
    void setVars(const QString& page);
    // Background thread: the analysis, handed to the album's loadComplete on the main thread.
    static void addImages(const QString& page, const Album& album);
    void loadComplete();

    // Builds a picture for every address not placed yet, then puts them side by side.
    void setImages();
    void layoutScrollImages();
    void setWaitImage();

    // Saves the full picture of the page on screen; its completion shows "savedone.png".
    void savePhoto();
    void imageDidFinishSavingWithError(const QImage& image, const QString& error);
    void scrollViewDidScroll(platform::ScrollView* scrollView);

    // "Ещё 5": a further page of the album, when the site gave a link to one.
    void loadmoreImagesThreaded();
    // Background thread.
    static void loadmoreImages(const Album& album);
    void finishedLoadingMoreImages(const QString& answer);

    bool shouldAutorotate(platform::Orientation orientation) const override;

    // One album picture out of the downloaded data: decoded, scaled and cropped to 280 × 320,
    // corners rounded; null when the data is no picture.
    static QImage albumPicture(const QByteArray& data);

    QStringList arrayOfImageUrls() const { return arrayOfImageUrls_; }
    QStringList arrayOfImageLabels() const { return arrayOfImageLabels_; }
    PhotosScrollView* myScrollView() const { return myScrollView_; }
    platform::BarButtonItem* nextphotos() const { return nextphotos_; }
    platform::Button* saveImageButton() const { return saveImageButton_; }
    int m_insertedImages() const { return m_insertedImages_; }
    int m_kNextHitCounter() const { return m_kNextHitCounter_; }

protected:
    void viewDidLoad() override;

private:
    // Runs fn on the main thread later, unless the album is gone by then.
    static void handOver(const Album& album, std::function<void(UIScrollViewPhotoView&)> fn);

    QStringList arrayOfImageUrls_;
    QStringList arrayOfImageLabels_;
    QPointer<PhotosScrollView> myScrollView_;
    QPointer<platform::BarButtonItem> nextphotos_;
    QPointer<platform::Button> saveImageButton_;
    // The captions of the placed pictures, by index.
    QList<QPointer<platform::Label>> m_captions;
    bool m_settingImages = false;
    int m_insertedImages_ = 0;
    int m_kNextHitCounter_ = 1;

    // The album's threads check it before handing their results over.
    const std::shared_ptr<UIScrollViewPhotoView*> m_alive;
};
