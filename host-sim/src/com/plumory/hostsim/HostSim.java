package com.plumory.hostsim;

import com.plumory.engine.GameMessages;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.time.Instant;
import java.time.LocalDate;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.PriorityQueue;
import java.util.Random;
import java.util.UUID;

/**
 * The simulated host: the player's money, the offers, withdrawals, tasks, sign-in, the wheel and
 * the final-reward tickets. The three host classes forward to the one instance here.
 *
 * Answers are never given inside the call that asks: they are queued with a delay and sent by
 * the sender thread through GameMessages, as a device host answers from its own threads. The
 * delays count the host's clock, which the game drives from its frames (HostControl.advance);
 * without that it is the real clock.
 */
public final class HostSim {
    // Source ids of the red-packet types, the values of the host class's static fields.
    public static final int SOURCE_COMBINE = 1001;
    public static final int SOURCE_LUCKY = 1002;
    public static final int SOURCE_TARGET = 1003;
    public static final int SOURCE_FLOAT = 1004;
    public static final int SOURCE_CD = 1005;
    public static final int SOURCE_CRAB = 1006;
    public static final int SOURCE_NEW = 1007;
    public static final int SOURCE_CLICK = 1008;

    static final String CALLBACK_OBJECT = "ZorvSdkCallback";
    static final String CALLBACK_METHOD = "callback";
    static final String STATE_FILE = "host-sim.json";

    // Timing, in host milliseconds.
    static final long ANSWER_DELAY = 50;    // about three frames
    static final long PUSH_DELAY = 16;      // a balance push right after the answer
    static final long VIDEO_LENGTH = 1000;  // a rewarded video "plays" this long
    static final long BIND_DELAY = 500;
    static final long NEW_PLAYER_DELAY = 1500;
    static final long TICKET_LIFE = 10 * 60 * 1000;  // a final-reward ticket lasts ten minutes

    static final int MERGES_PER_OFFER = 3;
    public static final int FIRST_WITHDRAW_PACKETS = 5;    // red packets before the new-player withdrawal
    static final int LIMITED_WITHDRAW_PACKETS = 10; // red packets in a day before the limited-time one
    static final int LIMITED_OPTION_ID = 1000;      // the game numbers the limited-time list from 1000
    static final int WHEEL_DAILY_LIMIT = 10;
    static final int NEXT_DRAW_SCORE = 100;

    private static HostSim instance;

    public static synchronized HostSim get() {
        if (instance == null) instance = new HostSim();
        return instance;
    }

    // ---- clock and sender

    private static final class Pending implements Comparable<Pending> {
        final long due;
        final long seq;
        final String text;

        Pending(long due, long seq, String text) {
            this.due = due;
            this.seq = seq;
            this.text = text;
        }

        @Override
        public int compareTo(Pending o) {
            return due != o.due ? Long.compare(due, o.due) : Long.compare(seq, o.seq);
        }
    }

    private final Object lock = new Object();
    private final PriorityQueue<Pending> queue = new PriorityQueue<>();
    private long seq;
    private boolean driven;
    private long drivenGameMs;
    private long drivenWallMs;
    private int sending;  // messages taken from the queue and not yet handed to the game
    private final long realStart = System.nanoTime();

    // ---- settings (HostControl)

    volatile double videoFailureRate;
    volatile boolean chaos;
    volatile int floodPerSecond;
    private long floodedSecond = -1;

    private final Random random;
    private final Path stateFile;
    private Map<String, Object> state;
    private final Map<String, Offer> offers = new HashMap<>();
    private int mergesSinceOffer;
    private boolean newPlayerScheduled;
    private final List<String> events = new ArrayList<>();

    private static final class Offer {
        final String id;
        final int source;
        final long cents;

        Offer(String id, int source, long cents) {
            this.id = id;
            this.source = source;
            this.cents = cents;
        }
    }

