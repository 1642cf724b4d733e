# The one platform-file rule: a piece that differs by platform lives in
# files named <stem>_posix.cpp (POSIX systems), <stem>_x11.cpp (X11 desktops)
# and <stem>_win.cpp (Windows), and this function picks the right one.
#
#   tolvane_platform_sources(<target> [POSIX <stem>...] [X11 <stem>...])
#
# On Windows every stem becomes <stem>_win.cpp; elsewhere POSIX stems become
# <stem>_posix.cpp and X11 stems <stem>_x11.cpp.
function(tolvane_platform_sources target)
  cmake_parse_arguments(ARG "" "" "POSIX;X11" ${ARGN})
  foreach(stem IN LISTS ARG_POSIX ARG_X11)
    if(WIN32)
      target_sources(${target} PRIVATE ${stem}_win.cpp)
    elseif(stem IN_LIST ARG_X11)
      target_sources(${target} PRIVATE ${stem}_x11.cpp)
    else()
      target_sources(${target} PRIVATE ${stem}_posix.cpp)
    endif()
  endforeach()
endfunction()

# Every library of src/ includes by path from src/ ("wire/protocol.h").
function(tolvane_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
