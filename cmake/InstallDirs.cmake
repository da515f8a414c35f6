# Where an installation puts things, known before the targets are defined so
# that the client can find its program folder from its executable.
include(GNUInstallDirs)
set(ORAX_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_DATADIR}/orax)
set(ORAX_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/orax-service/demo)
# <prefix>/lib/systemd/system: /usr/lib/systemd/system for a /usr install.
set(ORAX_INSTALL_UNIT_DIR lib/systemd/system CACHE STRING "Folder under the prefix for the systemd unit")
# The program folder as seen from the executable's folder ("../share/orax"),
# so an installation found under any prefix works without a rebuild.
file(RELATIVE_PATH ORAX_INSTALLED_PROGRAM_FOLDER ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/orax)
# The desktop id names the .desktop file and the AppStream metadata, and the
# client tells the desktop it (so windows match their menu entry).
set(ORAX_DESKTOP_ID com.brightvale.orax)
