# For a build tree whose bench/CMakeLists.txt does not yet add this folder:
#   cmake -DCMAKE_PROJECT_INCLUDE=<repo>/bench/mesa/attach.cmake ...
# adds it once the whole tree is read (after the engine and data targets).
if(NOT QUANDRIX_MESA_ATTACHED)
  set(QUANDRIX_MESA_ATTACHED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL
                 include ${CMAKE_SOURCE_DIR}/bench/mesa/CMakeLists.txt)
endif()
