// Each parameter reaches what its name says: a value written through the unit's tree
// by identifier is the kernel's value at the parameter's address, and it moves in the
// rendered output what the parameter names (width the side signal, spread the time
// between the channels, the low cut the low end, ...). Two parameters wired to each
// other's address, in the catalogue or in the kernel, fail here.

#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace EmberfallExtension;
using namespace EmberfallTools;

namespace {

constexpr double rate = 44100.0;
constexpr std::size_t frames = 44100; // one second
constexpr float pi = 3.14159265f;

using Channels = std::vector<std::vector<float>>;

std::size_t at(double ms) {
    return std::size_t(ms * rate / 1000.0);
}

// ---- Inputs ----

// 10 ms of noise at the start: independent in the two channels, or the same in both.
Channels burst(bool sameInBoth) {
    Channels in(2, std::vector<float>(frames, 0.0f));
    std::uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 16777216.0f - 0.5f;
    };
    for (std::size_t i = 0; i < at(10); ++i) {
        in[0][i] = 0.8f * noise();
        in[1][i] = sameInBoth ? in[0][i] : 0.8f * noise();
    }
    return in;
}

// A click every 25 ms in both channels.
constexpr double clickSpacingMs = 25;
Channels clicks() {
    Channels in(2, std::vector<float>(frames, 0.0f));
    for (std::size_t i = 0; i < frames; i += at(clickSpacingMs))
        in[0][i] = in[1][i] = 0.8f;
    return in;
}

// Steady sines in both channels.
Channels tones(std::initializer_list<std::pair<float, float>> hzAndLevel) {
    Channels in(2, std::vector<float>(frames, 0.0f));
    for (std::size_t i = 0; i < frames; ++i)
        for (auto [hz, level] : hzAndLevel)
            in[0][i] = in[1][i] += level * std::sin(2 * pi * hz * float(i / rate));
    return in;
}

// White noise in both channels.
Channels noise() {
    Channels in(2, std::vector<float>(frames, 0.0f));
    std::uint32_t seed = 777;
    for (std::size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        in[0][i] = in[1][i] = 0.5f * (float(seed >> 8) / 16777216.0f - 0.5f);
    }
    return in;
}

// ---- Measures of the output ----

double energy(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i)
        sum += double(x[i]) * x[i];
    return sum;
}

// One-pole low-pass at `hz`: y += a (x - y).
std::vector<float> lowPass(const std::vector<float>& x, float hz) {
    const float a = 1.0f - std::exp(-2.0f * pi * hz / float(rate));
    std::vector<float> y(x.size());
    float state = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = state += a * (x[i] - state);
    return y;
}

// The share of the output's energy (after its first 200 ms) below `hz`, or above it.
double shareBelow(const std::vector<float>& x, float hz) {
    const std::vector<float> low = lowPass(lowPass(x, hz), hz);
    return energy(low, at(200), frames) / std::max(energy(x, at(200), frames), 1e-20);
}
double shareAbove(const std::vector<float>& x, float hz) {
    std::vector<float> high = x;
    const std::vector<float> low = lowPass(lowPass(x, hz), hz);
    for (std::size_t i = 0; i < x.size(); ++i)
        high[i] -= low[i];
    return energy(high, at(200), frames) / std::max(energy(x, at(200), frames), 1e-20);
}

// Time of the loudest sample of a channel within [fromMs, toMs), in ms.
double loudestMs(const std::vector<float>& x, double fromMs, double toMs) {
    std::size_t best = at(fromMs);
    for (std::size_t i = at(fromMs); i < std::min(at(toMs), x.size()); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best]))
            best = i;
    return double(best) * 1000.0 / rate;
}

// Each click's echo time past the base delay, in ms (the swing of the modulation).
constexpr double baseDelayMs = 100;
std::vector<double> echoOffsets(const Channels& out) {
    std::vector<double> offsets;
    for (double click = 100; click + baseDelayMs + clickSpacingMs < 1000; click += clickSpacingMs)
        offsets.push_back(loudestMs(out[0], click + baseDelayMs - 3, click + baseDelayMs + 20) -
                          click - baseDelayMs);
    return offsets;
}

