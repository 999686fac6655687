# Installs the build into a fresh PREFIX and checks that each file is where a desktop looks for
# it, and that the installed entry and metainfo still validate.
#   cmake -DBUILD=dir -DPREFIX=dir -DAPP_ID=id [-DDESKTOP_FILE_VALIDATE=tool] [-DAPPSTREAMCLI=tool] -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(missing)
foreach(f bin/lumiko bin/lumiko-site bin/lumiko-inspect
          share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
          share/icons/hicolor/256x256/apps/${APP_ID}.png
          share/lumiko/resources/icontrans.png share/lumiko/resources/hub-menu.png
          share/lumiko/resources/bloop4.wav)
  if(NOT EXISTS ${PREFIX}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(EXISTS ${PREFIX}/share/lumiko/resources/.made)
  list(APPEND missing "(the build's stamp was installed)")
endif()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop RESULT_VARIABLE valid)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "the installed desktop entry does not validate")
  endif()
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml
                  RESULT_VARIABLE valid OUTPUT_QUIET)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "the installed metainfo does not validate")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
