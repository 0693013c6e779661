#pragma once

namespace kavrin {

// The catalogue program's whole run: the start-up check, then the entry. Returns the exit status.
int RunEntry(int argc, char** argv);

} // namespace kavrin
