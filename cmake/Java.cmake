# The Java side of the game: the JNI bridge's headers, javac and jar. Without a JDK the game
# builds as before (the desktop bridge finds no host classes) and this says so in one line.
set(PLUMORY_JAVA_FOUND OFF)
find_path(PLUMORY_JNI_INCLUDE jni.h
  HINTS $ENV{JAVA_HOME}/include /usr/lib/jvm/default-java/include /usr/lib/jvm/java-17-openjdk-amd64/include
  NO_DEFAULT_PATH)
find_package(Java 17 QUIET COMPONENTS Development)
if(PLUMORY_JNI_INCLUDE AND Java_JAVAC_EXECUTABLE AND Java_JAR_EXECUTABLE)
  set(PLUMORY_JAVA_FOUND ON)
  include(UseJava)
  set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -Xlint:all -Werror)
  set(PLUMORY_JAVA_DIR ${CMAKE_BINARY_DIR}/java)
else()
  message(STATUS "No JDK found (openjdk-17-jdk-headless, `make deps`): the Java bridge, the host simulator and their tests are not built")
endif()
