# The Debian package that `cpack -G DEB` builds from the installed files.
set(CPACK_PACKAGE_NAME vellumark)
set(CPACK_PACKAGE_VENDOR "the Vellumark authors")
set(CPACK_PACKAGE_CONTACT "the Vellumark authors <vellumark@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen reader for collections of text documents")
set(CPACK_PACKAGE_DESCRIPTION
    "A keyboard-driven terminal reader for published collections of text documents\n\
(a MENU.DAT settings-and-menu file and numbered document files): a menu of items,\n\
paging by page and section, search across all documents, printing through lp and\n\
saving to text files. Includes vellumark-build, the collection compiler, and a\n\
demo collection.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (ncursesw, tinfo, ALSA, the C++ runtime)
# become the dependencies, with the versions dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing goes through lp; without it, Print reports that the job failed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client | cups-bsd")
include(CPack)
