/*
 * Runs the simhost executable on a temporary folder holding a generated tone as the battery
 * instruments sound and a three-second scenario. It then reads the written WAV back with
 * libsndfile and checks that the file is stereo, lasts about three seconds and is loud in its last
 * second.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

// simhost --audio writes what the module's sounds played: here the
// instrument hum, which loops while the battery powers the DC network.
TEST(SimhostAudio, WritesTheMixedSoundsAsAWaveFile) {
    TempFolder out;
    out.write("root/Kovrant/B737/734.ini", "[Startup]\nstartupMode=1\n");
    wave::Bytes hum = wave::tone(8000, 0.25);
    out.write("root/Kovrant/B737/Sounds/Batteries/instruments.wav", wave::text(hum));
    out.write("hum.scn", "start\nrun 3\n");
    // Output and errors go to run.txt so that every failed assertion can print the run's log.
    const std::string command = std::string(SIMHOST_EXE) + " --root " + out.path() + "/root --out " + out.path() +
                                " --audio " + out.path() + "/hum.wav " + out.path() + "/hum.scn > " + out.path() +
                                "/run.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");

    SF_INFO info{};
    SNDFILE* f = sf_open((out.path() + "/hum.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << out.read("run.txt");
    EXPECT_EQ(info.channels, 2);
    // Duration is frames over sample rate; "run 3" should give 3.0 s within 10 ms.
    EXPECT_NEAR(double(info.frames) / info.samplerate, 3.0, 0.01);
    // Stereo frames are interleaved, two floats each.
    std::vector<float> samples(std::size_t(info.frames) * 2);
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    float lastSecond = 0;
    // From two thirds of the buffer onward is the last of three seconds, past the fade-in; the
    // peak absolute sample there must exceed 0.3.
    for (std::size_t i = samples.size() * 2 / 3; i < samples.size(); ++i)
        lastSecond = std::max(lastSecond, std::fabs(samples[i]));
    EXPECT_GT(lastSecond, 0.3f) << "the hum is heard once it has faded in";
}
