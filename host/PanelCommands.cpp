/*
 * Registers the scenario's snapshot command: it resolves FILE through the scenario, makes the
 * file's folder, has the panel draw DISPLAY and write it, then echoes the path.
 */
#include "host/PanelCommands.h"

#include <filesystem>
#include <stdexcept>

#include "host/Scenario.h"

namespace host {

void addPanelCommands(Scenario& scenario) {
    scenario.addCommand("snapshot", [&scenario](Simulator& sim, const Scenario::Args& a) {
        if (a.size() != 2) throw std::invalid_argument("usage: snapshot DISPLAY FILE");
        const std::string path = scenario.filePath(a[1]);
        std::error_code ec;
        // A folder that can't be made is only recorded in ec, not raised here.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        if (!sim.panel().snapshot(sim.aircraft(), a[0], path, error)) throw std::invalid_argument(error);
        scenario.output() << "snapshot " << a[0] << ": " << path << "\n";
    });
}

}  // namespace host
