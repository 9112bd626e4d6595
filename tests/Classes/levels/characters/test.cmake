# The walks of levels 2, 3, 6, 9 and 10 and the leaves mid-task through the headless
# runner: each step's dump must show what the walk expects (walk_check.cmake).
if(TARGET morrowvale)
  foreach(walk level2 level3 level6 level9 leave)
    add_test(NAME characters_${walk}_script
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DWALK=${walk}
                     -DSCRIPT=${MV_FIXTURES}/characters/${walk}.script
                     "-DASSETS=${MV_FIXTURES}/front;${MV_FIXTURES}/popups;${MV_FIXTURES}/characters"
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/characters_${walk} -P ${d}/walk_check.cmake)
    set_tests_properties(characters_${walk}_script PROPERTIES TIMEOUT 600)
  endforeach()
  # Level 10 brings its own sleepers (tests/fixtures/level10, searched last).
  foreach(walk level10 leave10)
    add_test(NAME characters_${walk}_script
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DWALK=${walk}
                     -DSCRIPT=${MV_FIXTURES}/level10/${walk}.script
                     "-DASSETS=${MV_FIXTURES}/front;${MV_FIXTURES}/popups;${MV_FIXTURES}/characters;${MV_FIXTURES}/level10"
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/characters_${walk} -P ${d}/walk_check.cmake)
    set_tests_properties(characters_${walk}_script PROPERTIES TIMEOUT 600)
  endforeach()
endif()
