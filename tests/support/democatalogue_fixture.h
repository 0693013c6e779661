#pragma once

#include "tools/demo/democatalogue.h"

#include <filesystem>
#include <string>

// The demo catalogue as a catalogue folder holds it, for tests and benchmarks.
namespace kavrin::testsupport {

// Writes the eighteen table files of the demo catalogue (with the data tag) into the folder. A
// later edition of the catalogue may leave out the last applications.
void writeDemoTableFiles(const std::filesystem::path& folder, demo::Scale scale,
                         std::uint64_t seed = demo::kDefaultDemoSeed, std::size_t droppedApplications = 0);

// Writes the ZIP archive that packer mode embeds: one deflated entry per table file of the folder.
void writeCatalogueArchive(const std::filesystem::path& tableFolder, const std::filesystem::path& archive);

} // namespace kavrin::testsupport
