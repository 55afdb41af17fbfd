#pragma once

// The program's version and copyright line, shown in the About box and on
// the splash.
inline constexpr const char* kCopyrightNotice = "Copyright (C) 2026 the Corvendel developers";
inline constexpr const char* kProgramVersion = "0.1";
