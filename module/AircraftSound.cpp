#include <cstdlib>
#include <string>

#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "platform/os/Paths.h"

void Aircraft::startSound() {
    if (!soundManager) return;
    soundManager->setFolder(platform::os::executableDriveAndFolder() + "Kovrant\\b737\\Sounds\\");
    // Without a device every sound stays silent; nothing else depends on it.
    soundManager->initialize(mainWindow, platform::sound::DSSCL_PRIORITY);
    soundManager->loadAll();
    soundManager->setMasterVolume(textToInt(readString("Sound", "volume", "0").c_str()));
}
