// Where this build found the source tree and put the programs and the files
// it generates, as it was configured. The tests, benchmarks and fuzz targets
// ask here rather than carry the paths in their compile flags: only one small
// source written at configuration (BuildPaths.cpp in the build folder) names
// them, so a checkout at another place compiles everything else from the
// compiler cache, and moving a build recompiles only that source.
#pragma once

#include <filesystem>

namespace testsupport {

// The source tree the build was configured from (testsupport::sourceDir()
// lets the environment's SOL_SOURCE_DIR name another).
std::filesystem::path configuredSourceDir();
// Its game data folder and the tests' table looks (Plain.sty).
std::filesystem::path gamedataDir();
std::filesystem::path tableStylesDir();
// The build's tests folder, for what a test leaves for inspection.
std::filesystem::path testBinaryDir();
// The sound fixtures soundgen writes (data\Sounds\*.wav and *.mp3 below it).
std::filesystem::path soundFixturesDir();

// The programs the tests run.
std::filesystem::path solitaireProgram();
std::filesystem::path cueplayProgram();
std::filesystem::path guiviewProgram();
std::filesystem::path sceneviewProgram();
std::filesystem::path gamedriveProgram();

} // namespace testsupport
