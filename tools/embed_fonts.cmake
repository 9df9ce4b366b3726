# Writes a C++ source holding the two panel typefaces as byte arrays, each
# followed by two zero bytes (the framework is handed the whole array).
function(embed_array path name out_var)
    file(READ "${path}" hex HEX)
    string(APPEND hex "0000")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
    set(${out_var} "alignas (8) extern const unsigned char ${name}[] = {\n    ${bytes}\n};\nextern const int ${name}Size = (int) sizeof (${name});\n" PARENT_SCOPE)
endfunction()

embed_array("${REGULAR}" panelRegular regular_src)
embed_array("${BOLD}" panelBold bold_src)
file(WRITE "${OUT}" "// Generated from resources/fonts by tools/embed_fonts.cmake; do not edit.\n#include \"kit/EmbeddedFonts.h\"\n\nnamespace tolvikfont\n{\n${regular_src}\n${bold_src}}\n")
