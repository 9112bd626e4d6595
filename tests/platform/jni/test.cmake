# The JVM bridge's tests start a JVM inside the test program, with small Java
# host classes compiled here. Without a JDK the bridge is not built and the
# tests skip themselves.
if(TARGET morrowvale_jni_objects)
  file(GLOB_RECURSE mv_java_src CONFIGURE_DEPENDS ${d}/java/*.java)
  set(mv_java_out ${CMAKE_CURRENT_BINARY_DIR}/${name}_classes)
  add_custom_command(
    OUTPUT ${mv_java_out}/stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${mv_java_out}
    COMMAND ${MV_JDK_HOME}/bin/javac -encoding UTF-8 -nowarn -d ${mv_java_out} ${mv_java_src}
    COMMAND ${CMAKE_COMMAND} -E touch ${mv_java_out}/stamp
    DEPENDS ${mv_java_src}
    COMMENT "Compiling the Java host classes of the JVM bridge tests"
    VERBATIM)
  add_custom_target(${name}_java DEPENDS ${mv_java_out}/stamp)
  add_dependencies(${name} ${name}_java)
  target_link_libraries(${name} PRIVATE morrowvale_jni_objects JNI::JVM)
  target_compile_definitions(${name} PRIVATE MV_HAVE_JNI=1 MV_JAVA_CLASSES="${mv_java_out}")
  # The natives are found in the program itself, as the JVM finds them in the app's library.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  # The JVM uses SEGV internally and keeps its allocations at exit.
  set(MV_TEST_ENV "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
endif()
