package com.plumory.engine;

/**
 * The game's door for messages from Java. The game registers the native method when its Java
 * bridge starts; from then on any Java thread may send a string to a method of a scene object
 * by name ("ZorvSdkCallback", "callback"). The message is queued for the game's main thread and
 * delivered there at the start of a frame; this call returns at once.
 */
public final class GameMessages {
    private GameMessages() {}

    public static native void sendMessage(String objectName, String method, String text);
}
