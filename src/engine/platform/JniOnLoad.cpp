// The entry of the game's library on a device: the application loads it with
// System.loadLibrary, and the Java VM calls JNI_OnLoad with its own VM. Nothing references the
// symbol, so a device library that takes the engine from its archive keeps this object whole
// (for example with -Wl,--undefined=JNI_OnLoad). Desktop builds start a VM of their own
// (JniJavaBridge::StartDesktop) and have no such entry; the tests build one into a small library
// of their own (PLUMORY_JNI_ONLOAD).
#if PLUMORY_HAVE_JNI && (defined(__ANDROID__) || defined(PLUMORY_JNI_ONLOAD))

#include <jni.h>

#include "engine/platform/JniJavaBridge.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) { return Engine::JniJavaBridge::OnLoad(vm); }

#endif
