#pragma once

// The phone's fixed sizes, in points (one point is one unit of widget geometry).
namespace platform::geometry {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 480;
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kNavigationBarHeight = 44;
inline constexpr int kToolbarHeight = 44;

} // namespace platform::geometry
