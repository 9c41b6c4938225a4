package com.kestrel.android.zorvbusi;

import com.plumory.hostsim.HostSim;

/** The simulated host's advertisements: every video "plays" for about a second. */
public final class ZorvAdSdk {
    private ZorvAdSdk() {}

    public static void showAd(String json) { HostSim.get().showAd(json); }
    public static void onGameWindowShow(String source, int flag) {}
    public static void onGameWindowClose(String source, int flag) {}
}
