# Writes a C++ source holding the panel badge (resources/badge.svg) as a byte
# array and its size, exactly the file's bytes.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from resources/badge.svg by tools/embed_badge.cmake; do not edit.\n#include \"editor/EmbeddedBadge.h\"\n\nnamespace vanticeditor\n{\nextern const unsigned char badgeData[] = {\n    ${bytes}\n};\nextern const int badgeDataSize = (int) sizeof (badgeData);\n}\n")
