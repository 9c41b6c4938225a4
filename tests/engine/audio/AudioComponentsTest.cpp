/*
 * Follows a sound from template JSON to the device: the audio components are registered, a node
 * with a listener and a source is instantiated, and NullAudioDevice records what was played. The
 * device has to be installed first, because the source starts during Instantiate.
 */
#include <gtest/gtest.h>

#include "ClipMaker.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;

TEST(AudioComponents, TemplateSourcePlaysOnAwake) {
    LogCapture log;
    Runtime runtime;
    // AudioDevice owns the installed device; this pointer only gives access to its records and is
    // dead after the Install(nullptr) at the end.
    auto* device = static_cast<NullAudioDevice*>(&AudioDevice::Install(std::make_unique<NullAudioDevice>()));
    RegisterAudioComponents();
    std::vector<AssetError> errors;
    auto t = TemplateAsset::Parse(nlohmann::json::parse(R"({"root": {"name": "Sound", "components": [
        {"type": "AudioListener", "properties": {"volume": 0.5}},
        {"type": "AudioSource", "properties": {"clip": {"asset": "sounds/bgm_1"}, "loop": true, "volume": 0.6, "playOnAwake": true}}]}})"),
                                  "sound", "common", "common/sound.template.json", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    ASSERT_TRUE(t);
    auto clip = ClipMaker::Clip("bgm_1", 0.5);
    Node* node = t->Instantiate(nullptr, [&](const std::string& a) -> AssetPtr { return a == "sounds/bgm_1" ? clip : nullptr; });
    ASSERT_TRUE(node);
    auto* source = node->GetComponent<AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    const auto records = device->RecordsOf("bgm_1");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].loop);
    EXPECT_FLOAT_EQ(records[0].volume, 0.6f);
    // The listener's volume becomes the master volume and is not multiplied into the source's
    // record, which stays 0.6 and not 0.3.
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.5f);
    AudioDevice::Install(nullptr);
}
