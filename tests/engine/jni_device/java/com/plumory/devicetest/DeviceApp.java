package com.plumory.devicetest;

/** The application's side: it loads the game's library, whose JNI_OnLoad takes this VM. */
public final class DeviceApp {
    private DeviceApp() {}

    public static void onCreate() { System.loadLibrary("plumory_device_test"); }
}
