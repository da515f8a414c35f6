# What `cmake --install` puts where: the programs on the path; the program
# folder <prefix>/share/orax with the interface pictures, the score tables and
# the image-button plugin (orax finds it from its own folder); the desktop
# entry, the icon in the hicolor sizes and the AppStream metadata; the demo
# content pack and the service's systemd unit.
set(desktop_source ${PROJECT_SOURCE_DIR}/assets/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)

install(TARGETS orax orax-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velctl LIBRARY DESTINATION ${ORAX_INSTALL_PROGRAM_DIR}/plugins)
# img/gifs holds the question pictures downloaded by a run from the build
# tree; an installation fetches its own.
install(DIRECTORY ${ORAX_PROGRAM_DIR}/img ${ORAX_PROGRAM_DIR}/images DESTINATION ${ORAX_INSTALL_PROGRAM_DIR}
  PATTERN gifs EXCLUDE)
install(FILES
  ${ORAX_PROGRAM_DIR}/q_table_1.txt ${ORAX_PROGRAM_DIR}/q_table_2.txt
  ${ORAX_PROGRAM_DIR}/v_table_1.txt ${ORAX_PROGRAM_DIR}/v_table_2.txt ${ORAX_PROGRAM_DIR}/g_table.txt
  DESTINATION ${ORAX_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${ORAX_CONTENT_DIR}/ DESTINATION ${ORAX_INSTALL_CONTENT_DIR})

# The icon: one drawing, rendered at each size the hicolor theme names.
set(icon_recipe ${desktop_source}/orax.png.json)
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icons)
foreach(side IN LISTS icon_sizes)
  set(folder ${desktop_out}/icons/hicolor/${side}x${side}/apps)
  add_custom_command(OUTPUT ${folder}/orax.png
    COMMAND orax-pictures ${icon_recipe} --out ${folder} --side ${side}
    DEPENDS orax-pictures ${icon_recipe}
    COMMENT "Rendering the ${side}-pixel icon"
    VERBATIM)
  list(APPEND icons ${folder}/orax.png)
endforeach()
add_custom_target(orax_desktop_icons ALL DEPENDS ${icons})
install(DIRECTORY ${desktop_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${desktop_source}/orax.desktop.in ${desktop_out}/${ORAX_DESKTOP_ID}.desktop @ONLY)
configure_file(${desktop_source}/orax.metainfo.xml.in ${desktop_out}/${ORAX_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop_out}/${ORAX_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_out}/${ORAX_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The unit names the installed program and content pack by their full paths,
# written at install time so that `--prefix` is the prefix it names.
install(CODE "
  set(ORAX_SERVICE_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orax-service\")
  set(ORAX_SERVICE_CONTENT \"\${CMAKE_INSTALL_PREFIX}/${ORAX_INSTALL_CONTENT_DIR}\")
  configure_file(${desktop_source}/orax-service.service.in ${desktop_out}/orax-service.service @ONLY)
")
install(FILES ${desktop_out}/orax-service.service DESTINATION ${ORAX_INSTALL_UNIT_DIR})
