#pragma once

#include "platform/ui/ScrollView.h"

// The photo album's pager: the platform's scroll view as it is, a class of its own so that the
// album's strip can be told from any other scroll view.
class PhotosScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    using platform::ScrollView::ScrollView;
};
