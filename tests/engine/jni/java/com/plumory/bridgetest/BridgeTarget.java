package com.plumory.bridgetest;

import com.plumory.engine.GameMessages;

import java.util.concurrent.LinkedBlockingQueue;

/** Static methods and fields the bridge tests call: one of each argument and result type. */
public final class BridgeTarget {
    private BridgeTarget() {}

    public static int ANSWER = 42;
    public static String GREETING = "你好 🙂";
    public static String NOTHING = null;
    public static long NOT_AN_INT = 7L;

    private static String remembered = "";

    public static int add(int a, int b) { return a + b; }
    public static boolean negate(boolean b) { return !b; }
    public static long twice(long v) { return v * 2; }
    public static int zero() { return 0; }

    /** The text with its length in UTF-16 units, so a test sees what Java received. */
    public static String echo(String s) { return s + "|" + s.length(); }

    public static String mixed(int i, boolean b, long l, String s) { return i + "," + b + "," + l + "," + s; }

    public static void remember(String s) { remembered = s; }
    public static String remembered() { return remembered; }

    public static String nullText() { return null; }

    public static int explode() { throw new IllegalStateException("the host broke"); }
    public static void explodeQuietly() { throw new UnsupportedOperationException(); }
    public static String explodeText() { throw new RuntimeException("no text today"); }

    public static int onlyInt(int x) { return x; }

    /** Sends `count` messages from a new Java thread, numbered from 0, and answers at once. */
    public static void sendFromThread(String object, String method, String prefix, int count) {
        Thread t = new Thread(() -> {
            for (int i = 0; i < count; i++) GameMessages.sendMessage(object, method, prefix + i);
        }, "bridge-test-sender");
        t.setDaemon(true);
        t.start();
    }

    /** The same, but blocks until the thread has sent them all. */
    public static void sendFromThreadAndWait(String object, String method, String prefix, int count)
            throws InterruptedException {
        Thread t = new Thread(() -> {
            for (int i = 0; i < count; i++) GameMessages.sendMessage(object, method, prefix + i);
        }, "bridge-test-sender");
        t.start();
        t.join();
    }

    private static final LinkedBlockingQueue<String> relayed = new LinkedBlockingQueue<>();
    private static Thread relay;

    /** One long-lived Java thread that sends every text handed to relay(), as a host's does. */
    public static synchronized void startRelay(String object, String method) {
        if (relay != null) return;
        relay = new Thread(() -> {
            try {
                while (true) GameMessages.sendMessage(object, method, relayed.take());
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }, "bridge-test-relay");
        relay.setDaemon(true);
        relay.start();
    }

    public static void relay(String text) { relayed.add(text); }
}