    private HostSim() {
        String seed = System.getProperty("plumory.seed");
        long s;
        try {
            s = seed != null ? Long.parseLong(seed) : System.nanoTime();
        } catch (NumberFormatException e) {
            s = System.nanoTime();
        }
        random = new Random(s);
        videoFailureRate = rateFrom(System.getenv("PLUMORY_HOSTSIM_VIDEO_FAILURE"));
        chaos = "1".equals(System.getenv("PLUMORY_HOSTSIM_CHAOS"));
        try {
            String flood = System.getenv("PLUMORY_HOSTSIM_FLOOD");
            floodPerSecond = flood != null ? Math.max(0, Integer.parseInt(flood)) : 0;
        } catch (NumberFormatException e) {
            log("PLUMORY_HOSTSIM_FLOOD is not a whole number; no flood");
        }
        String dir = System.getProperty("plumory.dataDir");
        stateFile = dir != null && !dir.isEmpty() ? Paths.get(dir, STATE_FILE) : null;
        state = load();
        Thread sender = new Thread(this::sendLoop, "host-sim-sender");
        sender.setDaemon(true);
        sender.start();
    }

    /** As at a new start of the app: the state read again from its file, offers not taken gone. */
    public synchronized void restart() {
        state = load();
        offers.clear();
        mergesSinceOffer = 0;
        newPlayerScheduled = false;
        synchronized (lock) {
            queue.clear();
        }
    }

    static double rateFrom(String text) {
        if (text == null || text.isEmpty()) return 0;
        try {
            double r = Double.parseDouble(text);
            return Double.isNaN(r) ? 0 : Math.max(0, Math.min(1, r));
        } catch (NumberFormatException e) {
            log("PLUMORY_HOSTSIM_VIDEO_FAILURE is not a number: " + text + "; videos always succeed");
            return 0;
        }
    }

    public static void log(String line) {
        System.err.println("[host-sim] " + line);
    }

    long now() {
        synchronized (lock) {
            return driven ? drivenGameMs : (System.nanoTime() - realStart) / 1_000_000;
        }
    }

    public long wallNow() {
        synchronized (lock) {
            return driven ? drivenWallMs : System.currentTimeMillis();
        }
    }

    /** The game's frame: the clocks move on, and everything due is sent before this returns. */
    void advance(long wallMs, long gameMs) {
        synchronized (lock) {
            driven = true;
            drivenWallMs = wallMs;
            drivenGameMs = Math.max(drivenGameMs, gameMs);
            if (floodPerSecond > 0 && drivenGameMs / 1000 != floodedSecond) {
                floodedSecond = drivenGameMs / 1000;
                flood(floodPerSecond);
            }
            lock.notifyAll();
            long deadline = System.nanoTime() + 2_000_000_000L;
            while ((sending > 0 || (!queue.isEmpty() && queue.peek().due <= drivenGameMs))) {
                long left = deadline - System.nanoTime();
                if (left <= 0) break;
                try {
                    lock.wait(Math.max(1, left / 1_000_000));
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    break;
                }
            }
        }
    }

    private void sendLoop() {
        while (true) {
            Pending p;
            synchronized (lock) {
                try {
                    while (true) {
                        long t = driven ? drivenGameMs : (System.nanoTime() - realStart) / 1_000_000;
                        if (!queue.isEmpty() && queue.peek().due <= t) break;
                        if (driven || queue.isEmpty()) lock.wait(driven ? 0 : 50);
                        else lock.wait(Math.max(1, queue.peek().due - t));
                    }
                } catch (InterruptedException e) {
                    return;
                }
                p = queue.poll();
                sending++;
            }
            try {
                GameMessages.sendMessage(CALLBACK_OBJECT, CALLBACK_METHOD, p.text);
            } catch (Throwable t) {
                log("message not sent: " + t);
            } finally {
                synchronized (lock) {
                    sending--;
                    lock.notifyAll();
                }
            }
        }
    }

    void sendRaw(long delay, String text) {
        synchronized (lock) {
            long base = driven ? drivenGameMs : (System.nanoTime() - realStart) / 1_000_000;
            queue.add(new Pending(base + delay, seq++, text));
            lock.notifyAll();
        }
    }

    /** Queues {"action":..., "jsonData":...}; in chaos mode also a copy, a late copy and garbage. */
    void send(long delay, String action, Object jsonData) {
        String text = Json.write(Json.obj("action", action, "jsonData", jsonData));
        sendRaw(delay, text);
        if (chaos) {
            sendRaw(delay + 16, text);
            sendRaw(delay + 5000, text);
            String[] garbage = {
                text.substring(0, text.length() / 2),
                "{\"action\":" + random.nextInt() + ",\"jsonData\":[1,2]}",
                "{\"action\":\"" + action + "\",\"jsonData\":{\"code\":0,\"amount\":\"lots\",\"config\":7}}",
                "\u0000\uFFFF not json at all",
                "",
            };
            sendRaw(delay + 30, garbage[random.nextInt(garbage.length)]);
        }
    }

