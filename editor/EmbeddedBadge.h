#pragma once

// The panel badge compiled into the program (generated at build time from
// resources/badge.svg): the file's bytes and their count.
namespace vanticeditor
{
extern const unsigned char badgeData[];
extern const int badgeDataSize;
} // namespace vanticeditor
