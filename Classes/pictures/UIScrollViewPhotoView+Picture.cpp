// The album's picture step on its own, so that what uses only it (the benchmark of the step)
// links only it.
#include "pictures/ImageManipulation.h"
#include "pictures/UIImage+Resizing.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/ui/Resources.h"

namespace {

constexpr QSizeF kPicture(280, 320);
constexpr int kCornerRadius = 20;

} // namespace

QImage UIScrollViewPhotoView::albumPicture(const QByteArray& data)
{
    return ImageManipulation::makeRoundCornerImage(
        Resizing::imageByScalingAndCroppingForSize(kPicture, platform::Resources::decodePicture(data)),
        kCornerRadius, kCornerRadius);
}
