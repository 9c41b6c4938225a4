package com.plumory.devicetest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Plays the application of a device: its classes (the game's bridge jar, the host's classes,
 * the activity) live in a class loader of their own that the system class loader cannot see,
 * and the activity loads the game's library from there.
 */
public final class Launcher {
    private Launcher() {}

    private static URLClassLoader app;

    public static void start(String jars) throws Exception {
        String[] paths = jars.split(File.pathSeparator);
        URL[] urls = new URL[paths.length];
        for (int i = 0; i < paths.length; i++) urls[i] = new File(paths[i]).toURI().toURL();
        app = new URLClassLoader("application", urls, ClassLoader.getPlatformClassLoader());
        Class.forName("com.plumory.devicetest.DeviceApp", true, app).getMethod("onCreate").invoke(null);
    }
}
