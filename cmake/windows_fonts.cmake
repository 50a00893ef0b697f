# SPDX-License-Identifier: GPL-2.0-or-later
# The window's fonts, which Windows has no package for: the PC Screen Fonts
# of Debian's console-data, copied into the folder "fonts" beside the
# programs (where the Windows build looks for them).
set(QAV_CONSOLE_FONTS_DIR /usr/share/consolefonts CACHE PATH "The console-data fonts to ship")
set(QAV_WINDOWS_FONTS cp850-8x8.psf.gz cp865-8x8.psf.gz default8x16.psf.gz)
set(qav_font_copies)
foreach(font ${QAV_WINDOWS_FONTS})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E copy ${QAV_CONSOLE_FONTS_DIR}/${font} ${CMAKE_BINARY_DIR}/fonts/${font}
    DEPENDS ${QAV_CONSOLE_FONTS_DIR}/${font})
  list(APPEND qav_font_copies ${CMAKE_BINARY_DIR}/fonts/${font})
endforeach()
add_custom_target(windows_fonts ALL DEPENDS ${qav_font_copies})
