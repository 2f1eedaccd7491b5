# The Debian package: cpack -G DEB in the build folder gives brivelle_<version>_amd64.deb.

# AppStream wants a reverse-domain identifier and screenshots on the web: the address where the project
# and its docs/ folder are published, BRIVELLE_SITE_WEB (set in the top CMakeLists.txt).
set(BRIVELLE_IDENTIFIANT "org.example.brivelle" CACHE STRING "Identifiant AppStream, domaine inversé")

set(prefixe_paquet /usr)
set(paquet ${CMAKE_CURRENT_BINARY_DIR}/paquet)

install(TARGETS brivelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT paquet EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/brivelle.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT paquet EXCLUDE_FROM_ALL)

set(DOSSIER_BRIVELLE ${prefixe_paquet}/${CMAKE_INSTALL_BINDIR})
configure_file(brivelle.desktop.in ${paquet}/brivelle.desktop @ONLY)
install(FILES ${paquet}/brivelle.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
        COMPONENT paquet EXCLUDE_FROM_ALL)

configure_file(brivelle.metainfo.xml.in ${paquet}/${BRIVELLE_IDENTIFIANT}.metainfo.xml @ONLY)
install(FILES ${paquet}/${BRIVELLE_IDENTIFIANT}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
        COMPONENT paquet EXCLUDE_FROM_ALL)

# Debian wants the manual page and the changelog compressed, reproducibly (no name, no date inside).
configure_file(brivelle.1 ${paquet}/brivelle.1 @ONLY)
configure_file(changelog ${paquet}/changelog COPYONLY)
foreach(fichier brivelle.1 changelog)
    add_custom_command(OUTPUT ${paquet}/${fichier}.gz
                       COMMAND gzip -9nf -k ${paquet}/${fichier}
                       DEPENDS ${paquet}/${fichier} VERBATIM)
endforeach()
add_custom_target(fichiers_paquet ALL DEPENDS ${paquet}/brivelle.1.gz ${paquet}/changelog.gz)
# Brivelle speaks only French: its French page is also the one shown in any other language.
foreach(dossier_manuel man/fr/man1 man/man1)
    install(FILES ${paquet}/brivelle.1.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${dossier_manuel}
            COMPONENT paquet EXCLUDE_FROM_ALL)
endforeach()
# The licence, GPL-3.0-or-later, in Debian's machine-readable form; its Source is the project's address.
configure_file(copyright ${paquet}/copyright @ONLY)
install(FILES ${paquet}/copyright ${paquet}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brivelle
        COMPONENT paquet EXCLUDE_FROM_ALL)
# Completion of the commands and options in bash.
install(FILES brivelle.bash-completion DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME brivelle COMPONENT paquet EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivelle)
set(CPACK_PACKAGE_VENDOR "Brivelle")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${prefixe_paquet})
# Only the package's layout, as one package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Brivelle;paquet;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brivelle <maintainers@users.noreply.c-seed-db9c852f.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRIVELLE_SITE_WEB})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "liste des sources et copie des fichiers changés")
# The extended description, under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brivelle sert au programmeur qui garde ses sources sur papier et ne veut
réimprimer que ce qui a changé. Pour l'un des quatre types de sources (C,
Pascal, assembleur, Basic), il écrit la liste d'un répertoire de sources et
copie dans un répertoire de copie chaque fichier modifié depuis la dernière
copie. Les commandes brivelle liste, copie et imprime font de même depuis un
terminal, sans écran.
.
Brivelle demande Linux 5.8 ou plus récent : c'est à partir de cette version
que syncfs signale les erreurs d'écriture sur le disque, dont dépend la
promesse qu'une copie dite finie y est entière.")
# The libraries come from dpkg-shlibdeps; what no link shows is named here: Qt's French texts, the fonts,
# and the plugins that draw the SVG pictures.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, libqt6svg6")
include(CPack)
