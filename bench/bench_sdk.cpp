// Host messages: how long the router, the dispatcher and the record mapper take per message.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/VantaSDK.h"
#include "sdk/Vendor.h"
#include "sdk/records/WithdrawData.h"

namespace {

// Builds the JSON text of a host message with `items` withdrawal entries. The comma goes in front
// of an entry and is skipped for the first, so `items` of 0 still gives a well-formed empty array.
std::string WithdrawMessage(int items) {
    std::string list;
    for (int i = 0; i < items; ++i) {
        if (i) list += ",";
        list += R"({"balance":"0.3","daysLogin":0,"daysUp":0,"id":)" + std::to_string(i) +
                R"(,"redBeans":3000,"residue":1,"tipBar1":"新人专享，领取5个红包即可提现。","totalDdays":0,"totalLevel":0,"type":1})";
    }
    return R"({"action":"withdraw_config","jsonData":{"code":"0","msg":"","timeStamp":1642513444000,"data":{"withdrawConfigs":[)" +
           list + "]}}}";
}

void BM_ParseWithdrawData(benchmark::State& state) {
    const std::string message = WithdrawMessage(static_cast<int>(state.range(0)));
    // The marker "jsonData": is 11 characters long with its quotes and colon, so the payload
    // starts 11 after it. Taking 12 off the length leaves out the envelope's last closing brace as
    // well.
    const std::string payload = message.substr(message.find("\"jsonData\":") + 11, message.size() - message.find("\"jsonData\":") - 12);
    for (auto _ : state) benchmark::DoNotOptimize(Game::WithdrawData::Parse(payload));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_ParseWithdrawData)->Arg(1)->Arg(10)->Arg(100);

// Router, business switch, dispatcher and slot call, as a host message arrives.
void BM_RouteWithdrawMessage(benchmark::State& state) {
    // Keeps messages below Warning out of the measured time; the level goes back to Debug at the
    // end.
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
    Game::VantaBusiSDKStub stub;
    // The wrapper is the address of a local, so it has to be cleared before this function returns.
    Game::VantaBusiSDK::SetWrapperForTesting(&stub);
    Game::Vendor vendor;
    vendor.Init();
    const std::string message = WithdrawMessage(static_cast<int>(state.range(0)));
    size_t seen = 0;
    for (auto _ : state) {
        // The callback is handed over again for each message, so this call is part of the measured
        // time.
        vendor.GetWithdrawConfig([&](const Game::WithdrawConfig& c) { seen += c.withdrawConfigs->size(); });
        Game::VantaSDK::OnSDKCallback(message);
    }
    benchmark::DoNotOptimize(seen);
    Game::VantaBusiSDK::ClearWrapperForTesting();
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Debug);
}
BENCHMARK(BM_RouteWithdrawMessage)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
