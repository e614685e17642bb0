// Company route files (Kovrant\CustomDB\NAME.U10.fpl) on the fixture
// database: any file loads or is refused with the plan kept, and a loaded
// route saved, loaded and saved again gives the same file byte for byte.
#include <string>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "nav/FlightPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fms& fms = sharedFms();
    const std::string path = writeSimFile("Kovrant/CustomDB/FUZZ.U10.fpl", bytesText(data, size));
    FlightPlan plan;
    if (plan.loadRouteFile(path)) {
        const std::string once = writeSimFile("Kovrant/CustomDB/ONCE.U10.fpl", "");
        fuzzCheck(plan.saveRouteFile(once), "a loaded route cannot be saved");
        FlightPlan again;
        fuzzCheck(again.loadRouteFile(once), "a saved route does not load");
        const std::string twice = writeSimFile("Kovrant/CustomDB/TWICE.U10.fpl", "");
        fuzzCheck(again.saveRouteFile(twice), "a route loaded again cannot be saved");
        const std::string first = readSimFile("Kovrant/CustomDB/ONCE.U10.fpl");
        const std::string second = readSimFile("Kovrant/CustomDB/TWICE.U10.fpl");
        fuzzCheck(first == second, "saved, loaded and saved again it differs:\n" + first + "\n----\n" + second);
    }
    fms.messages.clear();
    return 0;
}