    /** The host's own short message on the player's screen, as a host says why it refused. */
    void toast(long delay, String text) { send(delay, "toast", Json.obj("msg", text)); }

    /** Sends `count` balance pushes and malformed messages as fast as the sender can. */
    void flood(int count) {
        for (int i = 0; i < count; i++) {
            if (i % 2 == 0) sendRaw(0, Json.write(Json.obj("action", "sync_amount", "jsonData", "")));
            else sendRaw(0, "{\"action\":\"redpacket_got\",\"jsonData\":{\"code\":\"0\",\"amount\":\"x" + i + "\"}");
        }
    }

    // ---- state

    private Map<String, Object> load() {
        if (stateFile == null) {
            log("no data directory given (plumory.dataDir): the host keeps its state in memory only");
            return fresh();
        }
        if (!Files.exists(stateFile)) return fresh();
        try {
            String text = new String(Files.readAllBytes(stateFile), StandardCharsets.UTF_8);
            Object parsed = Json.parse(text);
            if (!(parsed instanceof Map)) throw new IllegalArgumentException("not an object");
            Map<String, Object> m = Json.asObject(parsed);
            Map<String, Object> f = fresh();
            f.putAll(m);
            return f;
        } catch (IOException | IllegalArgumentException e) {
            Path aside = stateFile.resolveSibling(STATE_FILE + ".bad-" + System.currentTimeMillis());
            try {
                Files.move(stateFile, aside);
                log("state file unreadable (" + e.getMessage() + "); kept as " + aside.getFileName() + ", starting afresh");
            } catch (IOException moveFailed) {
                log("state file unreadable (" + e.getMessage() + ") and cannot be moved aside: " + moveFailed);
            }
            return fresh();
        }
    }

    private static Map<String, Object> fresh() {
        return Json.obj(
            "version", 1L,
            "cents", 0L,
            "newPlayerTaken", false,
            "packetsTotal", 0L,
            "packetsDay", "",
            "packetsToday", 0L,
            "merges", 0L,
            "watermelon", 0L,
            "count2048", 0L,
            "score", 0L,
            "wxBound", false,
            "newPlayerWithdrawUsed", false,
            "limitedDay", "",
            "withdrawals", new ArrayList<Object>(),
            "taskIndex", 0L,
            "taskProgress", 0L,
            "signDays", 0L,
            "lastSignDay", "",
            "wheelDay", "",
            "wheelSpins", 0L,
            "tickets", new ArrayList<Object>(),
            "loginDays", new ArrayList<Object>());
    }

