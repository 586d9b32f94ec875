# Install rules and the Debian package: the game, its assets, the desktop entry, icons,
# AppStream metainfo, the man page and the licence, laid out as a Linux desktop expects them.

set(RIFTGUARD_APP_ID "org.riftguard.Riftguard")
set(RIFTGUARD_HOMEPAGE "https://riftguard.example.org" CACHE STRING "The game's home page (AppStream)")
set(RIFTGUARD_SCREENSHOT_URL "${RIFTGUARD_HOMEPAGE}/screenshots" CACHE STRING
    "Where the AppStream screenshots (docs/screenshots) are published")

install(TARGETS riftguard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(RIFTGUARD_ASSET_EXCLUDES)
if(NOT RIFTGUARD_BUNDLE_FONTS)
  set(RIFTGUARD_ASSET_EXCLUDES PATTERN "*.ttf" EXCLUDE)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/riftguard
        ${RIFTGUARD_ASSET_EXCLUDES})

install(FILES ${CMAKE_SOURCE_DIR}/dist/${RIFTGUARD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/hicolor/${size}x${size}/apps/riftguard.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/dist/${RIFTGUARD_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${RIFTGUARD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${RIFTGUARD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The man page is the game's own --help with the keys, files and environment added (help2man).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(RIFTGUARD_MAN ${CMAKE_BINARY_DIR}/dist/riftguard.6)
  add_custom_command(
    OUTPUT ${RIFTGUARD_MAN}.gz
    COMMAND ${HELP2MAN} --no-info --section=6 --include=${CMAKE_SOURCE_DIR}/dist/riftguard.h2m
            --output=${RIFTGUARD_MAN} $<TARGET_FILE:riftguard>
    COMMAND gzip -9nf ${RIFTGUARD_MAN}
    DEPENDS riftguard ${CMAKE_SOURCE_DIR}/dist/riftguard.h2m
    COMMENT "Writing the man page")
  add_custom_target(riftguard_man ALL DEPENDS ${RIFTGUARD_MAN}.gz)
  install(FILES ${RIFTGUARD_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no man page (scripts/setup package installs it)")
endif()

# Editors and clangd look for the compile commands at the root of the tree; the build
# configured last is the one they see.
if(CMAKE_EXPORT_COMPILE_COMMANDS AND CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/compile_commands.json ${CMAKE_SOURCE_DIR}/compile_commands.json
       SYMBOLIC RESULT linkResult)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME riftguard)
set(CPACK_PACKAGE_VENDOR "The Riftguard developers")
set(CPACK_PACKAGE_CONTACT "The Riftguard developers <riftguard@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Portals on land tiles send enemies at your hero; every kill pays gold and gems to spend on\n"
    "portals, land, merges and a stronger hero, until the world levels up.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RIFTGUARD_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The system's fonts stand in for the copy the package leaves out; llvmpipe or a GPU driver draws.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")
if(NOT RIFTGUARD_BUNDLE_FONTS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-dejavu-core")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

if(RIFTGUARD_TESTS)
  # The installed copy runs on its own: its assets, the XDG folders, valid desktop files.
  add_test(NAME Install.TheInstalledGameRunsFromItsOwnPrefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/installed-run.sh --from-build ${CMAKE_BINARY_DIR})
  set_tests_properties(Install.TheInstalledGameRunsFromItsOwnPrefix PROPERTIES TIMEOUT 120)
endif()