// The part of the output (past the first echo's onset) that a sine at `hz` does not
// explain: harmonics and noise over everything.
double distortion(const std::vector<float>& x, float hz) {
    const std::size_t from = at(300);
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        const double s = std::sin(2 * pi * hz * (i / rate)), c = std::cos(2 * pi * hz * (i / rate));
        ss += s * s, sc += s * c, cc += c * c, xs += x[i] * s, xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double residual = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        const double fit =
            a * std::sin(2 * pi * hz * (i / rate)) + b * std::cos(2 * pi * hz * (i / rate));
        residual += (x[i] - fit) * (x[i] - fit);
    }
    return residual / std::max(energy(x, from, x.size()), 1e-20);
}

// ---- What each parameter names, measured ----

Channels independentBurst() {
    return burst(false);
}
Channels monoBurst() {
    return burst(true);
}
Channels lowAndHigh() {
    return tones({{60, 0.3f}, {5000, 0.3f}});
}
Channels tone220() {
    return tones({{220, 0.5f}});
}

// The dry signal before the echo, against the input.
double dryShare(const Channels& out) {
    return energy(out[0], 0, at(50)) / energy(independentBurst()[0], 0, at(50));
}
// The second echo against the first.
double secondEcho(const Channels& out) {
    return energy(out[0], at(180), at(260)) / energy(out[0], at(80), at(160));
}
double echoTime(const Channels& out) {
    return loudestMs(out[0], 20, 1000);
}
// The left echo's lead over the right one.
double timeBetween(const Channels& out) {
    return loudestMs(out[0], 20, 1000) - loudestMs(out[1], 20, 1000);
}
// How far the echo's time swings.
double swing(const Channels& out) {
    const auto o = echoOffsets(out);
    return *std::max_element(o.begin(), o.end()) - *std::min_element(o.begin(), o.end());
}
// How fast it swings: the mean change from click to click.
double swingSpeed(const Channels& out) {
    const auto o = echoOffsets(out);
    double moved = 0;
    for (std::size_t k = 1; k < o.size(); ++k)
        moved += std::fabs(o[k] - o[k - 1]);
    return moved / double(o.size() - 1);
}
// How long it stays at the ends of its swing.
double timeAtEnds(const Channels& out) {
    const auto o = echoOffsets(out);
    const double low = *std::min_element(o.begin(), o.end());
    const double high = *std::max_element(o.begin(), o.end());
    const double edge = 0.2 * (high - low);
    const auto atEnds = std::count_if(o.begin(), o.end(),
                                      [&](double v) { return v < low + edge || v > high - edge; });
    return double(atEnds) / double(o.size());
}
// The side signal against the middle.
double sideShare(const Channels& out) {
    double side = 0, mid = 0;
    for (std::size_t i = 0; i < out[0].size(); ++i) {
        side += double(out[0][i] - out[1][i]) * (out[0][i] - out[1][i]);
        mid += double(out[0][i] + out[1][i]) * (out[0][i] + out[1][i]);
    }
    return side / mid;
}
double lowEnd(const Channels& out) {
    return shareBelow(out[0], 300);
}
double highEnd(const Channels& out) {
    return shareAbove(out[0], 2000);
}
double topEnd(const Channels& out) {
    return shareAbove(out[0], 6000);
}
double harmonics(const Channels& out) {
    return distortion(out[0], 220);
}

class ParameterWiring : public EffectFixture {
  protected:
    void write(const std::string& identifier, float value) {
        parameter(identifier).setValue(value);
        drainMainQueue();
    }

    // Renders `input` through the unit's render block from fresh render resources.
    Channels render(const Channels& input) {
        allocate(rate, 2, 512);
        Channels out(2, std::vector<float>(input[0].size()));
        BlockRenderer renderer(*unit, 2, 512);
        renderer.input = input;
        for (std::size_t done = 0; done < input[0].size(); done += 512) {
            const auto n = AUAudioFrameCount(std::min<std::size_t>(512, input[0].size() - done));
            EXPECT_EQ(renderer.render(n), noErr);
            for (std::uint32_t c = 0; c < 2; ++c)
                std::copy_n(renderer.output(c), n, out[c].begin() + std::ptrdiff_t(done));
        }
        unit->deallocateRenderResources();
        return out;
    }
};

