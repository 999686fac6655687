// The funny-pictures viewer's picture numbers: each category's range, site B's without 0.
#include "pictures/PhotoViewer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Range {
    int category;
    int first;
    int last;
};

const Range kRanges[] = {{2, 0, 283}, {3, 0, 1123}, {4, 0, 565},  {5, 0, 388},  {6, 0, 89},
                         {7, 0, 289}, {8, 0, 331},  {9, 0, 272},  {10, 0, 204}, {11, 0, 231},
                         {12, 0, 97}, {13, 0, 93},  {14, 0, 526}, {16, 1, 1563}};

TEST(PictureNumbers, StayInTheRangeOfTheirCategory)
{
    for (const Range& r : kRanges) {
        int least = r.last;
        int most = r.first;
        for (int i = 0; i < 4000; ++i) {
            const int n = PhotoViewer::getpicnum(r.category);
            least = std::min(least, n);
            most = std::max(most, n);
        }
        EXPECT_GE(least, r.first) << "category " << r.category;
        EXPECT_LE(most, r.last) << "category " << r.category;
        // The small ranges are covered end to end by this many draws.
        if (r.last - r.first < 100) {
            EXPECT_EQ(least, r.first) << "category " << r.category;
            EXPECT_EQ(most, r.last) << "category " << r.category;
        }
    }
}

} // namespace
