package com.kestrel.android.zorvbusi;

import com.plumory.hostsim.HostSim;

/** The simulated host's events, time and user. */
public final class ZorvSdk {
    private ZorvSdk() {}

    public static void onEvent(String name) { HostSim.get().event(name, null); }
    public static void onEvent(String name, String json) { HostSim.get().event(name, json); }
    public static long getCurrentTime() { return HostSim.get().wallNow(); }
    public static String getUserInfo() { return HostSim.get().userInfo(); }
}
