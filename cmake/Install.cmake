# Installing Vorel like any desktop program, and its Debian package. Only the programs and their
# desktop files are installed: the static libraries, the tests and the tools stay in the build
# tree. Included at the end of the top CMakeLists.txt, after every target is defined.
include(GNUInstallDirs)

# The application id names the desktop entry, the icon and the metainfo alike, as AppStream and
# the desktop entry's Icon key expect.
set(VOREL_APP_ID org.vorel.Vorel)

set(vorel_programs vorel)
# The command-line program, once it exists, is installed beside the window program.
if(TARGET vorel-cli)
  list(APPEND vorel_programs vorel-cli)
endif()
install(TARGETS ${vorel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/${VOREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48x48 128x128)
  install(FILES data/icons/${size}/${VOREL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES data/icons/scalable/${VOREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorel)
set(CPACK_PACKAGE_VENDOR "Equipe Vorel")
set(CPACK_PACKAGE_CONTACT "Equipe Vorel")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The debugging information of a RelWithDebInfo build is no use to someone who installs it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe Vorel")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Otimização de rotas por colônia de formigas
O Vorel encontra viagens fechadas curtas por até 42 cidades no plano com o
Sistema de Formigas. Cada formiga constrói uma viagem cidade por cidade, guiada
pela trilha deixada pelas anteriores e pela proximidade da próxima cidade. A
interface está em português.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see in the binary: Qt loads its platform plugin and its Portuguese
# translation at run time, and the widgets ask for Comic Neue with DejaVu Sans as the fallback.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-comic-neue | fonts-dejavu-core")
include(CPack)
