/*
 * Reads the LOGIC_SWEEP variables to pick the cases flown, writes each case's figures as one
 * tab-separated line to an optional file, and gathers the broken ones into a message.
 */
#include "tests/flight/SweepReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool sweepWholeGrid() {
    const char* mode = std::getenv("LOGIC_SWEEP");
    // Any other value, or none, flies only the corners.
    return mode != nullptr && std::strcmp(mode, "full") == 0;
}

bool sweepCaseWanted(const std::string& caseName) {
    const char* text = std::getenv("LOGIC_SWEEP_CASE");
    return text == nullptr || caseName.find(text) != std::string::npos;
}

bool sweepFigureBroken(const SweepFigure& figure) {
    // NaN breaks too: a figure that could not be measured holds nothing.
    return !(figure.value <= figure.bound);
}

std::string reportSweepCase(const std::string& law, const std::string& caseName,
                            const std::vector<SweepFigure>& figures) {
    std::string line = law + "\t" + caseName;
    std::string broken;
    char text[160];
    for (const SweepFigure& f : figures) {
        // %.4g keeps four significant digits, so 0.123456 prints as 0.1235; snprintf cuts anything
        // past 159 characters.
        std::snprintf(text, sizeof text, "\t%s=%.4g/%.4g", f.name.c_str(), f.value, f.bound);
        line += text;
        if (sweepFigureBroken(f)) {
            std::snprintf(text, sizeof text, "%s: %.4g (bound %.4g)\n", f.name.c_str(), f.value, f.bound);
            broken += text;
        }
    }
    // An empty path counts as unset.
    if (const char* path = std::getenv("LOGIC_SWEEP_OUT"); path != nullptr && *path != '\0') {
        // One write a line in append mode: the shards of a run share the file.
        if (FILE* out = std::fopen(path, "a")) {
            line += "\n";
            std::fwrite(line.data(), 1, line.size(), out);
            std::fclose(out);
        }
    }
    // Empty when no figure broke, whether or not the file was written.
    return broken;
}
