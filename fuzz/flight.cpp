// Saved flights: the simulator's flight-file parser reads any file, the
// module restores each section of what it read at its first tick and flies
// ten frames of uneven length. Nothing escapes into the simulator, the
// sanitizers stay quiet, no float or double restored is NaN or infinite, and
// at shutdown the private heap has every block back.
//
// The input: a byte that seeds the frames' lengths, then the flight file.
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "host/FlightDocument.h"
#include "platform/os/Heap.h"
#include "tests/support/SavedReals.h"

namespace {

bool isNonFiniteText(const std::string& value) {
    for (const char* word : {"nan", "-nan", "inf", "-inf"})
        if (value == word) return true;
    return false;
}

// The flight saved after the frames: no real in a typed key or in a record
// block is NaN or infinite.
void checkSaved(TestBed& bed) {
    const std::string path = bed.folder().path() + "/again.flt";
    std::string error;
    fuzzCheck(bed.sim().saveFlight(path, error), "the flight cannot be saved again: " + error);
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) fuzzCheck(!isNonFiniteText(line.substr(eq + 1)), "saved again: " + line);
        start = end + 1;
    }
    host::FlightDocument doc;
    fuzzCheck(doc.load(path, error), "the flight saved again does not load: " + error);
    for (const SavedRealBlock& block : SAVED_REAL_BLOCKS)
        if (doc.has(block.section, block.key))
            fuzzCheck(block.check(doc.value(block.section, block.key)),
                      std::string("a real of ") + block.section + " " + block.key + " is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    releaseSharedBed();
    FuzzInput in(data, size);
    std::minstd_rand frames(in.byte());
    const std::string file = in.rest();
    {
        TestBed bed;
        bed.inAir(250, 5000, 0);
        const std::string path = bed.folder().path() + "/fuzz.flt";
        std::ofstream(path, std::ios::binary) << file;
        std::string error;
        if (bed.sim().loadFlight(path, error)) {
            bed.start();
            // 20 to 200 ms, now and then a paused frame.
            for (int tick = 0; tick < 10; ++tick) bed.frame(frames() % 8 == 0 ? 0.0 : 0.02 + (frames() % 181) / 1000.0);
            checkSaved(bed);
        }
        bed.detach();
    }
    fuzzCheck(platform::os::heapsAlive() == 0, "a private heap outlived the module");
    fuzzCheck(platform::os::heapBlocksAtLastDestroy() == 0,
              std::to_string(platform::os::heapBlocksAtLastDestroy()) + " blocks were left on the private heap");
    return 0;
}
