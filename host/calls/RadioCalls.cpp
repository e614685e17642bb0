/*
 * Builds three call tables over one radio object. "radio" covers the panel as a whole, while
 * "radio1" and "radio2" cover its two halves, which the radio hands out through getHalf1 and
 * getHalf2. The halves share one operation list on IRadio::IHalf, so a scenario reaches the same
 * operation on either side by changing only the system word.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IRadio.h"

namespace host {

namespace {

// Each call builds a fresh vector. The two half tables each call it once, so they hold equal but
// separate lists, in the order written here.
std::vector<Operation> halfOperations() {
    using H = IRadio::IHalf;
    return {
        OPERATION(H, getComTransferSwitch),
        OPERATION(H, transferComFrequencies),
        OPERATION(H, getComActiveText),
        OPERATION(H, getComStandbyText),
        OPERATION(H, getNavActiveText),
        OPERATION(H, getNavStandbyText),
        OPERATION(H, getAdfFrequencyText),
        OPERATION(H, getTransponderCodeText),
        OPERATION(H, adjustComActiveFrequency),
        OPERATION(H, adjustNavActiveFrequency),
        OPERATION(H, adjustAdf),
        OPERATION(H, adjustTransponderCode),
        OPERATION(H, adjustComStandbyFrequency),
        OPERATION(H, adjustNavStandbyFrequency),
        OPERATION(H, getAdfMode),
        OPERATION(H, adfModeRight),
        OPERATION(H, adfModeLeft),
        OPERATION(H, getTransponderMode),
        OPERATION(H, transponderModeRight),
        OPERATION(H, transponderModeLeft),
        OPERATION(H, getTcasBandSwitch),
        OPERATION(H, tcasBandSwitchRight),
        OPERATION(H, tcasBandSwitchLeft),
        OPERATION(H, sendComSwapEvent),
        OPERATION(H, sendNavSwapEvent),
        OPERATION(H, getCourse),
        OPERATION(H, adjustCourse),
        OPERATION(H, syncCourseToStation),
        OPERATION(H, getAdfSignal),
        OPERATION(H, isAdfSignalValid),
        OPERATION(H, getAdfBearing),
        OPERATION(H, getDmeDistance),
        OPERATION(H, getVorBearing),
        OPERATION(H, isDmeValid),
        OPERATION(H, isLocalizerValid),
        OPERATION(H, isNavSignalValid),
        OPERATION(H, isNavAudioOn),
        OPERATION(H, toggleNavAudio),
        OPERATION(H, isAdfAudioOn),
        OPERATION(H, toggleAdfAudio),
        OPERATION(H, isFailed),
        OPERATION(H, getNavTestSwitch),
        OPERATION(H, setNavTestSwitch),
        OPERATION(H, getNavTestSwitchTime),
        OPERATION(H, getIlsTestSwitch),
        OPERATION(H, setIlsTestSwitch),
        OPERATION(H, isNavAutoTuneEnabled),
        OPERATION(H, transferNavFrequencies),
    };
}

}  // namespace

// The radio panel as a whole: transponder selector, FAIL lamp, IDENT, ADF
// audio selector and the mirrored switches.
const InterfaceTable& radioCalls() {
    // Besides the linked switches, the transponder and second selectors and IDENT, the panel-wide
    // table also offers getHalf1 and getHalf2 themselves as operations.
    static const InterfaceTable table = {
        "radio",
        [](IAircraft* root) -> void* { return root->getRadio(); },
        {
            OPERATION(IRadio, getHalf1),
            OPERATION(IRadio, getHalf2),
            OPERATION(IRadio, getSimToken354),
            OPERATION(IRadio, toggleLinkedSwitch1),
            OPERATION(IRadio, toggleLinkedSwitch2),
            OPERATION(IRadio, isLinkedSwitch1On),
            OPERATION(IRadio, isLinkedSwitch2On),
            OPERATION(IRadio, getToken874Selection),
            OPERATION(IRadio, sendEvent66463),
            OPERATION(IRadio, sendEvent66464),
            OPERATION(IRadio, getAdfAudioSelector),
            OPERATION(IRadio, adfAudioSelectorRight),
            OPERATION(IRadio, adfAudioSelectorLeft),
            OPERATION(IRadio, getTransponderSelector),
            OPERATION(IRadio, getSecondSelector),
            OPERATION(IRadio, flipTransponderSelector),
            OPERATION(IRadio, flipSecondSelector),
            OPERATION(IRadio, isTransponderFailLight),
            OPERATION(IRadio, isTransponderFailLampLit),
            OPERATION(IRadio, ident),
            OPERATION(IRadio, isToken881SwitchOn),
            OPERATION(IRadio, toggleToken881Switch),
        },
    };
    // Returned by reference to the one static instance.
    return table;
}

// Each side's receivers and transponder controls: radio1 the captain's, radio2
// the first officer's.
const InterfaceTable& radio1Calls() {
    // Resolves in two steps, from aircraft to radio to half, so the table's target is the IHalf
    // object that the half operations expect rather than the IRadio.
    static const InterfaceTable table = {
        "radio1",
        [](IAircraft* root) -> void* {
            IRadio* radio = root->getRadio();
            // With no radio the resolver yields null instead of dereferencing a null pointer.
            return radio ? radio->getHalf1() : nullptr;
        },
        halfOperations(),
    };
    return table;
}

const InterfaceTable& radio2Calls() {
    // Same as radio1 but on getHalf2; the two resolvers must stay alike if either one changes.
    static const InterfaceTable table = {
        "radio2",
        [](IAircraft* root) -> void* {
            IRadio* radio = root->getRadio();
            return radio ? radio->getHalf2() : nullptr;
        },
        halfOperations(),
    };
    return table;
}

}  // namespace host
