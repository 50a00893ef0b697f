# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows resources of a program or module (windows/resources.rc.in):
# the version information from the project's version, and for a program
# the manifest (windows/qav.manifest) and the icon, the desktop entry's
# made into an .ico (rsvg-convert draws it at each size, ImageMagick puts
# the sizes into one file).
enable_language(RC)
find_program(QAV_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QAV_IMAGEMAGICK_CONVERT convert REQUIRED)

set(qav_icon ${CMAKE_BINARY_DIR}/resources/qav.ico)
set(qav_icon_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/resources/qav-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${QAV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/desktop/qav.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/desktop/qav.svg)
  list(APPEND qav_icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${qav_icon}
  COMMAND ${QAV_IMAGEMAGICK_CONVERT} ${qav_icon_pngs} ${qav_icon}
  DEPENDS ${qav_icon_pngs})
add_custom_target(qav_icon DEPENDS ${qav_icon})

# qav_windows_resources(TARGET FILE DESCRIPTION): FILE is the name it is
# shipped under (qav.exe); a .dll gets no manifest and no icon.
function(qav_windows_resources target file description)
  set(QAV_RESOURCE_NAME ${target})
  set(QAV_RESOURCE_FILE ${file})
  set(QAV_RESOURCE_DESCRIPTION ${description})
  set(QAV_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(QAV_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(QAV_ICON ${qav_icon})
  set(QAV_MANIFEST ${CMAKE_BINARY_DIR}/resources/${target}.manifest)
  if(file MATCHES "\\.exe$")
    set(QAV_IS_PROGRAM 1)
    configure_file(${CMAKE_SOURCE_DIR}/windows/qav.manifest ${QAV_MANIFEST} @ONLY)
  else()
    set(QAV_IS_PROGRAM 0)
  endif()
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/windows/resources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(QAV_IS_PROGRAM)
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${qav_icon};${QAV_MANIFEST}")
    add_dependencies(${target} qav_icon)
  endif()
endfunction()
