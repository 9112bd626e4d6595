# The dress-up room and a level's dress-up finale through the headless
# runner: each step's dump must show what the walk expects (dress_check.cmake).
if(TARGET morrowvale)
  foreach(walk room finale)
    add_test(NAME dress_${walk}_script
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DWALK=${walk}
                     -DSCRIPT=${MV_FIXTURES}/popups/dress_${walk}.script
                     "-DASSETS=${MV_FIXTURES}/front;${MV_FIXTURES}/popups;${MV_FIXTURES}/characters"
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/dress_${walk} -P ${d}/dress_check.cmake)
    # Every headless frame is drawn to its end: a long walk under the
    # sanitizers on a busy machine needs several minutes.
    set_tests_properties(dress_${walk}_script PROPERTIES TIMEOUT 600)
  endforeach()
endif()

# The care pop-ups over their stand-in levels, from the level map
# (care_check.cmake).
if(TARGET morrowvale)
  add_test(NAME care_walk_script
           COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale>
                   -DSCRIPT=${MV_FIXTURES}/popups/care_walk.script -DASSETS=${MV_FIXTURES}/front
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/care_walk -P ${d}/care_check.cmake)
  set_tests_properties(care_walk_script PROPERTIES TIMEOUT 900)
endif()
