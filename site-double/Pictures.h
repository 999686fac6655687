#pragma once

#include "Http.h"

#include <optional>
#include <string_view>

// Real JPEG and PNG pictures, drawn on demand from their path and kept for the next request:
//   /avatar/<id>.jpg, /photo/<id>.jpg, /p/<name>.jpg|.png (pictures in messages),
//   /res/stub/il_he_128.png, /res/stub/il_she_128.png (the site's default profile pictures),
//   /res/stars/<0-5>.png, /res/captcha/<digits>.png,
//   /pics/<category>/<number>.jpg (picture site A), /images/<number>.jpg (picture site B).
// Any other path gives nothing.
namespace site {

std::optional<Reply> picture(std::string_view path);

} // namespace site
