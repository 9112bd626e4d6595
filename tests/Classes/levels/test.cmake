# The two horse levels played through the headless runner: every dump of
# the walk must show the screen, the task row, the guards, the pop-ups and
# the layers the walk expects (level_walk_check.cmake).
if(TARGET morrowvale)
  foreach(level 1 7)
    add_test(NAME horse_level${level}_walk_script
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DLEVEL=${level}
                     -DSCRIPT=${MV_FIXTURES}/horse/level${level}.script -DFIXTURES=${MV_FIXTURES}
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/horse_level${level}_walk -P ${d}/level_walk_check.cmake)
    set_tests_properties(horse_level${level}_walk_script PROPERTIES TIMEOUT 600)
  endforeach()
endif()
