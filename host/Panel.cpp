#include "host/Panel.h"

#include "displays/IPanelElement.h"
#include "host/EngineFaces.h"
#include "host/IrsUnitPicture.h"
#include "module/IAircraft.h"

namespace host {

namespace {

// Each gauge's surface is the size its display draws. The IRS display's one
// line of 13 characters and the flight information display's page are sized
// by the panel's own gauges: these are ours. The flight information display
// changes its page every 10 s of its own.
constexpr Panel::Display DISPLAYS[] = {
    {"pfd1", DISPLAY_PFD_1, 460, 360, false}, {"pfd2", DISPLAY_PFD_2, 460, 360, false},
    {"ehsi1", DISPLAY_EHSI_1, 460, 540, false}, {"ehsi2", DISPLAY_EHSI_2, 460, 540, false},
    {"eng", DISPLAY_ENG, 459, 485, false},      {"cdu", DISPLAY_CDU, 450, 340, false},
    {"irs", DISPLAY_IRS, 200, 24, false},       {"finfo", DISPLAY_FINFO, 260, 150, true},
};

}  // namespace

const Panel::Display* Panel::find(const std::string& name) {
    for (const Display& d : DISPLAYS)
        if (name == d.name) return &d;
    return nullptr;
}

const Panel::Display* Panel::find(DisplaySlot slot) {
    for (const Display& d : DISPLAYS)
        if (d.slot == slot) return &d;
    return nullptr;
}

platform::gfx::DeviceContext* Panel::surface(DisplaySlot slot) {
    const Display* d = find(slot);
    if (!d) return nullptr;
    auto& s = surfaces_[slot];
    if (!s) s = std::make_unique<platform::gfx::Bitmap>(d->width, d->height);
    return s->context();
}

bool Panel::draw(IAircraft* root, DisplaySlot slot, std::string& error, int tries) {
    const Display* d = find(slot);
    IPanelElement* display = root && d ? root->getDisplay(slot) : nullptr;
    if (!display) {
        error = std::string("no display ") + (d ? d->name : "?") + " (the slot is empty)";
        return false;
    }
    platform::gfx::DeviceContext* dc = surface(slot);
    if (d->ownClock) {
        display->draw(dc, 0, 0, false);
        return true;
    }
    for (int i = 0; i < tries; ++i) {
        const auto before = dc->graphicsMade();
        display->draw(dc, 0, 0, false);
        if (dc->graphicsMade() != before) return true;
    }
    error = std::string("display ") + d->name + " drew nothing in " + std::to_string(tries) + " tries (its \"FPS\")";
    return false;
}

void Panel::stepDisplays(IAircraft* root) {
    if (!root) return;
    for (const Display& d : DISPLAYS) {
        IPanelElement* display = root->getDisplay(d.slot);
        if (display) display->draw(d.ownClock ? surface(d.slot) : nullptr, 0, 0, false);
    }
}

bool Panel::snapshot(IAircraft* root, const std::string& name, const std::string& path, std::string& error) {
    const Display* d = find(name);
    if (!d) {
        error = "no display '" + name + "' (cdu, pfd1, pfd2, ehsi1, ehsi2, eng, irs, finfo)";
        return false;
    }
    // Each picture is drawn as a first frame. A surface keeps the masks of
    // the shapes its earlier pictures drew, and a shape from a mask lies a
    // fraction of a pixel from where Cairo draws it: a picture then depended
    // on the pictures taken before it (an extra snapshot changed later ones).
    // A display on its own clock draws into its surface every frame, the
    // flight alone saying what; its snapshot draws nothing new.
    if (platform::gfx::DeviceContext* dc = surface(d->slot); dc && !d->ownClock) dc->shapeMasks().forget();
    if (!draw(root, d->slot, error)) return false;
    platform::gfx::Bitmap& shown = *surfaces_[d->slot];
    if (d->slot == DISPLAY_ENG) return EngineFaces::compose(root, shown)->context()->writePng(path, error);
    if (d->slot == DISPLAY_IRS) return IrsUnitPicture::compose(root, shown)->context()->writePng(path, error);
    return shown.context()->writePng(path, error);
}

}  // namespace host
