#pragma once

#include <QImage>

// Rounded corners for the photos of the friend page and the album.
class ImageManipulation {
public:
    // A copy of `image` whose corners are quarter ellipses of radii cornerWidth (across) and
    // cornerHeight (down), transparent outside. Its size in points is the source's with the
    // fractions dropped; a radius of 0 on either axis gives a plain copy. The source is handed
    // over (pass it with std::move) and a null (absent) source gives a null result.
    static QImage makeRoundCornerImage(QImage image, int cornerWidth, int cornerHeight);
};
