#pragma once

#include "Http.h"

#include <string>

// The two outside sites of funny pictures, whose pages are in Windows-1251.
//   A: /index.php?r=<category>&pic=<number>: the picture between two "Раздел:" labels on one line.
//   B: /prikolnie/<number>.html: the picture as <img class="image" src="..." ... title="...">.
namespace site {

Reply picturesA(const Incoming& in, const std::string& baseUrl);
Reply picturesB(const Incoming& in, const std::string& baseUrl);

// UTF-8 text as Windows-1251 bytes; what the code page lacks becomes "?".
std::string toWindows1251(const std::string& utf8);

} // namespace site
