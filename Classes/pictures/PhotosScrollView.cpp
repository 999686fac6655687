#include "pictures/PhotosScrollView.h"
