# Safe reading and writing of outside files (bounded regular-file reads,
# link-free output), shared by the host, the runner and the tools. Included
# by host/CMakeLists.txt; paths are relative to this file.
add_library(quandrix_files STATIC ${CMAKE_CURRENT_LIST_DIR}/bounded_file.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp)
target_link_libraries(quandrix_files PUBLIC quandrix_platform)
