#pragma once

#include <cstdio>
#include <string>

// The module builds Windows-style paths under the simulator's folder
// ("C:\Kovrant\B737\734.ini"); here they are mapped onto a root directory.
namespace platform::os {

// The directory that stands for the simulator's folder.
void setSimulatorRoot(const std::string& dir);
const std::string& simulatorRoot();

// The simulator's executable as the module sees it: a Windows path in the
// simulator's folder.
std::string executablePath();

// Splits a Windows path into its drive ("C:") and folder ("\dir\", trailing
// backslash kept), as the C runtime's path splitting does.
void splitDriveAndFolder(const std::string& path, std::string& drive, std::string& folder);

// Drive and folder of the simulator's executable: "%s%s" of every module path.
std::string executableDriveAndFolder();

// Maps a Windows-style path to a host path below the root: drive dropped,
// backslashes turned into slashes and each existing component matched without
// regard to case. Components that do not exist are kept as written.
std::string toHostPath(const std::string& windowsPath);

bool fileExists(const std::string& windowsPath);
// Anything at the path: a file, a folder or another kind of entry.
bool pathExists(const std::string& windowsPath);
bool deleteFile(const std::string& windowsPath);
// Moves a file to a new name, replacing a file of that name (MoveFileEx with
// MOVEFILE_REPLACE_EXISTING); false when it could not be moved.
bool moveFileReplacing(const std::string& fromWindowsPath, const std::string& toWindowsPath);
std::FILE* openFile(const std::string& windowsPath, const char* mode);

}  // namespace platform::os
