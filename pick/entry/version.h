// The library's version text, as DorvaneDLLGetVersion hands it to the host.
#pragma once

inline constexpr char kDorvaneVersionText[] = "V4.84";
