#pragma once

// The program's version and copyright line, shown in the About box and on
// the splash. The version is the project's, given by the build, so the About
// box and the package always carry the same one.
inline constexpr const char* kCopyrightNotice = "Copyright (C) 2026 the Corvendel developers";
inline constexpr const char* kProgramVersion = CORVENDEL_VERSION;
