// The size of the page every backend shows and every window scales, in a
// header of its own so that the Windows platform, which has no stand-in
// headers, shares it too.
#pragma once

namespace platform {

constexpr int PageWidth = 640;
constexpr int PageHeight = 480;

}  // namespace platform
