/*
 * Builds the unit through the view controller, as a host does, under a test run loop, and tears it
 * all down in reverse order after each test.
 */
#include "EffectFixture.h"

using namespace EmberfallExtension;

void EffectFixture::SetUp() {
    scope = std::make_unique<RunLoopTestScope>();
    controller = make<AudioUnitViewController>();
    AUError error;
    unit = std::dynamic_pointer_cast<EmberfallAudioUnit>(
        controller->createAudioUnit(emberfallDescription, &error));
    // A failed assertion returns from SetUp with unit null, so TearDown checks unit before using
    // it.
    ASSERT_TRUE(unit) << error.message;
    drainMainQueue();
}

void EffectFixture::TearDown() {
    if (unit && unit->renderResourcesAllocated())
        unit->deallocateRenderResources();
    unit.reset();
    controller.reset();
    scope.reset();
}

void EffectFixture::allocate(double sampleRate, AUAudioChannelCount channels,
                             AUAudioFrameCount maxFrames) {
    auto format = AVAudioFormat::standardFormat(sampleRate, channels);
    // Both busses get the same format, because busses at two sample rates are refused.
    ASSERT_TRUE((*unit->inputBusses())[0]->setFormat(format));
    ASSERT_TRUE((*unit->outputBusses())[0]->setFormat(format));
    unit->setMaximumFramesToRender(maxFrames);
    std::optional<AUError> error = unit->allocateRenderResources();
    ASSERT_FALSE(error) << error->message;
}
