# What a desktop needs besides the binary (desktop entry, AppStream metadata,
# icons, man page, licence) and the Debian package built from the install
# rules with CPack: `cmake --build <build> --target package`.

# The desktop entry, the metadata and the icons share the application's id.
set(CROMLET_ID org.cromlet.cromlet)
set(CROMLET_ICON_SIZES 16 22 24 32 48 64 128 256)

install(FILES ${PROJECT_SOURCE_DIR}/assets/${CROMLET_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/${CROMLET_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${CROMLET_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${CROMLET_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}/${CROMLET_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
cromlet_install_man_page(${PROJECT_SOURCE_DIR}/docs/cromlet.1 1)

# Debian's copyright file and changelog, in the package's doc folder.
set(CROMLET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/cromlet)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CROMLET_DOC_DIR})
cromlet_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz DESTINATION ${CROMLET_DOC_DIR})

# Every file the package holds, relative to its root; the package test
# checks the unpacked package against this list.
set(CROMLET_PACKAGE_FILES
  usr/bin/cromlet
  usr/share/applications/${CROMLET_ID}.desktop
  usr/share/metainfo/${CROMLET_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/${CROMLET_ID}.svg
  usr/share/man/man1/cromlet.1.gz
  usr/share/doc/cromlet/copyright
  usr/share/doc/cromlet/changelog.Debian.gz)
foreach(size ${CROMLET_ICON_SIZES})
  list(APPEND CROMLET_PACKAGE_FILES usr/share/icons/hicolor/${size}x${size}/apps/${CROMLET_ID}.png)
endforeach()

set(CROMLET_DESCRIPTION
  "Cromlet finds, views and edits colour palettes stored inside ROM images and\n"
  "other files in the Sega Mega Drive (Genesis) colour format. A browser shows\n"
  "the file as a grid of colour cells. A palette taken from it can be edited\n"
  "colour by colour or as an assembler listing, previewed as a colour-cycling\n"
  "animation, saved back or exported as raw bytes or a Tile Layer Pro palette.")
if(TARGET cromlet-cli)
  list(APPEND CROMLET_PACKAGE_FILES usr/bin/cromlet-cli usr/share/man/man1/cromlet-cli.1.gz
    usr/share/bash-completion/completions/cromlet-cli)
  list(APPEND CROMLET_DESCRIPTION
    "\n.\nThe companion command cromlet-cli finds, lists and converts palettes\n"
    "from a terminal or a script.")
endif()
string(CONCAT CROMLET_DESCRIPTION ${CROMLET_DESCRIPTION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cromlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find, view and edit Mega Drive colour palettes in any file")
set(CPACK_PACKAGE_DESCRIPTION "${CROMLET_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Cromlet developers <maintainers@cromlet.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the xcb platform plugin and the
# fonts the window is laid out for are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# Native Wayland sessions instead of XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(CROMLET_TESTS)
  add_subdirectory(tests/package)
endif()
