package com.plumory.hostsim;

/**
 * What the desktop game and the tests tell the simulator that a real host would not need:
 * its clocks, and the knobs for playing a host that misbehaves.
 */
public final class HostControl {
    private HostControl() {}

    /**
     * Called by the game at the end of every frame: the host's wall clock (milliseconds since
     * 1970, the game's clock, simulated in scripted runs) and its own clock for answer delays
     * (the game's unscaled time in milliseconds). Returns when every answer due by then has been
     * handed to the game, so a scripted run sees them on the same frame every time.
     */
    public static void advance(long wallMillis, long gameMillis) { HostSim.get().advance(wallMillis, gameMillis); }

    /** The share of rewarded videos that fail, 0 to 1 (also PLUMORY_HOSTSIM_VIDEO_FAILURE). */
    public static void setVideoFailureRate(String rate) { HostSim.get().videoFailureRate = HostSim.rateFrom(rate); }

    /** Every answer also sent twice, once late, and with a malformed message beside it. */
    public static void setChaos(boolean on) { HostSim.get().chaos = on; }

    /** Queues `count` messages at once, half balance pushes, half malformed. */
    public static void flood(int count) { HostSim.get().flood(count); }

    /** As at a new start of the app: state read again from its file, offers and answers dropped. */
    public static void restart() { HostSim.get().restart(); }

    /** The balance in yuan, as the host keeps it. */
    public static String balance() { return HostSim.get().balanceText(); }
}
