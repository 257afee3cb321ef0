# The resource file reader and the baked fonts. Included by host/CMakeLists.txt;
# paths are relative to this file.

add_library(quandrix_resource_file STATIC ${CMAKE_CURRENT_LIST_DIR}/resource_file.cpp)
target_link_libraries(quandrix_resource_file PUBLIC quandrix_platform quandrix_files)

# DejaVu Sans from fonts-dejavu-core, baked by tools/fontbake at build time.
set(QUANDRIX_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "DejaVu TrueType fonts")
set(quandrix_font_out ${CMAKE_CURRENT_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${quandrix_font_out})

# name | face file | pixel size | line height | accessor. The page font is the
# condensed face at a size where the lighting and texture pages' longest
# lines fit a 176-pixel screen.
set(quandrix_baked_fonts
    "normal|DejaVuSansCondensed.ttf|10|16|normalFont"
    "bold|DejaVuSansCondensed-Bold.ttf|10|16|boldFont"
    "page|DejaVuSansCondensed.ttf|8.75|12|pageFont")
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
    COMMAND quandrix_fontbake ${QUANDRIX_FONT_DIR}/${face} ${pixels} ${line}
            "${face} ${pixels}px" ${accessor} ${out}
    DEPENDS quandrix_fontbake ${QUANDRIX_FONT_DIR}/${face}
    COMMENT "Baking the ${name} font (${face}, ${pixels} px)"
    VERBATIM)
  list(APPEND quandrix_font_sources ${out})
endforeach()

add_library(quandrix_fonts STATIC ${quandrix_font_sources})
target_link_libraries(quandrix_fonts PUBLIC quandrix_platform)
