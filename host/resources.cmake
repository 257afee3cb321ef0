# The resource file reader and the baked fonts. Included by host/CMakeLists.txt;
# paths are relative to this file.

add_library(quandrix_resource_file STATIC ${CMAKE_CURRENT_LIST_DIR}/resource_file.cpp)
target_link_libraries(quandrix_resource_file PUBLIC quandrix_platform quandrix_files)

# Helvetica 8 from xfonts-75dpi, a bitmap face drawn for small screens,
# baked by tools/fontbake at build time. docs/host.md has the widths of the
# candidates that decided the face and size.
set(QUANDRIX_BITMAP_FONT_DIR /usr/share/fonts/X11/75dpi CACHE PATH
    "X11 75-dpi bitmap fonts (xfonts-75dpi)")
set(quandrix_font_out ${CMAKE_CURRENT_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${quandrix_font_out})

# name | face file | pixel size | line height | accessor. One-bit glyphs as
# drawn, crisp at 1:1. A 12-pixel line keeps a blank row above and below the
# ink, so five lines fit the 63-pixel panel of a 176 x 208 screen and the
# panel's note and hint rows stay clear of its value lines. The page font is
# the same face on an 11-pixel line (a blank row under the ink): the lighting
# and texture pages' five lines and their longest texts fit a 176 x 208
# screen in it.
set(quandrix_baked_fonts
    "normal|helvR08-ISO8859-1.pcf.gz|8|12|normalFont"
    "bold|helvB08-ISO8859-1.pcf.gz|8|12|boldFont"
    "page|helvR08-ISO8859-1.pcf.gz|8|11|pageFont")
set(quandrix_font_sources)
foreach(font_entry ${quandrix_baked_fonts})
  string(REPLACE "|" ";" parts "${font_entry}")
  list(GET parts 0 name)
  list(GET parts 1 face)
  list(GET parts 2 pixels)
  list(GET parts 3 line)
  list(GET parts 4 accessor)
  set(out ${quandrix_font_out}/baked_font_${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND quandrix_fontbake ${QUANDRIX_BITMAP_FONT_DIR}/${face} ${pixels} ${line}
            "${face} ${pixels}px" ${accessor} ${out} mono
    DEPENDS quandrix_fontbake ${QUANDRIX_BITMAP_FONT_DIR}/${face}
    COMMENT "Baking the ${name} font (${face}, ${pixels} px)"
    VERBATIM)
  list(APPEND quandrix_font_sources ${out})
endforeach()

add_library(quandrix_fonts STATIC ${quandrix_font_sources})
target_link_libraries(quandrix_fonts PUBLIC quandrix_platform)