TEST_F(ParameterWiring, EachParameterReachesItsAddressAndMovesWhatItNames) {
    struct Case {
        const char* identifier;
        AUParameterAddress address;                         // the unit's public number for it
        std::vector<std::pair<const char*, float>> setting; // written before the value
        float from, to;
        Channels (*input)();
        double (*measure)(const Channels&);
        double rise; // measure(to) - measure(from) at least this (at most, when negative)
        const char* what;
    };
    const Case cases[] = {
        {"mix", 0, {}, 100, 0, independentBurst, dryShare, 0.9, "the dry signal"},
        {"feedback", 1, {}, 0, 80, independentBurst, secondEcho, 0.2, "the second echo"},
        {"delayMs", 2, {}, 100, 300, monoBurst, echoTime, 190, "the echo's time"},
        {"modDepth", 3, {{"modRate", 2}}, 0, 5, clicks, swing, 3, "the swing of the echo's time"},
        {"modRate", 4, {{"modDepth", 5}}, 0.5f, 4, clicks, swingSpeed, 0.3, "the swing's speed"},
        {"lfoType",
         5,
         {{"modDepth", 5}, {"modRate", 2}},
         0,
         2,
         clicks,
         timeAtEnds,
         0.3,
         "the swing's shape"},
        {"width", 6, {}, 0, 200, independentBurst, sideShare, 0.5, "the side signal"},
        {"model", 7, {}, 0, 3, noise, topEnd, -0.08, "the character: the darker line's highs"},
        {"spread", 8, {}, 0, 10, monoBurst, timeBetween, 15, "the time between the channels"},
        {"lowCut", 9, {}, 20, 2000, lowAndHigh, lowEnd, -0.3, "the low end"},
        {"highCut", 10, {}, 20000, 500, lowAndHigh, highEnd, -0.3, "the high end"},
        {"delayType", 11, {{"delayMs", 700}}, 1, 0, monoBurst, echoTime, -20, "700 ms to 1/2T"},
        {"delayNote", 12, {{"delayType", 0}}, 1, 3, monoBurst, echoTime, 300, "1/16 to 1/4"},
        {"dirt", 13, {}, -100, 100, tone220, harmonics, 0.002, "the drive into the line"},
    };
    ASSERT_EQ(std::size(cases), parameterDefinitions().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + ": " + c.what);
        ASSERT_EQ(parameter(c.identifier).address(), c.address);
        double measured[2] = {};
        for (int k = 0; k < 2; ++k) {
            // A plain echo: 100 ms, wet only, no feedback, modulation, spread or cut,
            // the model whose output gain is 1.
            const std::pair<const char*, float> plain[] = {
                {"delayType", 1}, {"delayMs", baseDelayMs}, {"mix", 100},       {"feedback", 0},
                {"modDepth", 0},  {"modRate", 0.5f},        {"lfoType", 0},     {"width", 100},
                {"spread", 0},    {"lowCut", 20},           {"highCut", 20000}, {"model", 2},
                {"dirt", 0}};
            for (auto [identifier, value] : plain)
                write(identifier, value);
            for (auto [identifier, value] : c.setting)
                write(identifier, value);
            const float value = k == 0 ? c.from : c.to;
            write(c.identifier, value);
            EXPECT_EQ(unit->dspKernel().getParameter(c.address), value);
            const Channels input = c.input();
            const Channels output = render(input);
            measured[k] = c.measure(output);
            // The plain echo comes back within 17 dB of the input (the line smears a
            // burst of noise): no filter, gain or mix is where it should not be.
            const double level = (energy(output[0], 0, frames) + energy(output[1], 0, frames)) /
                                 (energy(input[0], 0, frames) + energy(input[1], 0, frames));
            if (k == 0)
                EXPECT_TRUE(level > 0.02 && level < 10) << "level " << level;
        }
        if (c.rise >= 0)
            EXPECT_GE(measured[1] - measured[0], c.rise) << measured[0] << " -> " << measured[1];
        else
            EXPECT_LE(measured[1] - measured[0], c.rise) << measured[0] << " -> " << measured[1];
    }
}

} // namespace
