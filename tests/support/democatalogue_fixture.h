#pragma once

#include "tools/demo/democatalogue.h"

#include <filesystem>
#include <string>

// The demo catalogue as a catalogue folder holds it, for tests and benchmarks.
namespace kavrin::testsupport {

// Writes the eighteen table files of the demo catalogue (with the data tag) into the folder.
void writeDemoTableFiles(const std::filesystem::path& folder, demo::Scale scale,
                         std::uint64_t seed = demo::kDefaultDemoSeed);

// Writes the ZIP archive that packer mode embeds: one deflated entry per table file of the folder.
void writeCatalogueArchive(const std::filesystem::path& tableFolder, const std::filesystem::path& archive);

} // namespace kavrin::testsupport