    private void save() {
        if (stateFile == null) return;
        String text = Json.write(state);
        Path tmp = stateFile.resolveSibling(STATE_FILE + ".tmp");
        try {
            Files.write(tmp, text.getBytes(StandardCharsets.UTF_8));
            try {
                Files.move(tmp, stateFile, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(tmp, stateFile, StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException e) {
            log("state not saved: " + e);
        }
    }

    private long num(String key) { return Json.asLong(state.get(key), 0); }
    private boolean flag(String key) { return Json.asBool(state.get(key), false); }
    private String text(String key) { return Json.asString(state.get(key), ""); }
    private List<Object> list(String key) {
        Object v = state.get(key);
        if (!(v instanceof List)) {
            v = new ArrayList<Object>();
            state.put(key, v);
        }
        return Json.asList(v);
    }

    String today() {
        return Instant.ofEpochMilli(wallNow()).atZone(ZoneId.systemDefault()).toLocalDate().toString();
    }

    static String yuan(long cents) {
        return String.format(Locale.ROOT, "%d.%02d", cents / 100, Math.abs(cents % 100));
    }

    private void countPacket() {
        String day = today();
        if (!day.equals(text("packetsDay"))) {
            state.put("packetsDay", day);
            state.put("packetsToday", 0L);
        }
        state.put("packetsToday", num("packetsToday") + 1);
        state.put("packetsTotal", num("packetsTotal") + 1);
    }

    private long packetsToday() { return today().equals(text("packetsDay")) ? num("packetsToday") : 0; }

    // ---- money and red packets

    public synchronized String userAmount() {
        String day = today();
        List<Object> days = list("loginDays");
        if (!days.contains(day)) {
            days.add(day);
            save();
        }
        if (!flag("newPlayerTaken") && !newPlayerScheduled) {
            newPlayerScheduled = true;
            offer(SOURCE_NEW, 30, 100, NEW_PLAYER_DELAY);
        }
        return yuan(num("cents"));
    }

    public synchronized String balanceText() { return yuan(num("cents")); }

    private void offer(int source, long minCents, long maxCents, long delay) {
        String id = new UUID(random.nextLong(), random.nextLong()).toString();
        long cents = minCents + (long) (random.nextDouble() * (maxCents - minCents + 1));
        offers.put(id, new Offer(id, source, cents));
        Map<String, Object> config = Json.obj(
            "antiMode", false, "configId", id, "huanChongStatus", false, "level", 0L,
            "realSource", (long) source, "source", (long) source, "showRedUI", true,
            "value", cents / 100.0);
        send(delay, "redpacket_config", Json.obj("code", "0", "msg", "", "config", config));
    }

    public synchronized int syntheticCheck() {
        state.put("merges", num("merges") + 1);
        save();
        mergesSinceOffer++;
        int combo = mergesSinceOffer;
        if (mergesSinceOffer >= MERGES_PER_OFFER) {
            mergesSinceOffer = 0;
            offer(SOURCE_COMBINE, 20, 150, ANSWER_DELAY);
        }
        return combo;
    }

    public synchronized void redPacketConfig(int sourceId) {
        switch (sourceId) {
            case SOURCE_FLOAT: offer(sourceId, 10, 50, ANSWER_DELAY); break;
            case SOURCE_LUCKY: offer(sourceId, 100, 300, ANSWER_DELAY); break;
            case SOURCE_TARGET: offer(sourceId, 50, 200, ANSWER_DELAY); break;
            case SOURCE_CD: case SOURCE_CRAB: case SOURCE_CLICK: case SOURCE_COMBINE: case SOURCE_NEW:
                offer(sourceId, 10, 100, ANSWER_DELAY);
                break;
            default:
                send(ANSWER_DELAY, "redpacket_config", Json.obj("code", "1", "msg", "没有这种红包", "config", null));
        }
    }

    public synchronized void redPacketReward(String id, boolean playVideo) {
        Offer o = id != null ? offers.get(id) : null;
        if (o == null) {
            send(ANSWER_DELAY, "redpacket_got", Json.obj("code", "1", "msg", "红包已失效", "amount", 0L, "realSource", 0L));
            return;
        }
        long delay = ANSWER_DELAY;
        if (playVideo) {
            delay += VIDEO_LENGTH;
            if (random.nextDouble() < videoFailureRate) {
                // The offer stays: the player may try again.
                send(delay, "redpacket_got", Json.obj("code", "2", "msg", "视频未看完，奖励未发放", "amount", 0L,
                    "realSource", (long) o.source));
                return;
            }
        }
        offers.remove(id);
        long cents = playVideo && o.source == SOURCE_COMBINE ? o.cents * 2 : o.cents;
        if (o.source == SOURCE_NEW) state.put("newPlayerTaken", true);
        countPacket();
        state.put("cents", num("cents") + cents);
        save();
        send(delay, "redpacket_got", Json.obj("code", "0", "msg", "领取成功", "amount", cents / 100.0,
            "realSource", (long) o.source, "huanChongStatus", false));
        send(delay + PUSH_DELAY, "sync_amount", "");
    }

    public synchronized int totalPackets() { return (int) num("packetsTotal"); }
    public synchronized int dailyPackets() { return (int) packetsToday(); }
    public synchronized int watermelon() { return (int) num("watermelon"); }
    public synchronized void reportWatermelon() {
        state.put("watermelon", num("watermelon") + 1);
        save();
    }
    public synchronized int loginDays() { return list("loginDays").size(); }

    public synchronized void event(String name, String json) {
        if (events.size() > 1000) events.remove(0);
        events.add(name + (json != null ? " " + json : ""));
        if ("target_finish".equals(name)) offer(SOURCE_TARGET, 50, 200, ANSWER_DELAY);
    }

    public synchronized List<String> events() { return new ArrayList<>(events); }

    // ---- advertisements

    public synchronized void showAd(String json) {
        String adId = "";
        String adType = "reward_video";
        try {
            Map<String, Object> m = Json.asObject(Json.parse(json));
            adId = Json.asString(m.get("ad_id"), "");
            adType = Json.asString(m.get("ad_type"), "reward_video");
        } catch (IllegalArgumentException e) {
            log("showAd with a request that is not JSON: " + json);
            return;
        }
        Map<String, Object> data = Json.obj("ad_id", adId, "ad_type", adType);
        if ("banner".equals(adType)) return;
        send(ANSWER_DELAY, "ad_play", data);
        boolean failed = random.nextDouble() < videoFailureRate;
        send(ANSWER_DELAY + VIDEO_LENGTH, failed ? "ad_error" : "ad_over", data);
    }

    // ---- withdrawal

    private static final class Option {
        final int id;
        final int type;  // 1 new player, 2 regular, 3 limited time (listed apart, as the game asks)
        final long cents;
        final String tip;

        Option(int id, int type, long cents, String tip) {
            this.id = id;
            this.type = type;
            this.cents = cents;
            this.tip = tip;
        }
    }

    static final Option LIMITED = new Option(LIMITED_OPTION_ID, 3, 100, "限时提现：今日领取10个红包即可提现，当天有效。");

    static final Option[] OPTIONS = {
        new Option(1, 1, 30, "新人专享，领取5个红包即可提现。"),
        new Option(3, 2, 500, "余额满5元即可提现。"),
        new Option(4, 2, 5000, "余额满50元即可提现。"),
        new Option(5, 2, 30000, "余额满300元即可提现。"),
    };

    private long endOfToday() {
        LocalDate d = Instant.ofEpochMilli(wallNow()).atZone(ZoneId.systemDefault()).toLocalDate().plusDays(1);
        return d.atStartOfDay(ZoneId.systemDefault()).toInstant().toEpochMilli() - 1;
    }

    private int residue(Option o) {
        switch (o.type) {
            case 1: return flag("newPlayerWithdrawUsed") ? 0 : 1;
            case 3: return today().equals(text("limitedDay")) ? 0 : 1;
            default: return -1;  // no limit
        }
    }

    /** Why the option cannot be taken now, or null. */
    private String refusal(Option o) {
        if (!flag("wxBound")) return "请先绑定微信";
        if (residue(o) == 0) return "该额度已用完";
        if (o.type == 1 && num("packetsTotal") < FIRST_WITHDRAW_PACKETS)
            return "再领取" + (FIRST_WITHDRAW_PACKETS - num("packetsTotal")) + "个红包即可提现";
        if (o.type == 3 && packetsToday() < LIMITED_WITHDRAW_PACKETS)
            return "今日再领取" + (LIMITED_WITHDRAW_PACKETS - packetsToday()) + "个红包即可提现";
        if (num("cents") < o.cents) return "余额不足";
        return null;
    }

    public synchronized void withdrawConfig() {
        List<Object> items = new ArrayList<>();
        for (Option o : OPTIONS) {
            items.add(Json.obj(
                "balance", yuan(o.cents), "daysLogin", (long) loginDays(), "daysUp", 0L, "id", (long) o.id,
                "redBeans", o.cents * 100, "residue", (long) residue(o), "tipBar1", o.tip, "totalDdays", 0L,
                "totalLevel", 0L, "type", (long) o.type, "expireTime", o.type == 3 ? endOfToday() : 0L));
        }
        List<Object> tips = new ArrayList<>();
        tips.add("提现需绑定微信");
        tips.add("每天登录可提升提现额度");
        Map<String, Object> data = Json.obj(
            "daysLogin", (long) loginDays(), "dayCount", (long) loginDays(), "level", 1L,
            "nextlevelTitleCount", 0L, "tipBarList", tips, "serverLogin", true, "withdrawConfigs", items);
        send(ANSWER_DELAY, "withdraw_config", Json.obj("code", "0", "msg", "", "timeStamp", wallNow(), "data", data));
    }

    /** The limited-time options the game lists apart: today's, until it is used or the day ends. */
    public synchronized String luckyWithdrawList() {
        List<Object> out = new ArrayList<>();
        if (residue(LIMITED) != 0) out.add(Json.obj("expireTimeStamp", endOfToday(), "rewardValue", yuan(LIMITED.cents)));
        return Json.write(out);
    }

    /** A refused withdrawal answers code "1" and says why on the player's screen. */
    public synchronized void withdraw(int id) {
        Option o = id == LIMITED.id ? LIMITED : null;
        for (Option k : OPTIONS)
            if (k.id == id) o = k;
        String why = o == null ? "没有这个提现额度" : refusal(o);
        if (why != null) {
            send(ANSWER_DELAY, "withdraw", Json.obj("code", "1", "msg", why, "refresh", false));
            toast(ANSWER_DELAY, why);
            return;
        }
        if (o.type == 1) state.put("newPlayerWithdrawUsed", true);
        if (o.type == 3) state.put("limitedDay", today());
        state.put("cents", num("cents") - o.cents);
        List<Object> history = list("withdrawals");
        String date = Instant.ofEpochMilli(wallNow()).atZone(ZoneId.systemDefault())
            .format(DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss"));
        history.add(Json.obj("id", (long) (history.size() + 1), "amount", yuan(o.cents), "date", date,
            "status", 1L, "info", "提现成功", "msg", ""));
        save();
        send(ANSWER_DELAY, "withdraw", Json.obj("code", "0", "msg", "提现成功", "refresh", true));
        send(ANSWER_DELAY + PUSH_DELAY, "sync_amount", "");
    }

    public synchronized void withdrawRecord(int maxId) {
        List<Object> out = new ArrayList<>();
        List<Object> history = list("withdrawals");
        for (int i = history.size() - 1; i >= 0; i--) {
            Map<String, Object> r = Json.asObject(history.get(i));
            if (maxId <= 0 || Json.asLong(r.get("id"), 0) < maxId) out.add(r);
        }
        send(ANSWER_DELAY, "withdraw_record", Json.obj("code", "0", "msg", "", "data", out));
    }

    public synchronized boolean hasWithdraw() { return !list("withdrawals").isEmpty(); }
    public synchronized boolean isWxBound() { return flag("wxBound"); }

    public synchronized void wxBind() {
        state.put("wxBound", true);
        save();
        send(BIND_DELAY, "wxbind", Json.obj("code", "0", "msg", "绑定成功"));
    }

    public synchronized void wxUnbind() {
        state.put("wxBound", false);
        save();
    }

    public synchronized String userInfo() {
        if (!flag("wxBound")) return Json.write(Json.obj("userId", "sim-player"));
        return Json.write(Json.obj("userId", "sim-player", "wx_uname", "模拟玩家", "wx_uavatar", ""));
    }

    // ---- tasks: merge a ball of a value a number of times, then a withdrawal task, and round again

    private static final long[][] TASKS = {  // extNum, tagNum, cents
        {64, 1, 30}, {128, 2, 50}, {256, 1, 80}, {512, 1, 100}, {1024, 1, 150},
    };

    private long[] task(long index) { return TASKS[(int) (index % TASKS.length)]; }

    public synchronized String taskList() {
        long index = num("taskIndex");
        long[] t = task(index);
        long[] next = task(index + 1);
        boolean done = num("taskProgress") >= t[1];
        return Json.write(Json.obj(
            "taskId", index + 1, "amount", yuan(t[2]), "status", done ? 2L : 0L, "extNum", t[0], "tagNum", t[1],
            "rewardType", 2L, "nextExtNum", next[0]));
    }

    public synchronized int taskReceive() { return num("taskProgress") >= task(num("taskIndex"))[1] ? 1 : 0; }

    public synchronized void reportTask(int extNum) {
        long[] t = task(num("taskIndex"));
        if (extNum != t[0] || num("taskProgress") >= t[1]) return;
        state.put("taskProgress", num("taskProgress") + 1);
        save();
        if (num("taskProgress") >= t[1]) send(ANSWER_DELAY, "task_redot", Json.obj("isShow", true));
    }

    public synchronized void taskReward(int taskId) {
        long index = num("taskIndex");
        long[] t = task(index);
        if (taskId != index + 1 || num("taskProgress") < t[1]) {
            send(ANSWER_DELAY, "task_reward", Json.obj("code", "1", "msg", "任务还没完成", "amount", "0"));
            return;
        }
        state.put("taskIndex", index + 1);
        state.put("taskProgress", 0L);
        state.put("cents", num("cents") + t[2]);
        save();
        send(ANSWER_DELAY, "task_reward", Json.obj("code", "0", "msg", "领取成功", "amount", yuan(t[2])));
        send(ANSWER_DELAY, "task_redot", Json.obj("isShow", false));
        send(ANSWER_DELAY + PUSH_DELAY, "sync_amount", "");
    }

    // ---- sign-in: a seven-day calendar, one day a calendar day; every day pays, the seventh most

    private static final long[] SIGN_CENTS = {30, 50, 80, 60, 100, 120, 300};
    private static final long[] SIGN_TYPES = {0, 0, 1, 0, 0, 1, 1};  // 0 a red packet, 1 a gift

    public synchronized boolean canSignToday() { return !today().equals(text("lastSignDay")); }

    /** Days signed in the calendar shown now: a round of seven stays full on the day it ends. */
    private long signedInRound() {
        long signed = num("signDays");
        if (signed > 0 && !canSignToday()) return (signed - 1) % SIGN_CENTS.length + 1;
        return signed % SIGN_CENTS.length;
    }

    /** Days still to sign for the round's last, biggest reward. */
    public synchronized int cashDayCount() { return (int) (SIGN_CENTS.length - signedInRound()); }

    public synchronized String signInConfig() {
        long signed = signedInRound();
        List<Object> days = new ArrayList<>();
        for (int i = 0; i < SIGN_CENTS.length; i++)
            days.add(Json.obj("rewardType", SIGN_TYPES[i], "targetTag", i < signed ? 1L : 0L));
        return Json.write(Json.obj("code", "0", "msg", "", "allDays", signed, "rewardConfList", days));
    }

    public synchronized void startSignIn() {
        if (!canSignToday()) {
            send(ANSWER_DELAY, "sign_in_reward", Json.obj("code", "1", "msg", "今天已经签到过了", "amount", "0"));
            toast(ANSWER_DELAY, "今天已经签到过了");
            return;
        }
        long cents = SIGN_CENTS[(int) (num("signDays") % SIGN_CENTS.length)];
        state.put("signDays", num("signDays") + 1);
        state.put("lastSignDay", today());
        state.put("cents", num("cents") + cents);
        save();
        send(ANSWER_DELAY, "sign_in_reward", Json.obj("code", "0", "msg", "签到成功", "amount", yuan(cents)));
        send(ANSWER_DELAY + PUSH_DELAY, "sync_amount", "");
    }

    // ---- the lucky wheel: six slots, ten turns a day, every turn wins cash

    // The reward type of each slot. The game stops the wheel at slot (type - 1) whatever the
    // layout says, so slot i shows type i + 1; the sixth repeats the first picture and is never
    // drawn. A type's prize lies in its range of fen.
    private static final long[] WHEEL = {1, 2, 3, 4, 5, 1};
    private static final long[][] WHEEL_CENTS = {{10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 100}};

    public synchronized String rotaryConfig() {
        List<Object> slots = new ArrayList<>();
        for (long t : WHEEL) slots.add(Json.obj("rewardType", t));
        return Json.write(Json.obj("dailyLimit", (long) WHEEL_DAILY_LIMIT, "luckyDrawList", slots));
    }

    private long spinsToday() { return today().equals(text("wheelDay")) ? num("wheelSpins") : 0; }

    public synchronized int wheelLeft() { return (int) Math.max(0, WHEEL_DAILY_LIMIT - spinsToday()); }

    public synchronized void startWheel() {
        if (wheelLeft() <= 0) {
            send(ANSWER_DELAY, "rotary_table_reward", Json.obj("code", "1", "msg", "今日次数已用完", "rewardType", 0L, "rewardValue", "0"));
            return;
        }
        state.put("wheelSpins", spinsToday() + 1);
        state.put("wheelDay", today());
        int type = 1 + random.nextInt(WHEEL_CENTS.length);
        long[] range = WHEEL_CENTS[type - 1];
        long cents = range[0] + random.nextInt((int) (range[1] - range[0] + 1));
        state.put("cents", num("cents") + cents);
        save();
        send(ANSWER_DELAY, "rotary_table_reward", Json.obj("code", "0", "msg", "", "rewardType", (long) type, "rewardValue", yuan(cents)));
        send(ANSWER_DELAY + PUSH_DELAY, "sync_amount", "");
    }

    // ---- final-reward tickets: earned by a 2048 and by score, each good for ten minutes

    private void grantTicket() {
        List<Object> tickets = list("tickets");
        long expire = wallNow() + TICKET_LIFE;
        for (Object t : tickets)
            if (Json.asLong(Json.asObject(t).get("id"), 0) >= expire) expire = Json.asLong(Json.asObject(t).get("id"), 0) + 1;
        tickets.add(Json.obj("id", expire, "value", String.valueOf(100 + random.nextInt(201))));
    }

    private void dropExpired() {
        long now = wallNow();
        list("tickets").removeIf(t -> Json.asLong(Json.asObject(t).get("id"), 0) <= now);
    }

    public synchronized String luckyData() {
        dropExpired();
        StringBuilder sb = new StringBuilder();
        for (Object t : list("tickets")) {
            if (sb.length() > 0) sb.append(',');
            sb.append(Json.asLong(Json.asObject(t).get("id"), 0));
        }
        return sb.toString();
    }

    public synchronized boolean hasTicket() {
        dropExpired();
        return !list("tickets").isEmpty();
    }

    private static final Object[][] PRIZES = {  // rewardId, info, rewardType (1 cash, 2 quota), value
        {1L, "提现额度", 2L, "1"}, {2L, "现金红包", 1L, "0.50"}, {3L, "提现额度", 2L, "5"}, {4L, "现金红包", 1L, "1.00"},
        {5L, "提现额度", 2L, "10"}, {6L, "现金红包", 1L, "2.00"}, {7L, "提现额度", 2L, "50"}, {8L, "现金红包", 1L, "0.30"},
    };

    public synchronized void luckDrawConfig() {
        List<Object> out = new ArrayList<>();
        for (Object[] p : PRIZES)
            out.add(Json.obj("expireTimeStamp", 0L, "info", p[1], "rewardExpire", 0L, "rewardId", p[0], "rewardType", p[2], "rewardValue", p[3]));
        send(ANSWER_DELAY, "luckydraw_config", out);
    }

    public synchronized void luckDraw(long ticketId) {
        List<Object> tickets = list("tickets");
        Object found = null;
        for (Object t : tickets)
            if (Json.asLong(Json.asObject(t).get("id"), 0) == ticketId) found = t;
        if (found == null || ticketId <= wallNow()) {
            if (found != null) tickets.remove(found);
            save();
            send(ANSWER_DELAY, "lucky_result", Json.obj("code", "1", "msg", found == null ? "没有这张奖券" : "奖券已过期",
                "rewardId", 0L, "rewardType", 0L, "rewardValue", "0"));
            return;
        }
        tickets.remove(found);
        Object[] p = PRIZES[random.nextInt(PRIZES.length)];
        if ((Long) p[2] == 1L) {
            long cents = Math.round(Double.parseDouble((String) p[3]) * 100);
            state.put("cents", num("cents") + cents);
            send(ANSWER_DELAY + PUSH_DELAY, "sync_amount", "");
        }
        save();
        send(ANSWER_DELAY, "lucky_result", Json.obj("code", "0", "msg", "恭喜中奖", "rewardId", p[0], "rewardType", p[2], "rewardValue", p[3]));
    }

    public synchronized void report2048() {
        state.put("count2048", num("count2048") + 1);
        grantTicket();
        save();
        send(ANSWER_DELAY, "synthetic_count", "");
        offer(SOURCE_LUCKY, 100, 300, ANSWER_DELAY * 2);
    }

    public synchronized int count2048() { return (int) num("count2048"); }
    public synchronized int score() { return (int) num("score"); }

    public synchronized void onScore(int score) {
        long s = num("score") + Math.max(0, score);
        while (s >= NEXT_DRAW_SCORE) {
            s -= NEXT_DRAW_SCORE;
            grantTicket();
        }
        state.put("score", s);
        save();
        send(ANSWER_DELAY, "lucky_withdrawal_score", "");
    }

    public synchronized String guideText() {
        // "earn this much more to withdraw 300"
        long left = Math.max(0, 30000 - num("cents"));
        return Json.write(Json.obj("phase", 1L, "firstValue", yuan(left), "secondValue", "300", "showTime", 30L, "intervalTime", 90L));
    }
}
