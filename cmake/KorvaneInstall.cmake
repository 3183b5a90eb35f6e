# What `cmake --install` (and `make install PREFIX=...`) puts where, and the
# Debian package `make package` builds from it with CPack.
include(GNUInstallDirs)
# `make install` and `make package` build first; the tests build only what they install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(KORVANE_APP_ID org.korvane.Korvane)
set(KORVANE_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/res/desktop)
# The skin and other data, found from the installed player's own folder so the
# tree can be moved or installed under any prefix.
set(KORVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/korvane)
file(RELATIVE_PATH KORVANE_DATA_FROM_BIN
     /${CMAKE_INSTALL_BINDIR} /${KORVANE_DATA_DIR})

install(TARGETS korvane swfinfo swfrender dvdinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/res/PixOS.ssk DESTINATION ${KORVANE_DATA_DIR})
install(FILES ${KORVANE_DESKTOP_DIR}/${KORVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KORVANE_DESKTOP_DIR}/${KORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KORVANE_DESKTOP_DIR}/${KORVANE_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${KORVANE_APP_ID}.xml)
install(FILES ${KORVANE_DESKTOP_DIR}/korvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The application icon: the scalable drawing and PNGs of the usual sizes drawn from it.
set(icon_source ${CMAKE_SOURCE_DIR}/res/images/main128.svg)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_source} DESTINATION ${icon_dir}/scalable/apps RENAME ${KORVANE_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KORVANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_source}
    DEPENDS ${icon_source} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
endforeach()
add_custom_target(korvane_icons ALL DEPENDS ${icon_pngs})

# make package: a Debian package whose dependencies dpkg-shlibdeps reads off the
# shared libraries the programs use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for Flash movies (SWF) and DVD-Video")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Player for Flash movies (SWF) and DVD-Video\n Korvane plays SWF movies with its own engine and DVD-Video with its menus,\n with a playlist, bookmarks of frames, frame-accurate transport, the master\n volume, a tray icon, media keys and the desktop's media controls (MPRIS).")
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which no library of the programs names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_STRIP_FILES ON)
include(CPack)
