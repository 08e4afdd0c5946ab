# The Debian package (scripts/package): the installed tree under /usr, its library dependencies
# found by dpkg-shlibdeps, and a post-install step that loads the udev rule.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME v38-device)
set(CPACK_PACKAGE_VENDOR "V38 Device developers")
set(CPACK_PACKAGE_CONTACT "V38 Device developers <v38-device@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure V38 keyboards, mice, mouse pads and headsets")
set(CPACK_PACKAGE_DESCRIPTION
    "V38 Device configures the V38 family of gaming peripherals (keyboards, mice, a lit mouse pad\nand a USB headset): lighting, key functions, macros, DPI stages, recoil patterns and the\nheadset's sound, kept in named profiles. v38ctl reaches every setting from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps; what is loaded at run time only is named here: the Qt
# platform plugins (the window), the SVG image plugin (icons) and udev (the rule).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
